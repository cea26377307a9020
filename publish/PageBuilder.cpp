#include "publish/PageBuilder.h"

#include "module/TessalyExtension.h"
#include "platform/PublishLayout.h"
#include "platform/SafeFiles.h"
#include "platform/StoredPath.h"
#include "publish/PageEnhancement.h"
#include "publish/PublishCache.h"

#include <QHash>
#include <QStringEncoder>

#include <algorithm>
#include <stdexcept>

namespace {

QString Climb(int depth)
{
    return QStringLiteral("../").repeated(depth);
}

// The record keeps the hash between runs, so it is the stable one. The
// length goes in as the seed, so that moving text from one part to the next
// is seen.
void HashText(quint64& hash, const QString& text)
{
    hash = StableHash(text.constData(), size_t(text.size()) * sizeof(QChar),
                      hash ^ quint64(text.size()));
}

void HashNumber(quint64& hash, qint64 number)
{
    hash = StableHash(&number, sizeof number, hash);
}

// Every `token` in `text` replaced, in one pass into a new string: Qt's
// replace moves the rest of the text for every few hundred replacements
// when the value is longer, which grows with the square of a large menu.
// The next `token` in `text` from `from`, found through its first character:
// a search for one character is the processor's fast one.
qsizetype IndexOf(QStringView text, QStringView token, qsizetype from)
{
    for (;;) {
        const qsizetype at = text.indexOf(token.front(), from);
        if (at < 0 || text.sliced(at).startsWith(token))
            return at;
        from = at + 1;
    }
}

QString ReplaceAll(const QString& text, QStringView token, QStringView value)
{
    qsizetype at = IndexOf(text, token, 0);
    if (at < 0)
        return text;
    QString result;
    result.reserve(text.size() + (value.size() > token.size() ? text.size() / 8 : 0));
    qsizetype from = 0;
    for (; at >= 0; at = IndexOf(text, token, from)) {
        result.append(QStringView(text).sliced(from, at - from));
        result.append(value);
        from = at + token.size();
    }
    result.append(QStringView(text).sliced(from));
    return result;
}

} // namespace

QString CPageBuilder::LinkFromFolder(const QString& link, int depth,
                                     const QStringList& publishFolders)
{
    if (depth == 0)
        return link;
    if (link.startsWith(u"./"))
        return Climb(depth) + link.mid(2);
    if (link.contains(fileLinkScheme)) {
        const QString published = PublishedFileAddress(link, publishFolders);
        if (published.startsWith(u"./"))
            return Climb(depth) + published.mid(2);
    }
    return link;
}

CPageBuilder::CPageBuilder(CTessalyExtension& objectValue, const CPublishRequest& requestValue)
    : object(objectValue), request(requestValue)
{
}

QString CPageBuilder::WithPlaceholders(const QString& text) const
{
    QString result = ReplaceAll(text, u"$ID$", request.elementId);
    // Only a freely placed menu writes these; replacing them always is the same.
    result = ReplaceAll(result, u"$LEFT$", QString::number(request.rect.left));
    return ReplaceAll(result, u"$TOP$", QString::number(request.rect.top));
}

QString CPageBuilder::TooLarge(const QString& pagePath)
{
    return QStringLiteral("%1: not written: the page would be larger than %2, the most this "
                          "host writes")
        .arg(pagePath, SizeText(maxPageBytes));
}

// Breakpoint rules go after the base stylesheet, widest first, each limited to
// viewports up to its width, so the narrowest matching breakpoint wins.
QString CPageBuilder::BreakpointCss()
{
    QList<CBreakpointWidth> breakpoints = request.breakpoints;
    std::stable_sort(
        breakpoints.begin(), breakpoints.end(),
        [](const CBreakpointWidth& a, const CBreakpointWidth& b) { return a.width > b.width; });
    QString css;
    for (const CBreakpointWidth& breakpoint : breakpoints) {
        const QString rules = object.GetBreakPointCSS(0, 0, breakpoint.number, 0);
        if (rules.isEmpty())
            continue;
        css += QStringLiteral("@media (max-width: %1px)\r\n{\r\n").arg(breakpoint.width);
        css += rules;
        css += QStringLiteral("}\r\n");
        if (css.size() > maxPageBytes)
            break;
    }
    return css;
}

bool CPageBuilder::Prepare(const QString& pagePath, QString* error)
{
    // The module refuses to build a stylesheet larger than any page can hold
    // (it knows the length from the settings before building it).
    object.IncludeResource(resources);
    try {
        moduleCss = object.GetCSS();
    } catch (const std::length_error&) {
        *error = TooLarge(pagePath);
        return false;
    }
    qint64 total = moduleCss.size();
    if (total <= maxPageBytes) {
        shared.stylesheet = WithPlaceholders(moduleCss);
        shared.stylesheet += WithPlaceholders(BreakpointCss());
        total = shared.stylesheet.size();
    }
    const auto take = [&total](QString text) {
        total += text.size();
        return total > maxPageBytes ? QString() : text;
    };
    if (total <= maxPageBytes)
        shared.headerHtml = take(WithPlaceholders(object.GetHeaderHtml()));
    if (total <= maxPageBytes)
        shared.startOfPage = take(WithPlaceholders(object.GetStartofPageHTML()));
    if (total <= maxPageBytes)
        shared.beginOfBody = take(WithPlaceholders(object.GetBeginOfBodyHTML()));
    if (total <= maxPageBytes)
        shared.endOfBody = take(WithPlaceholders(object.GetEndOfBodyHTML()));
    if (total <= maxPageBytes)
        shared.readyScript = take(WithPlaceholders(object.GetDocumentReadyScript()));
    // A UTF-16 unit takes at least one UTF-8 byte.
    if (total > maxPageBytes) {
        *error = TooLarge(pagePath);
        return false;
    }
    return true;
}

const CPageBlocks& CPageBuilder::Blocks(int depth)
{
    if (auto found = byDepth.find(depth); found != byDepth.end())
        return found->second;
    CPageBlocks blocks = shared;
    if (request.plain) {
        for (const QString& resource : resources)
            blocks.scripts.append(QStringLiteral("<script src=\"%1\"></script>\r\n")
                                      .arg((Climb(depth) + resource).toHtmlEscaped()));
        blocks.readyOpening = QStringLiteral("<script>\r\n$(document).ready(function()\r\n{\r\n");
        blocks.readyClosing = QStringLiteral("});\r\n</script>\r\n");
    } else {
        const QString jQuery = JQueryForEnhancement();
        blocks.enhancementHead = PageEnhancementHeadTags(Climb(depth));
        if (!jQuery.isEmpty())
            blocks.enhancementHead += PageEnhancementPreloadTag(Climb(depth), jQuery);
        blocks.enhancementBody =
            PageEnhancementBodyTags(Climb(depth), request.elementId, request.menuLabel, jQuery);
        blocks.readyOpening = EnhancedReadyScriptOpening(request.elementId);
        blocks.readyClosing = EnhancedReadyScriptClosing();
    }

    // The object's own links are given back right after its markup is taken,
    // so its stored bytes never change by publishing.
    QList<std::pair<int, QString>> changed;
    if (depth > 0) {
        const int count = object.GetURLCount();
        for (int i = 0; i < count; ++i) {
            const QString link = object.GetURL(i);
            const QString relative = LinkFromFolder(link, depth, request.publishFolders);
            if (relative != link) {
                changed.append({i, link});
                object.SetURL(i, reinterpret_cast<const char16_t*>(relative.utf16()));
            }
        }
    }
    QString markup = object.GetHtml(u"");
    // The sub-items' links are asked for while the object's are rewritten.
    const QString subMenus = request.subMenus.Html(object, Climb(depth), request.publishFolders);
    for (const auto& [index, link] : changed)
        object.SetURL(index, reinterpret_cast<const char16_t*>(link.utf16()));
    blocks.markup = WithPlaceholders(markup + subMenus);
    if (depth == 0)
        moduleMarkup = std::move(markup);
    return byDepth.emplace(depth, std::move(blocks)).first->second;
}

// The jQuery file the enhancement loads for the ready script: none on a light
// page, or when the module names none.
QString CPageBuilder::JQueryForEnhancement() const
{
    return request.light || !resources.contains(JQueryName()) ? QString() : JQueryName();
}

QString CPageBuilder::JQueryName()
{
    return QStringLiteral("jquery-1.12.4.min.js");
}

const QString& CPageBuilder::ModuleMarkup()
{
    if (!moduleMarkup)
        Blocks(0);
    return *moduleMarkup;
}

CMenuInsertion CPageBuilder::Insertion(int depth)
{
    using Escape = CPageCharset::Escape;
    const CPageBlocks& blocks = Blocks(depth);
    CMenuInsertion insertion;
    insertion.head = {{QStringLiteral("<style>\r\n"), Escape::Markup},
                      {blocks.stylesheet, Escape::Css},
                      {QStringLiteral("</style>\r\n"), Escape::Markup},
                      {blocks.headerHtml, Escape::Markup}};
    if (!blocks.enhancementHead.isEmpty())
        insertion.head.append({blocks.enhancementHead, Escape::Markup});
    insertion.bodyStart = {{blocks.startOfPage, Escape::Markup},
                           {blocks.beginOfBody, Escape::Markup},
                           {blocks.markup, Escape::Markup}};
    for (const QString& script : blocks.scripts)
        insertion.bodyEnd.append({script, Escape::Markup});
    if (!blocks.enhancementBody.isEmpty())
        insertion.bodyEnd.append({blocks.enhancementBody, Escape::Markup});
    insertion.bodyEnd.append({blocks.readyOpening, Escape::Markup});
    insertion.bodyEnd.append({blocks.readyScript, Escape::Script});
    insertion.bodyEnd.append({blocks.readyClosing, Escape::Markup});
    insertion.bodyEnd.append({blocks.endOfBody, Escape::Markup});
    return insertion;
}

quint64 CPageBuilder::InsertionHash(int depth)
{
    if (auto found = hashByDepth.find(depth); found != hashByDepth.end())
        return found->second;
    quint64 hash = 0x6f7276616c6c65; // any fixed seed: the hash is stored between runs
    HashText(hash, request.elementId);
    const CMenuInsertion insertion = Insertion(depth);
    for (const auto* list : {&insertion.head, &insertion.bodyStart, &insertion.bodyEnd}) {
        HashNumber(hash, list->size());
        for (const CMenuInsertion::Part& part : *list) {
            HashNumber(hash, int(part.language));
            HashText(hash, part.text);
        }
    }
    hashByDepth.emplace(depth, hash);
    return hash;
}

std::optional<QByteArray> CPageBuilder::GeneratedPage(const QString& pagePath, QString* error)
{
    const CPageBlocks& blocks = Blocks(0);
    static const QString head = QStringLiteral(
        "<!DOCTYPE html>\r\n<html lang=\"en\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n"
        "<title>Menu</title>\r\n");
    // The page's own landmark and heading, so that it passes as a page too;
    // the menu is its navigation.
    static const QString main =
        QStringLiteral("<main>\r\n<h1 class=\"orvalle-visually-hidden\">Menu</h1>\r\n</main>\r\n");
    QList<QStringView> parts{head};
    for (const QString& script : blocks.scripts)
        parts.append(script);
    parts +=
        {u"<style>\r\n",         blocks.stylesheet,        u"</style>\r\n",     blocks.headerHtml,
         blocks.enhancementHead, u"</head>\r\n<body>\r\n", blocks.startOfPage,  blocks.beginOfBody,
         blocks.markup,          blocks.enhancementBody,   blocks.readyOpening, blocks.readyScript,
         blocks.readyClosing};
    if (!request.plain)
        parts.append(main);
    parts += {blocks.endOfBody, u"</body>\r\n</html>\r\n"};

    // A UTF-16 unit takes at least one UTF-8 byte, so the page's length in
    // units bounds it before a byte is encoded.
    qint64 units = 0;
    for (const QStringView part : parts)
        units += part.size();
    QByteArray bytes;
    if (units <= maxPageBytes) {
        // Encoded straight into the page's bytes: no copy of the page as text.
        QStringEncoder encoder(QStringEncoder::Utf8);
        bytes.resize(encoder.requiredSpace(units));
        char* end = bytes.data();
        for (const QStringView part : parts)
            end = encoder.appendToBuffer(end, part);
        bytes.truncate(end - bytes.constData());
        bytes.squeeze();
    }
    if (units > maxPageBytes || bytes.size() > maxPageBytes) {
        *error = TooLarge(pagePath);
        return std::nullopt;
    }
    return bytes;
}
