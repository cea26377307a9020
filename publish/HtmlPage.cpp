#include "publish/HtmlPage.h"

#include "publish/PageControls.h"
#include "publish/PageNesting.h"

#include <QStringDecoder>

#include <gumbo.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

// The bytes gumbo reads, and the way back from its offsets to the page's.
struct CHtmlPage::Source
{
    QByteArray converted;
    const char* data = nullptr;
    size_t size = 0;
    qsizetype base = 0;            // offset of data[0] in the page, when not converted
    std::vector<qsizetype> origin; // page offset of every converted byte, and of the end

    qsizetype Original(size_t offset) const
    {
        if (origin.empty())
            return base + qsizetype(offset);
        return origin[std::min(offset, origin.size() - 1)];
    }
};

namespace {

struct GumboDeleter
{
    void operator()(GumboOutput* output) const
    {
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    }
};
using ParsedPage = std::unique_ptr<GumboOutput, GumboDeleter>;

ParsedPage Parse(const char* data, size_t size)
{
    return ParsedPage(gumbo_parse_with_options(&kGumboDefaultOptions, data, size));
}

const GumboVector* ChildrenOf(const GumboNode* node)
{
    switch (node->type) {
    case GUMBO_NODE_DOCUMENT:
        return &node->v.document.children;
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE:
        return &node->v.element.children;
    default:
        return nullptr;
    }
}

const GumboNode* Child(const GumboVector& children, unsigned index)
{
    return static_cast<const GumboNode*>(children.data[index]);
}

bool IsElement(const GumboNode* node)
{
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

bool IsHtml(const GumboNode* node, GumboTag tag)
{
    return IsElement(node) && node->v.element.tag == tag &&
           node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML;
}

QByteArrayView View(const GumboStringPiece& piece)
{
    return QByteArrayView(piece.data, qsizetype(piece.length));
}

// The name in a tag's source text ("<DIV class=a>" gives "DIV").
QByteArrayView TagName(QByteArrayView tag)
{
    qsizetype start = tag.startsWith("</") ? 2 : 1;
    qsizetype end = start;
    while (end < tag.size() && !QChar::isSpace(uchar(tag[end])) && tag[end] != '/' &&
           tag[end] != '>')
        ++end;
    return start <= tag.size() ? tag.sliced(start, end - start) : QByteArrayView();
}

// Closed by its own end tag, not by one that closed it on the way.
bool HasOwnEndTag(const GumboElement& element)
{
    if (element.original_end_tag.length == 0)
        return false;
    const QByteArrayView end = TagName(View(element.original_end_tag));
    const QByteArrayView name = element.original_tag.length > 0
                                    ? TagName(View(element.original_tag))
                                    : QByteArrayView(gumbo_normalized_tagname(element.tag));
    return end.compare(name, Qt::CaseInsensitive) == 0;
}

size_t StartTagEnd(const GumboElement& element)
{
    return element.start_pos.offset + element.original_tag.length;
}

// Elements whose content is no markup (text, a template, another language):
// markup put inside one left open would not be read as the page's.
bool IsOpaque(const GumboNode* node)
{
    const GumboElement& element = node->v.element;
    if (node->type == GUMBO_NODE_TEMPLATE || element.tag_namespace != GUMBO_NAMESPACE_HTML)
        return true;
    switch (element.tag) {
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_TEXTAREA:
    case GUMBO_TAG_XMP:
    case GUMBO_TAG_IFRAME:
    case GUMBO_TAG_NOEMBED:
    case GUMBO_TAG_NOFRAMES:
    case GUMBO_TAG_NOSCRIPT:
    case GUMBO_TAG_PLAINTEXT:
    case GUMBO_TAG_TEMPLATE:
        return true;
    default:
        return false;
    }
}

bool IsTerminatedComment(const GumboText& comment)
{
    const QByteArrayView text = View(comment.original_text);
    if (text.startsWith("<!--"))
        return text.endsWith("-->") || text.endsWith("--!>");
    return text.endsWith(">");
}

// An element the parser made up (a missing <body>) that holds nothing.
bool IsImpliedAndEmpty(const GumboNode* node)
{
    return IsElement(node) && node->v.element.original_tag.length == 0 &&
           node->v.element.children.length == 0;
}

// The offset after the last complete content of `node`, following its last
// children down: never inside a comment, text element or other element that
// the page leaves open at its end, nor inside a tag cut off there.
size_t ContentEnd(const GumboNode* node, size_t fallback)
{
    for (;;) {
        const GumboVector* children = ChildrenOf(node);
        unsigned index = children ? children->length : 0;
        while (index > 0 && IsImpliedAndEmpty(Child(*children, index - 1)))
            --index;
        if (index == 0)
            return fallback;
        const GumboNode* last = Child(*children, index - 1);
        switch (last->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            return last->v.text.start_pos.offset + last->v.text.original_text.length;
        case GUMBO_NODE_COMMENT:
            return IsTerminatedComment(last->v.text)
                       ? last->v.text.start_pos.offset + last->v.text.original_text.length
                       : last->v.text.start_pos.offset;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
            const GumboElement& element = last->v.element;
            if (HasOwnEndTag(element))
                return element.end_pos.offset + element.original_end_tag.length;
            if (IsOpaque(last))
                return element.start_pos.offset;
            fallback =
                element.original_tag.length > 0 ? StartTagEnd(element) : element.start_pos.offset;
            node = last;
            break;
        }
        default:
            return fallback;
        }
    }
}

// `limit`, or the start of an element left open at the end of `node` (its
// last child, that one's last child, ...) that markup would be swallowed by.
size_t OpenLimit(const GumboNode* node, size_t limit)
{
    for (;;) {
        const GumboVector* children = ChildrenOf(node);
        if (!children || children->length == 0)
            return limit;
        const GumboNode* last = Child(*children, children->length - 1);
        if (!IsElement(last) || HasOwnEndTag(last->v.element))
            return limit;
        if (IsOpaque(last))
            return std::min(limit, size_t(last->v.element.start_pos.offset));
        node = last;
    }
}

// The value of "charset=" in a content attribute, as browsers pick it out.
QByteArray CharsetFromContent(QByteArrayView content)
{
    const QByteArray lower = content.toByteArray().toLower();
    for (qsizetype at = lower.indexOf("charset"); at >= 0; at = lower.indexOf("charset", at)) {
        qsizetype i = at + 7;
        while (i < lower.size() && QChar::isSpace(uchar(lower[i])))
            ++i;
        if (i >= lower.size() || lower[i] != '=') {
            at = i;
            continue;
        }
        ++i;
        while (i < lower.size() && QChar::isSpace(uchar(lower[i])))
            ++i;
        if (i < lower.size() && (lower[i] == '"' || lower[i] == '\'')) {
            const qsizetype close = lower.indexOf(lower[i], i + 1);
            return close < 0 ? QByteArray() : lower.mid(i + 1, close - i - 1);
        }
        qsizetype end = i;
        while (end < lower.size() && !QChar::isSpace(uchar(lower[end])) && lower[end] != ';')
            ++end;
        return lower.mid(i, end - i);
    }
    return QByteArray();
}

QByteArray Attribute(const GumboElement& element, const char* name)
{
    const GumboAttribute* attribute = gumbo_get_attribute(&element.attributes, name);
    return attribute ? QByteArray(attribute->value) : QByteArray();
}

bool HasAttribute(const GumboElement& element, const char* name)
{
    return gumbo_get_attribute(&element.attributes, name) != nullptr;
}

bool IsHeading(const GumboNode* node)
{
    if (!IsElement(node) || node->v.element.tag_namespace != GUMBO_NAMESPACE_HTML)
        return false;
    switch (node->v.element.tag) {
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
    case GUMBO_TAG_H4:
    case GUMBO_TAG_H5:
    case GUMBO_TAG_H6:
        return true;
    default:
        return false;
    }
}

// Whether an element's id names a heading rather than a piece of the page's
// template: the id of an h1 to h6; of an anchor a few levels inside one
// (<h2><a name="x">); or of a section whose own heading comes among its
// first children (<section id="x"><span id="y"></span><h2>, as documentation
// generators write it, or <div class="section" id="x"><h2>).
bool NamesAHeading(const GumboNode* node)
{
    constexpr int anchorDepth = 3;
    constexpr unsigned sectionLead = 3;
    int levels = 0;
    for (const GumboNode* up = node; up && levels <= anchorDepth; up = up->parent, ++levels) {
        if (IsHeading(up))
            return true;
    }
    const GumboElement& element = node->v.element;
    bool section = IsHtml(node, GUMBO_TAG_SECTION) || IsHtml(node, GUMBO_TAG_ARTICLE);
    if (!section && IsHtml(node, GUMBO_TAG_DIV)) {
        const QList<QByteArray> classes = Attribute(element, "class").simplified().split(' ');
        section = classes.contains("section");
    }
    if (!section)
        return false;
    unsigned elements = 0;
    for (unsigned i = 0; i < element.children.length && elements < sectionLead; ++i) {
        const GumboNode* child = Child(element.children, i);
        if (!IsElement(child))
            continue;
        if (IsHeading(child))
            return true;
        ++elements;
    }
    return false;
}

// Visits every node below the document in document order, without
// recursion; template contents are skipped (nothing in them is shown).
template<typename Visit> void Walk(const GumboNode* document, Visit&& visit)
{
    std::vector<std::pair<const GumboNode*, unsigned>> stack{{document, 0}};
    while (!stack.empty()) {
        auto& [node, next] = stack.back();
        const GumboVector* children = ChildrenOf(node);
        if (!children || next >= children->length) {
            stack.pop_back();
            continue;
        }
        const GumboNode* child = Child(*children, next++);
        visit(child);
        if (child->type == GUMBO_NODE_ELEMENT)
            stack.emplace_back(child, 0);
    }
}

// The declared character set: the first <meta charset> or <meta
// http-equiv="content-type">, wherever the parser put it.
QByteArray DeclaredCharset(const GumboNode* document)
{
    QByteArray label;
    bool found = false;
    Walk(document, [&](const GumboNode* node) {
        if (found || !IsHtml(node, GUMBO_TAG_META))
            return;
        const GumboElement& meta = node->v.element;
        if (HasAttribute(meta, "charset")) {
            label = Attribute(meta, "charset");
            found = true;
        } else if (Attribute(meta, "http-equiv").trimmed().toLower() == "content-type") {
            label = CharsetFromContent(Attribute(meta, "content"));
            found = !label.isEmpty();
        }
    });
    return label;
}

bool IsValidUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    (void)decoder.decode(bytes);
    return !decoder.hasError();
}

QString Collapsed(const QString& text)
{
    QString out;
    bool blank = false;
    for (const QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f') {
            blank = !out.isEmpty();
            continue;
        }
        if (blank)
            out += u' ';
        blank = false;
        out += c;
    }
    return out;
}

// A marker comment's words: "orvalle:ID KIND" or "/orvalle:ID KIND".
struct Marker
{
    bool end = false;
    QString id;
    QString kind;
    qsizetype begin = 0;
    qsizetype finish = 0;
};

const QString markerPrefix = QStringLiteral("orvalle:");

bool ReadMarker(const QString& text, Marker& marker)
{
    QString words = text.trimmed();
    marker.end = words.startsWith(u'/');
    if (marker.end)
        words.remove(0, 1);
    if (!words.startsWith(markerPrefix))
        return false;
    const QStringList parts = words.mid(markerPrefix.size()).split(u' ');
    if (parts.size() != 2 || parts[0].isEmpty() || parts[1].isEmpty())
        return false;
    marker.id = parts[0];
    marker.kind = parts[1];
    return true;
}

} // namespace

// Whether a comment put at each of the points (in order) is read as a
// comment, that is whether markup put there is read as markup.
bool CHtmlPage::ReadsAsMarkup(const Source& source, std::initializer_list<size_t> points)
{
    static constexpr QByteArrayView probe("<!--orvalle-probe-->");
    QByteArray probed;
    probed.reserve(qsizetype(source.size) + 3 * probe.size());
    size_t from = 0;
    for (const size_t point : points) {
        probed.append(source.data + from, qsizetype(point - from));
        probed += probe;
        from = point;
    }
    probed.append(source.data + from, qsizetype(source.size - from));
    const ParsedPage parsed = Parse(probed.constData(), size_t(probed.size()));
    size_t found = 0;
    Walk(parsed->document, [&](const GumboNode* node) {
        if (node->type == GUMBO_NODE_COMMENT && View(node->v.text.original_text) == probe)
            ++found;
    });
    return found == points.size();
}

CHtmlPage::CHtmlPage(const QByteArray& bytes)
{
    Source source;
    QByteArray label;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        charset = CPageCharset::Utf8();
        source.base = 3;
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        charset = CPageCharset::Utf16(bytes.startsWith("\xFE\xFF"));
        source.base = 2;
    }
    const QByteArrayView content =
        QByteArrayView(bytes).sliced(std::min(source.base, bytes.size()));

    bool convert = charset.IsUtf16();
    const bool byteOrderMark = charset.IsDeclared();
    if (!byteOrderMark) {
        if (CPageNesting::Exceeds(content)) {
            tooDeep = true;
            return;
        }
        // A byte order mark decides; else the page's declaration, which
        // gumbo finds in the bytes as they are, since every set a page may
        // declare itself in writes ASCII as ASCII.
        ParsedPage first = Parse(content.data(), size_t(content.size()));
        label = DeclaredCharset(first->document);
        if (!label.isEmpty())
            charset = CPageCharset::ForLabel(label);
        convert = charset.IsDeclared() ? !charset.IsUtf8() : !IsValidUtf8(content);
        if (!convert) {
            source.data = content.data();
            source.size = size_t(content.size());
            Analyse(source, first.get());
            return;
        }
    }

    if (convert) {
        // Byte by byte through a decoder that keeps its state, so every
        // character knows the page offset it starts at.
        QString text;
        std::vector<qsizetype> unitOrigin;
        if (charset.IsUtf16()) {
            text = charset.Decode(content);
            unitOrigin.reserve(size_t(text.size()));
            for (qsizetype i = 0; i < text.size(); ++i)
                unitOrigin.push_back(source.base + 2 * i);
        } else {
            QStringDecoder decoder(charset.Name().constData());
            qsizetype charStart = source.base;
            for (qsizetype i = 0; i < content.size(); ++i) {
                const QString part = decoder.decode(content.sliced(i, 1));
                for (qsizetype k = 0; k < part.size(); ++k)
                    unitOrigin.push_back(charStart);
                text += part;
                if (!part.isEmpty())
                    charStart = source.base + i + 1;
            }
        }
        source.converted.reserve(text.size() + text.size() / 4);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype units =
                text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()
                    ? 2
                    : 1;
            const QByteArray encoded = text.mid(i, units).toUtf8();
            for (qsizetype k = 0; k < encoded.size(); ++k)
                source.origin.push_back(unitOrigin[size_t(i)]);
            source.converted += encoded;
            i += units - 1;
        }
        source.origin.push_back(bytes.size());
        source.data = source.converted.constData();
        source.size = size_t(source.converted.size());
    } else {
        source.data = content.data();
        source.size = size_t(content.size());
    }
    // The bytes gumbo reads, unless they were bounded above.
    if ((convert || byteOrderMark) &&
        CPageNesting::Exceeds(QByteArrayView(source.data, qsizetype(source.size)))) {
        tooDeep = true;
        return;
    }
    Analyse(source, Parse(source.data, source.size).get());
}

void CHtmlPage::Analyse(const Source& source, const GumboOutput* parsed)
{
    const GumboNode* document = parsed->document;

    const QByteArrayView text(source.data, qsizetype(source.size));
    if (const qsizetype newline = text.indexOf('\n'); newline >= 0)
        lineEnd = newline > 0 && text[newline - 1] == '\r' ? QStringLiteral("\r\n")
                                                           : QStringLiteral("\n");
    else if (text.contains('\r'))
        lineEnd = QStringLiteral("\r");

    bool haveTitle = false;
    QList<Marker> markers;
    Walk(document, [&](const GumboNode* node) {
        if (node->type == GUMBO_NODE_COMMENT) {
            Marker marker;
            if (ReadMarker(QString::fromUtf8(node->v.text.text), marker)) {
                marker.begin = source.Original(node->v.text.start_pos.offset);
                marker.finish = source.Original(node->v.text.start_pos.offset +
                                                node->v.text.original_text.length);
                markers.append(marker);
            }
            return;
        }
        if (!IsElement(node))
            return;
        const GumboElement& element = node->v.element;
        if (!haveTitle && IsHtml(node, GUMBO_TAG_TITLE)) {
            haveTitle = true;
            QString words;
            for (unsigned i = 0; i < element.children.length; ++i) {
                const GumboNode* child = Child(element.children, i);
                if (child->type == GUMBO_NODE_TEXT || child->type == GUMBO_NODE_WHITESPACE)
                    words += QString::fromUtf8(child->v.text.text);
            }
            title = Collapsed(words);
        }
        const auto bookmark = [&](const QString& name) {
            bookmarks.append(name);
            if (NamesAHeading(node))
                headingBookmarks.append(name);
        };
        if (const QString id = QString::fromUtf8(Attribute(element, "id")); !id.isEmpty())
            bookmark(id);
        if (IsHtml(node, GUMBO_TAG_A)) {
            if (const QString name = QString::fromUtf8(Attribute(element, "name")); !name.isEmpty())
                bookmark(name);
        }
    });
    bookmarks.removeDuplicates();
    topControls = TopBarControls(document);
    headingBookmarks.removeDuplicates();

    // Pair every begin marker with the next end marker of its id and kind.
    for (qsizetype i = 0; i < markers.size(); ++i) {
        const Marker& begin = markers[i];
        if (begin.end || (!blocks.isEmpty() && begin.begin < blocks.last().end))
            continue;
        for (qsizetype k = i + 1; k < markers.size(); ++k) {
            const Marker& end = markers[k];
            if (end.end && end.id == begin.id && end.kind == begin.kind) {
                blocks.append({begin.id, begin.kind, begin.begin, end.finish});
                i = k;
                break;
            }
        }
    }

    const GumboNode* html = nullptr;
    const GumboVector& top = document->v.document.children;
    for (unsigned i = 0; i < top.length && !html; ++i) {
        if (IsHtml(Child(top, i), GUMBO_TAG_HTML))
            html = Child(top, i);
    }
    const GumboNode* head = nullptr;
    const GumboNode* body = nullptr;
    if (html) {
        const GumboVector& parts = html->v.element.children;
        for (unsigned i = 0; i < parts.length; ++i) {
            const GumboNode* part = Child(parts, i);
            if (!head && IsHtml(part, GUMBO_TAG_HEAD))
                head = part;
            if (!body && IsHtml(part, GUMBO_TAG_BODY))
                body = part;
        }
    }
    hasBody = body != nullptr;
    if (!hasBody)
        return;

    // The end of what the page completes; a page cut off in the middle of a
    // tag, comment or script gets nothing after that point.
    const size_t safeEnd = ContentEnd(document, source.size);

    const GumboElement& bodyElement = body->v.element;
    size_t start = bodyElement.original_tag.length > 0 ? StartTagEnd(bodyElement)
                                                       : bodyElement.start_pos.offset;
    start = std::min(start, safeEnd);

    size_t end = 0;
    if (HasOwnEndTag(bodyElement))
        end = bodyElement.end_pos.offset;
    else if (HasOwnEndTag(html->v.element))
        end = html->v.element.end_pos.offset;
    else
        end = std::min(ContentEnd(body, start), safeEnd);
    end = std::max(OpenLimit(body, end), start);

    size_t headStop = start;
    if (head) {
        const GumboElement& headElement = head->v.element;
        if (HasOwnEndTag(headElement))
            headStop = headElement.end_pos.offset;
        else
            headStop = ContentEnd(head, headElement.original_tag.length > 0
                                            ? StartTagEnd(headElement)
                                            : headElement.start_pos.offset);
    }
    headStop = std::min({headStop, start, safeEnd});

    // A page that ends without closing its body may end in the middle of a
    // token the parser only completes at the end ("<!", "</", a cut
    // doctype): what follows it would join that token. Such a page is
    // parsed again with a comment at each point; a point where the comment
    // does not come out as one moves back to the last "<" before it.
    if (end >= source.size) {
        for (int attempt = 0; attempt < 16 && !ReadsAsMarkup(source, {headStop, start, end});
             ++attempt) {
            const QByteArrayView before(source.data, qsizetype(end));
            end = size_t(std::max<qsizetype>(before.lastIndexOf('<'), 0));
            start = std::min(start, end);
            headStop = std::min(headStop, start);
        }
    }

    headEnd = source.Original(headStop);
    bodyStart = source.Original(start);
    bodyEnd = source.Original(end);
}

QString CHtmlPage::TooDeepReason()
{
    return QStringLiteral("it nests elements more than %1 deep").arg(CPageNesting::limit);
}

QString CHtmlPage::BeginMarker(const QString& id, const QString& kind)
{
    return QStringLiteral("<!-- %1%2 %3 -->").arg(markerPrefix, id, kind);
}

QString CHtmlPage::EndMarker(const QString& id, const QString& kind)
{
    return QStringLiteral("<!-- /%1%2 %3 -->").arg(markerPrefix, id, kind);
}

QByteArray CHtmlPage::WithoutBlocks(const QByteArray& bytes, const QList<Block>& cut)
{
    QByteArray out;
    out.reserve(bytes.size());
    qsizetype from = 0;
    for (const Block& block : cut) {
        out += QByteArrayView(bytes).sliced(from, block.begin - from);
        from = block.end;
    }
    out += QByteArrayView(bytes).sliced(from);
    return out;
}
