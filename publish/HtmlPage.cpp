#include "publish/HtmlPage.h"

#include "publish/PageControls.h"
#include "publish/PageNesting.h"

#include <QStringDecoder>

#include <gumbo.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdlib>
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

// Every allocation of one parse, counted against a budget. Gumbo cannot take
// a failed allocation, so one over the budget leaves the parse by a long
// jump; the arena then frees what the parse held. Freeing the arena is also
// how a finished tree goes, all at once and without gumbo's recursion.
class CParseArena
{
public:
    explicit CParseArena(size_t budgetValue) : budget(budgetValue) {}
    ~CParseArena()
    {
        for (Header* at = first; at;) {
            Header* next = at->next;
            std::free(at);
            at = next;
        }
    }
    CParseArena(const CParseArena&) = delete;
    CParseArena& operator=(const CParseArena&) = delete;

    static void* Allocate(void* self, size_t size)
    {
        auto* arena = static_cast<CParseArena*>(self);
        const size_t need = sizeof(Header) + size;
        if (size > arena->budget || arena->used + need > arena->budget)
            std::longjmp(arena->exit, 1);
        auto* header = static_cast<Header*>(std::malloc(need));
        if (!header)
            std::longjmp(arena->exit, 1);
        header->size = need;
        header->previous = nullptr;
        header->next = arena->first;
        if (arena->first)
            arena->first->previous = header;
        arena->first = header;
        arena->used += need;
        arena->peak = std::max(arena->peak, arena->used);
        return header + 1;
    }

    static void Free(void* self, void* pointer)
    {
        if (!pointer)
            return;
        auto* arena = static_cast<CParseArena*>(self);
        Header* header = static_cast<Header*>(pointer) - 1;
        if (header->previous)
            header->previous->next = header->next;
        else
            arena->first = header->next;
        if (header->next)
            header->next->previous = header->previous;
        arena->used -= header->size;
        std::free(header);
    }

    size_t Peak() const { return peak; }

    std::jmp_buf exit;

private:
    struct alignas(std::max_align_t) Header
    {
        Header* previous;
        Header* next;
        size_t size;
    };
    Header* first = nullptr;
    size_t used = 0;
    size_t peak = 0;
    size_t budget;
};

struct ParsedPage
{
    std::unique_ptr<CParseArena> arena;
    GumboOutput* output = nullptr;
    explicit operator bool() const { return output != nullptr; }
    const GumboOutput* operator->() const { return output; }
    const GumboOutput* get() const { return output; }
};

// Nothing with a destructor lives between the jump's two ends.
[[gnu::noinline]] GumboOutput* ParseIn(CParseArena& arena, const GumboOptions& options,
                                       const char* data, size_t size)
{
    if (setjmp(arena.exit) != 0)
        return nullptr;
    return gumbo_parse_with_options(&options, data, size);
}

// Null when the page would take more than `budget` bytes to read.
ParsedPage Parse(const char* data, size_t size, size_t budget)
{
    ParsedPage parsed;
    parsed.arena = std::make_unique<CParseArena>(budget);
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &CParseArena::Allocate;
    options.deallocator = &CParseArena::Free;
    options.userdata = parsed.arena.get();
    // Every error would keep a copy of the open elements; none is read.
    options.max_errors = 0;
    parsed.output = ParseIn(*parsed.arena, options, data, size);
    return parsed;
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
    bool inMarkup = true;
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

QString MemoryReason(size_t budget)
{
    return QStringLiteral("reading it would take more than %1 MiB").arg(budget / (1024 * 1024));
}

// The length of `text` without a UTF-8 sequence its end cuts off.
qsizetype Utf8CutAt(QByteArrayView text)
{
    for (qsizetype back = 1; back <= 4 && back <= text.size(); ++back) {
        const uchar c = uchar(text[text.size() - back]);
        if ((c & 0xC0) == 0x80)
            continue;
        const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return length > back ? text.size() - back : text.size();
    }
    return text.size();
}

// Inside svg, MathML, a template or an element whose content is text.
bool InOpaque(const GumboNode* node)
{
    for (const GumboNode* at = node->parent; at && at->type != GUMBO_NODE_DOCUMENT;
         at = at->parent) {
        if (IsElement(at) && IsOpaque(at))
            return true;
    }
    return false;
}

size_t SpanEnd(const GumboElement& element)
{
    if (HasOwnEndTag(element))
        return element.end_pos.offset + element.original_end_tag.length;
    // Gumbo records where an element was closed: the token that closed it,
    // or the end of the page.
    return element.end_pos.offset > element.start_pos.offset ? element.end_pos.offset : size_t(-1);
}

// `point`, or the start of the outermost element in `node` that holds it and
// whose content is not the page's markup (an svg left open, <svg></body>).
size_t OutsideOpaque(const GumboNode* node, size_t point)
{
    for (;;) {
        const GumboVector* children = ChildrenOf(node);
        const GumboNode* holder = nullptr;
        for (unsigned i = children ? children->length : 0; i > 0 && !holder; --i) {
            const GumboNode* child = Child(*children, i - 1);
            if (IsElement(child) && child->v.element.start_pos.offset < point &&
                child->v.element.original_tag.length > 0)
                holder = child;
        }
        if (!holder || SpanEnd(holder->v.element) <= point)
            return point;
        if (IsOpaque(holder))
            return holder->v.element.start_pos.offset;
        node = holder;
    }
}

QString Broken(QList<CHtmlPage::Block>& blocks, const QString& problem)
{
    blocks.clear();
    return problem;
}

// Begin and end markers, in the page's order, as flat pairs: anything else
// (a begin marker left without its end, an end marker of another block
// before it) would cut the page's own content out.
QString PairMarkers(QList<Marker>& markers, QList<CHtmlPage::Block>& blocks)
{
    std::stable_sort(markers.begin(), markers.end(),
                     [](const Marker& a, const Marker& b) { return a.begin < b.begin; });
    for (qsizetype i = 0; i < markers.size(); ++i) {
        const Marker& begin = markers[i];
        const QString name = (begin.end ? CHtmlPage::EndMarker(begin.id, begin.kind)
                                        : CHtmlPage::BeginMarker(begin.id, begin.kind));
        if (begin.end) {
            return Broken(blocks, QStringLiteral("its marker %1 at byte %2 follows no begin marker")
                                      .arg(name)
                                      .arg(begin.begin));
        } else if (i + 1 >= markers.size() || !markers[i + 1].end ||
                   markers[i + 1].id != begin.id || markers[i + 1].kind != begin.kind) {
            return Broken(
                blocks, QStringLiteral("its marker %1 at byte %2 is not followed by its end marker")
                            .arg(name)
                            .arg(begin.begin));
        } else {
            const Marker& end = markers[i + 1];
            blocks.append(
                {begin.id, begin.kind, begin.begin, end.finish, begin.inMarkup && end.inMarkup});
            ++i;
        }
    }
    return QString();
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
    const ParsedPage parsed =
        Parse(probed.constData(), size_t(probed.size()), MemoryBudget(probed.size()));
    if (!parsed)
        return false;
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
    const size_t budget = MemoryBudget(bytes.size());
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
        if (!Admit(content))
            return;
        // A byte order mark decides; else the page's declaration, which
        // gumbo finds in the bytes as they are, since every set a page may
        // declare itself in writes ASCII as ASCII.
        const ParsedPage first = Parse(content.data(), size_t(content.size()), budget);
        parserMemory = first.arena->Peak();
        if (!first) {
            refusal = MemoryReason(budget);
            return;
        }
        label = DeclaredCharset(first->document);
        if (!label.isEmpty())
            charset = CPageCharset::ForLabel(label);
        convert = charset.IsDeclared() ? !charset.IsUtf8() : !IsValidUtf8(content);
        if (!convert) {
            source.data = content.data();
            source.size = size_t(content.size());
            tail = source.base + Utf8CutAt(content);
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
            // An odd last byte is half a character.
            tail = source.base + (content.size() & ~qsizetype(1));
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
            // Bytes the decoder still holds at the end: a character cut off.
            tail = charStart;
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
        source.origin.push_back(tail);
        source.data = source.converted.constData();
        source.size = size_t(source.converted.size());
    } else {
        source.data = content.data();
        source.size = size_t(content.size());
        tail = source.base + Utf8CutAt(content);
    }
    // The bytes gumbo reads, unless they were bounded above.
    if ((convert || byteOrderMark) && !Admit(QByteArrayView(source.data, qsizetype(source.size))))
        return;
    const ParsedPage parsed = Parse(source.data, source.size, budget);
    parserMemory = std::max(parserMemory, parsed.arena->Peak());
    if (!parsed) {
        refusal = MemoryReason(budget);
        return;
    }
    Analyse(source, parsed.get());
}

bool CHtmlPage::Admit(QByteArrayView text)
{
    switch (CPageNesting::Check(text)) {
    case CPageNesting::Verdict::Fine:
        return true;
    case CPageNesting::Verdict::TooDeep:
        refusal = TooDeepReason();
        return false;
    case CPageNesting::Verdict::TooMuchWork:
        refusal = QStringLiteral("it has too many tags nested too deep to read in reasonable time");
        return false;
    }
    return false;
}

void CHtmlPage::Analyse(const Source& source, const GumboOutput* parsed)
{
    const GumboNode* document = parsed->document;

    lineEnd = LineEndOf(QByteArrayView(source.data, qsizetype(source.size)));

    bool haveTitle = false;
    bool haveBase = false;
    QList<Marker> markers;
    Walk(document, [&](const GumboNode* node) {
        if (node->type == GUMBO_NODE_COMMENT) {
            Marker marker;
            if (ReadMarker(QString::fromUtf8(node->v.text.text), marker)) {
                marker.begin = source.Original(node->v.text.start_pos.offset);
                marker.finish = source.Original(node->v.text.start_pos.offset +
                                                node->v.text.original_text.length);
                marker.inMarkup = !InOpaque(node);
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
        if (const QString id = QString::fromUtf8(Attribute(element, "id")); !id.isEmpty()) {
            bookmark(id);
            ids.append({id, source.Original(element.start_pos.offset)});
        }
        if (!haveBase && IsHtml(node, GUMBO_TAG_BASE) && HasAttribute(element, "href")) {
            haveBase = true;
            baseHref = QString::fromUtf8(Attribute(element, "href"));
        }
        if (IsHtml(node, GUMBO_TAG_META) &&
            Attribute(element, "http-equiv").trimmed().toLower() == "content-security-policy")
            policies.append(QString::fromUtf8(Attribute(element, "content")));
        if (IsHtml(node, GUMBO_TAG_A)) {
            if (const QString name = QString::fromUtf8(Attribute(element, "name")); !name.isEmpty())
                bookmark(name);
        }
    });
    bookmarks.removeDuplicates();
    topControls = TopBarControls(document);
    headingBookmarks.removeDuplicates();

    markerProblem = PairMarkers(markers, blocks);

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
    end = std::max(OutsideOpaque(body, OpenLimit(body, end)), start);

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

    // Nothing goes after a character the page's end cuts off: it would join
    // the first inserted byte.
    const qsizetype last = tail >= 0 ? tail : source.Original(source.size);
    headEnd = std::min(source.Original(headStop), last);
    bodyStart = std::min(source.Original(start), last);
    bodyEnd = std::min(source.Original(end), last);
}

QList<qsizetype> CHtmlPage::IdPlaces(const QString& id) const
{
    QList<qsizetype> places;
    for (const auto& [name, offset] : ids) {
        if (name == id)
            places.append(offset);
    }
    return places;
}

QString CHtmlPage::LineEndOf(QByteArrayView text)
{
    if (const qsizetype newline = text.indexOf('\n'); newline >= 0)
        return newline > 0 && text[newline - 1] == '\r' ? QStringLiteral("\r\n")
                                                        : QStringLiteral("\n");
    return text.contains('\r') ? QStringLiteral("\r") : QStringLiteral("\n");
}

size_t CHtmlPage::MemoryBudget(qsizetype size)
{
    return std::max<size_t>(16 * 1024 * 1024, 64 * size_t(size));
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
