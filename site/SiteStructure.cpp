#include "site/SiteStructure.h"

#include <algorithm>
#include <new>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr qsizetype initialBufferRoom = 4096;

static_assert(std::is_trivially_destructible_v<CSiteNode>,
              "nodes are released with their blocks, without destructors");

// The buffers for texts and tags that are not one piece of the text keep
// their room and double it when a text outgrows it.
void Append(QString& buffer, QStringView run)
{
    const qsizetype needed = buffer.size() + run.size();
    if (needed > buffer.capacity()) {
        qsizetype room = std::max(buffer.capacity(), initialBufferRoom);
        while (room < needed)
            room *= 2;
        buffer.reserve(room);
    }
    buffer.append(run);
}

void Reset(QString& buffer)
{
    buffer.truncate(0); // keeps the room, unlike clear()
    if (buffer.capacity() < initialBufferRoom)
        buffer.reserve(initialBufferRoom);
}

// The first "<" or ">" in [at, end), or end. Everything else is copied or
// skipped in runs, so this search is the parser's inner loop.
const QChar* FindAngle(const QChar* at, const QChar* end)
{
#if defined(__SSE2__)
    const __m128i less = _mm_set1_epi16(u'<');
    const __m128i greater = _mm_set1_epi16(u'>');
    while (end - at >= 8) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const int mask = _mm_movemask_epi8(
            _mm_or_si128(_mm_cmpeq_epi16(chars, less), _mm_cmpeq_epi16(chars, greater)));
        if (mask)
            return at + (__builtin_ctz(unsigned(mask)) >> 1);
        at += 8;
    }
#endif
    while (at < end && *at != u'<' && *at != u'>')
        ++at;
    return at;
}

// White space as QChar::isSpace() has it, with the common ASCII cases first.
bool IsSpace(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u == u' ' || (u >= 9 && u <= 13);
    return c.isSpace();
}

QStringView Trimmed(QStringView text)
{
    const QChar* begin = text.data();
    const QChar* end = begin + text.size();
    while (begin < end && IsSpace(*begin))
        ++begin;
    while (end > begin && IsSpace(end[-1]))
        --end;
    return QStringView(begin, end);
}

} // namespace

CSiteStructure::CSiteStructure() = default;
CSiteStructure::~CSiteStructure() = default;

void CSiteStructure::Clear()
{
    Release();
    blocks.clear();
}

void CSiteStructure::Release()
{
    // Nodes hold no memory of their own: dropping the blocks destroys the
    // whole tree, however deep, without a walk. The blocks themselves are
    // kept for the next parse, which releases what it does not fill.
    root.Reset();
    currentNode = &root;
    filledBlocks = 0;
    usedInBlock = nodesPerBlock;
    pieces.clear();
    nameIndex.clear();
    names.clear();
    std::fill(std::begin(recentNames), std::end(recentNames), nullptr);
    parsedText = QString();
}

void CSiteStructure::Parse(const QString& text)
{
    Release();
    Build(text);
    blocks.resize(filledBlocks);
}

void CSiteStructure::Build(const QString& text)
{
    structureText = text;
    // A copy of our own: the nodes point into it, whatever is done to
    // structureText later.
    parsedText = text;
    Reset(textBuffer);
    Reset(contentBuffer);

    const QChar* const end = parsedText.constData() + parsedText.size();
    // The text since the last tag is [textStart, ...) plus, when a stray ">"
    // split it, the pieces collected in textBuffer.
    const QChar* textStart = parsedText.constData();
    const QChar* at = textStart;
    while (at < end) {
        const QChar* const open = FindAngle(at, end);
        if (open == end)
            return; // text after the last tag is dropped
        if (*open == u'>') {
            // A ">" outside a tag is a tag with an empty content.
            Append(textBuffer, QStringView(textStart, open));
            textStart = at = open + 1;
            OnTag(OpeningTag, Span{});
            continue;
        }

        if (textBuffer.isEmpty()) {
            const QStringView inner = Trimmed(QStringView(textStart, open));
            SetInnerText(Span{inner.data(), inner.size()});
        } else {
            Append(textBuffer, QStringView(textStart, open));
            const QStringView inner = Trimmed(textBuffer);
            SetInnerText(inner.isEmpty() ? Span{} : Keep(inner.toString()));
            textBuffer.truncate(0);
        }

        // Every character up to the next ">" belongs to the tag; a "<" on the
        // way empties the current element's text again.
        const QChar* close = FindAngle(open + 1, end);
        bool innerOpen = false;
        while (close != end && *close == u'<') {
            innerOpen = true;
            SetInnerText(Span{});
            close = FindAngle(close + 1, end);
        }
        if (close == end)
            return; // a tag left open at the end is dropped
        textStart = at = close + 1;

        // Most tags are "<name ...>", "<name .../>" or "</name>": their
        // content is one piece of the text.
        const qsizetype length = close - open + 1;
        if (!innerOpen) {
            if (length == 2) {
                OnTag(OpeningTag, Span{});
                continue;
            }
            const QChar second = open[1];
            if (second == u'!' || second == u'?')
                continue;
            if (second == u'/' && close[-1] != u'/') {
                OnTag(ClosingTag, Span{});
                continue;
            }
            if (second != u'/') {
                if (close[-1] == u'/')
                    OnTag(SelfClosingTag, Span{open + 1, close - 1 - (open + 1)});
                else
                    OnTag(OpeningTag, Span{open + 1, close - (open + 1)});
                continue;
            }
        }
        const int kind = ParseTag(QStringView(open, length), contentBuffer);
        OnTag(kind, contentBuffer.isEmpty() ? Span{} : Keep(contentBuffer));
    }
}

void CSiteStructure::SetInnerText(Span text)
{
    currentNode->innerText = text;
}

CSiteNode::Span CSiteStructure::Keep(QString text)
{
    pieces.push_back(std::move(text));
    return Span{pieces.back().constData(), pieces.back().size()};
}

int CSiteStructure::ParseTag(QStringView tagText, QString& content)
{
    content.truncate(0);
    if (tagText.isEmpty())
        return SkippedTag;

    int kind = OpeningTag;
    const char16_t* const chars = tagText.utf16();
    const qsizetype length = tagText.size();
    // Characters to add come in runs; a run is appended when it ends.
    qsizetype runStart = -1;
    auto flush = [&](qsizetype runEnd) {
        if (runStart >= 0)
            Append(content, QStringView(chars + runStart, runEnd - runStart));
        runStart = -1;
    };
    char16_t before = 0;
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = chars[i];
        bool add = false;
        if (before == u'<') {
            if (c == u'!' || c == u'?')
                return SkippedTag;
            if (c == u'/')
                kind = ClosingTag;
            else
                add = c != u'<' && c != u'>';
        } else if (c == u'>' && before == u'/') {
            flush(i);
            content.chop(1);
            kind = SelfClosingTag;
        } else {
            add = c != u'<' && c != u'>';
        }
        if (add) {
            if (runStart < 0)
                runStart = i;
        } else {
            flush(i);
        }
        before = c;
    }
    flush(length);
    return kind;
}

void CSiteStructure::OnTag(int kind, Span content)
{
    if (kind == SkippedTag)
        return;
    if (kind == ClosingTag) {
        // Closing tags are not matched against anything; a stray one stops
        // at the root.
        if (currentNode->parent)
            currentNode = currentNode->parent;
        return;
    }

    // Only a blank splits: tabs and line breaks stay in the name.
    const QStringView text = content.view();
    qsizetype blank = 0;
    while (blank < text.size() && text[blank] != u' ')
        ++blank;
    const QStringView name = text.left(blank);
    const QStringView attributes =
        blank < text.size() ? Trimmed(text.mid(blank + 1)) : QStringView();
    const Span attributeText{attributes.data(), attributes.size()};

    if (!root.name) {
        // The first tag with a name describes the root.
        root.name = Intern(name);
        root.attributeText = attributeText;
    } else {
        CSiteNode* const node = NewNode();
        node->name = Intern(name);
        node->attributeText = attributeText;
        node->parent = currentNode;
        if (currentNode->lastChild)
            currentNode->lastChild->nextSibling = node;
        else
            currentNode->firstChild = node;
        currentNode->lastChild = node;
        currentNode = node;
    }
    if (kind == SelfClosingTag && currentNode->parent)
        currentNode = currentNode->parent;
}

const QString* CSiteStructure::Intern(QStringView name)
{
    if (name.isEmpty())
        return nullptr;
    // Elements come in runs of the same few names.
    for (const QString* recent : recentNames) {
        if (recent && *recent == name)
            return recent;
    }
    const std::u16string_view key(name.utf16(), std::size_t(name.size()));
    auto found = nameIndex.find(key);
    if (found == nameIndex.end()) {
        const QString& stored = names.emplace_back(name.toString());
        found = nameIndex
                    .emplace(std::u16string_view(QStringView(stored).utf16(),
                                                 std::size_t(stored.size())),
                             &stored)
                    .first;
    }
    recentNames[nextRecent] = found->second;
    nextRecent = (nextRecent + 1) % recentCount;
    return found->second;
}

CSiteNode* CSiteStructure::NewNode()
{
    if (usedInBlock == nodesPerBlock) {
        if (filledBlocks == blocks.size())
            blocks.push_back(
                std::make_unique_for_overwrite<std::byte[]>(nodesPerBlock * sizeof(CSiteNode)));
        ++filledBlocks;
        usedInBlock = 0;
    }
    void* const place = blocks[filledBlocks - 1].get() + usedInBlock++ * sizeof(CSiteNode);
    return new (place) CSiteNode();
}

CSiteNode* CSiteStructure::GetFirstChild(CSiteNode* node)
{
    if (!node)
        return nullptr;
    CSiteNode* const first = node->firstChild;
    node->childCursor = first ? first->nextSibling : nullptr;
    return first;
}

CSiteNode* CSiteStructure::GetNextChild(CSiteNode* node)
{
    if (!node || !node->childCursor)
        return nullptr;
    CSiteNode* const child = node->childCursor;
    node->childCursor = child->nextSibling;
    return child;
}
