#include "publish/PageBuilder.h"

#include "module/TessalyExtension.h"
#include "platform/PublishLayout.h"
#include "platform/SafeFiles.h"
#include "platform/StoredPath.h"
#include "publish/PageEnhancement.h"

#include <QHash>

#include <algorithm>
#include <stdexcept>

namespace {

QString Climb(int depth)
{
    return QStringLiteral("../").repeated(depth);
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

namespace {

void HashText(quint64& hash, const QString& text)
{
    hash = qHashBits(text.constData(), size_t(text.size()) * sizeof(QChar), hash);
    // The length too, so that moving text from one part to the next is seen.
    hash = qHashMulti(hash, text.size());
}

} // namespace

CPageBuilder::CPageBuilder(CTessalyExtension& objectValue, const CPublishRequest& requestValue)
    : object(objectValue), request(requestValue)
{
}

QString CPageBuilder::WithPlaceholders(QString text) const
{
    text.replace(QStringLiteral("$ID$"), request.elementId);
    // Only a freely placed menu writes these; replacing them always is the same.
    text.replace(QStringLiteral("$LEFT$"), QString::number(request.rect.left));
    text.replace(QStringLiteral("$TOP$"), QString::number(request.rect.top));
    return text;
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
    std::stable_sort(breakpoints.begin(), breakpoints.end(),
                     [](const CBreakpointWidth& a, const CBreakpointWidth& b) {
                         return a.width > b.width;
                     });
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
        shared.stylesheet = WithPlaceholders(moduleCss) + WithPlaceholders(BreakpointCss());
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
    for (const QString& resource : resources)
        blocks.scripts.append(QStringLiteral("<script src=\"%1\"></script>\r\n")
                                  .arg((Climb(depth) + resource).toHtmlEscaped()));
    if (!request.plain) {
        blocks.enhancementHead = PageEnhancementHeadTags(Climb(depth));
        blocks.enhancementBody = PageEnhancementBodyTags(Climb(depth), request.menuLabel);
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
    for (const auto& [index, link] : changed)
        object.SetURL(index, reinterpret_cast<const char16_t*>(link.utf16()));
    blocks.markup = WithPlaceholders(markup);
    if (depth == 0)
        moduleMarkup = std::move(markup);
    return byDepth.emplace(depth, std::move(blocks)).first->second;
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
    insertion.bodyEnd.append(
        {QStringLiteral("<script>\r\n$(document).ready(function()\r\n{\r\n"), Escape::Markup});
    insertion.bodyEnd.append({blocks.readyScript, Escape::Script});
    insertion.bodyEnd.append({QStringLiteral("});\r\n</script>\r\n"), Escape::Markup});
    if (!blocks.enhancementBody.isEmpty())
        insertion.bodyEnd.append({blocks.enhancementBody, Escape::Markup});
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
        hash = qHashMulti(hash, list->size());
        for (const CMenuInsertion::Part& part : *list) {
            hash = qHashMulti(hash, int(part.language));
            HashText(hash, part.text);
        }
    }
    hashByDepth.emplace(depth, hash);
    return hash;
}

std::optional<QByteArray> CPageBuilder::GeneratedPage(const QString& pagePath, QString* error)
{
    const CPageBlocks& blocks = Blocks(0);
    QString page;
    // The limit is checked as each part arrives, so a hostile menu stops the
    // page early; a UTF-16 unit takes at least one UTF-8 byte.
    const auto add = [&page](const QString& part) {
        if (page.size() + part.size() > maxPageBytes)
            return false;
        page += part;
        return true;
    };
    QString head = QStringLiteral(
        "<!DOCTYPE html>\r\n<html lang=\"en\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n"
        "<title>Menu</title>\r\n");
    head += blocks.scripts.join(QString());
    head += u"<style>\r\n";
    const bool complete =
        add(head) && add(blocks.stylesheet) && add(QStringLiteral("</style>\r\n")) &&
        add(blocks.headerHtml) && add(blocks.enhancementHead) &&
        add(QStringLiteral("</head>\r\n<body>\r\n")) && add(blocks.startOfPage) &&
        add(blocks.beginOfBody) && add(blocks.markup) &&
        add(QStringLiteral("<script>\r\n$(document).ready(function()\r\n{\r\n")) &&
        add(blocks.readyScript) && add(QStringLiteral("});\r\n</script>\r\n")) &&
        // The page's own landmark and heading, so that it passes as a page
        // too; the menu is its navigation.
        (request.plain ||
         add(QStringLiteral("<main>\r\n<h1 class=\"orvalle-visually-hidden\">Menu</h1>\r\n"
                            "</main>\r\n"))) &&
        add(blocks.enhancementBody) && add(blocks.endOfBody) &&
        add(QStringLiteral("</body>\r\n</html>\r\n"));
    QByteArray bytes;
    if (complete)
        bytes = page.toUtf8();
    if (!complete || bytes.size() > maxPageBytes) {
        *error = TooLarge(pagePath);
        return std::nullopt;
    }
    return bytes;
}
