#include "site/SiteStructure.h"

namespace {

constexpr qsizetype initialBufferRoom = 4096;

// The parse buffers keep their room between tags and double it when a tag or
// a text outgrows it, so a long text costs a few reallocations, not one per
// character.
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

} // namespace

CSiteStructure::CSiteStructure() = default;
CSiteStructure::~CSiteStructure() = default;

void CSiteStructure::Clear()
{
    root.RemoveChildren();
    root.tagName.clear();
    root.attributeText.clear();
    // A root without a name must not answer with the attributes of an
    // earlier text.
    root.attributes.clear();
    root.innerText.clear();
    root.childCursor = -1;
    currentNode = &root;
}

void CSiteStructure::Parse(const QString& text)
{
    Clear();
    structureText = text;
    Reset(tagBuffer);
    Reset(textBuffer);

    const QChar* const chars = text.constData();
    const qsizetype length = text.size();
    bool insideTag = false;
    qsizetype at = 0;
    while (at < length) {
        // Ordinary characters go to the buffer of the side we are on, a
        // whole run at a time.
        qsizetype end = at;
        while (end < length && chars[end] != u'<' && chars[end] != u'>')
            ++end;
        if (end > at)
            Append(insideTag ? tagBuffer : textBuffer, QStringView(chars + at, end - at));
        if (end == length)
            break;
        if (chars[end] == u'<') {
            Append(tagBuffer, u"<");
            SetInnerText();
            textBuffer.truncate(0);
            insideTag = true;
        } else {
            Append(tagBuffer, u">");
            OnTag(tagBuffer);
            tagBuffer.truncate(0);
            insideTag = false;
        }
        at = end + 1;
    }
    // Text after the last tag, and a tag left open at the end, are dropped.
}

void CSiteStructure::SetInnerText()
{
    const QStringView trimmed = QStringView(textBuffer).trimmed();
    if (trimmed.isEmpty())
        currentNode->innerText.clear();
    else
        currentNode->innerText = trimmed.toString();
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
            content.append(QStringView(chars + runStart, runEnd - runStart));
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

void CSiteStructure::OnTag(QStringView tagText)
{
    const int kind = ParseTag(tagText, contentBuffer);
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
    const QStringView content(contentBuffer);
    const qsizetype blank = content.indexOf(u' ');
    const QStringView name = blank < 0 ? content : content.left(blank);
    const QStringView attributeText =
        blank < 0 ? QStringView() : content.mid(blank + 1).trimmed();

    if (root.tagName.isEmpty()) {
        root.tagName = name.toString();
        root.attributeText = attributeText.toString();
        root.attributes.clear();
        ParseAttributes(attributeText, root.attributes);
    } else {
        auto node = std::make_unique<CSiteNode>();
        node->tagName = InternedName(name);
        if (!attributeText.isEmpty())
            node->attributeText = attributeText.toString();
        ParseAttributes(attributeText, node->attributes);
        node->parent = currentNode;
        CSiteNode* const added = node.get();
        currentNode->children.push_back(std::move(node));
        currentNode = added;
    }
    if (kind == SelfClosingTag && currentNode->parent)
        currentNode = currentNode->parent;
}

void CSiteStructure::ParseAttributes(QStringView text, QMap<QString, QString>& attributes)
{
    // Values must be in double quotes; whatever stands between "=" and the
    // opening quote is ignored, and the scan never reads past the text.
    qsizetype at = 0;
    for (;;) {
        const qsizetype equals = text.indexOf(u'=', at);
        if (equals < 0)
            return;
        const QString name = InternedName(text.mid(at, equals - at).trimmed());
        const qsizetype open = text.indexOf(u'"', equals + 1);
        if (open < 0) {
            attributes.insert(name, QString());
            return;
        }
        const qsizetype close = text.indexOf(u'"', open + 1);
        if (close < 0) {
            attributes.insert(name, text.mid(open + 1).toString());
            return;
        }
        const QStringView value = text.mid(open + 1, close - open - 1);
        attributes.insert(name, value.isEmpty() ? QString() : value.toString());
        at = close + 1;
    }
}

QString CSiteStructure::InternedName(QStringView name)
{
    if (name.isEmpty())
        return QString();
    for (const QString& known : interned) {
        if (known == name)
            return known;
    }
    QString& slot = interned[internedNext];
    internedNext = (internedNext + 1) % internedCount;
    slot = name.toString();
    return slot;
}

CSiteNode* CSiteStructure::GetFirstChild(CSiteNode* node)
{
    if (!node)
        return nullptr;
    if (node->children.empty()) {
        node->childCursor = -1;
        return nullptr;
    }
    node->childCursor = node->children.size() > 1 ? 1 : -1;
    return node->children.front().get();
}

CSiteNode* CSiteStructure::GetNextChild(CSiteNode* node)
{
    if (!node || node->childCursor < 0 ||
        node->childCursor >= static_cast<qsizetype>(node->children.size()))
        return nullptr;
    CSiteNode* const child = node->children[static_cast<std::size_t>(node->childCursor)].get();
    ++node->childCursor;
    if (node->childCursor == static_cast<qsizetype>(node->children.size()))
        node->childCursor = -1;
    return child;
}
