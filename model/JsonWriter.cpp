/*
 * Appends formatted JSON to a byte array owned by the caller. A stack of open containers supplies
 * the indentation and tells whether a comma is due; BeforeValue places separators for array
 * elements, while Key places them for object entries and sets a flag that makes the next value
 * follow on the same line. Calls must therefore nest properly, with a Key before each value in an
 * object, because the order is not checked.
 */
#include "model/JsonWriter.h"

#include <charconv>

namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";

// Room for `more` bytes past the end, growing geometrically.
char* Grow(QByteArray& out, qsizetype more)
{
    const qsizetype size = out.size();
    // Doubling keeps many small appends cheap: with 100 bytes used of 110, asking for 50 reserves
    // 220. The returned pointer is good only until the array next grows.
    if (out.capacity() < size + more)
        out.reserve(std::max(size + more, 2 * out.capacity()));
    out.resize(size + more);
    return out.data() + size;
}

} // namespace

CJsonWriter::CJsonWriter(QByteArray& target) : out(target) {}

void CJsonWriter::NewLine()
{
    // Depth comes from the stack as it stands, so callers push or pop before or after this call to
    // choose the level.
    const qsizetype indent = 2 * qsizetype(levels.size());
    char* p = Grow(out, 1 + indent);
    *p++ = '\n';
    std::memset(p, ' ', std::size_t(indent));
}

void CJsonWriter::BeforeValue()
{
    // Key has already written the comma and line break, so the flag is just cleared.
    if (afterKey) {
        afterKey = false;
        return;
    }
    // The outermost value has no separator and no line break before it.
    if (levels.empty())
        return;
    Level& level = levels.back();
    if (!level.empty)
        out += ',';
    level.empty = false;
    NewLine();
}

void CJsonWriter::BeginObject()
{
    // Must precede the push: the comma and indentation belong to the enclosing container.
    BeforeValue();
    out += '{';
    levels.push_back({true, true});
}

void CJsonWriter::BeginArray()
{
    BeforeValue();
    out += '[';
    levels.push_back({false, true});
}

void CJsonWriter::EndObject()
{
    // Read before the pop removes the level. The pop precedes NewLine so that the bracket lines up
    // with the line that opened the container.
    const bool empty = levels.back().empty;
    levels.pop_back();
    if (!empty)
        NewLine();
    out += '}';
}

void CJsonWriter::EndArray()
{
    // Closing differs only in the bracket, so the brace just written is overwritten.
    EndObject();
    out.back() = ']';
}

// The key is written without escaping, so it must hold nothing JSON would escape; other keys go
// through the QString overload.
void CJsonWriter::Key(const char* key)
{
    Level& level = levels.back();
    if (!level.empty)
        out += ',';
    level.empty = false;
    NewLine();
    out += '"';
    out += key;
    out += "\": ";
    afterKey = true;
}

void CJsonWriter::Key(const QString& key)
{
    Level& level = levels.back();
    if (!level.empty)
        out += ',';
    level.empty = false;
    NewLine();
    AppendString(out, key);
    out += ": ";
    afterKey = true;
}

void CJsonWriter::String(const QString& text)
{
    BeforeValue();
    AppendString(out, text);
}

void CJsonWriter::Integer(std::int64_t value)
{
    BeforeValue();
    // The longest value, -9223372036854775808, takes 20 characters.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr - buffer);
}

void CJsonWriter::Raw(const char* text)
{
    BeforeValue();
    out += text;
}

void CJsonWriter::AppendString(QByteArray& out, const QString& text)
{
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    // At most six bytes a code unit (an escape), and the two quotes.
    char* const start = Grow(out, 6 * n + 2);
    char* p = start;
    *p++ = '"';
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = units[i];
        if (c < 0x80) {
            if (c >= 0x20 && c != u'"' && c != u'\\') {
                *p++ = char(c);
                continue;
            }
            *p++ = '\\';
            switch (c) {
            case u'"':
                *p++ = '"';
                break;
            case u'\\':
                *p++ = '\\';
                break;
            case u'\b':
                *p++ = 'b';
                break;
            case u'\f':
                *p++ = 'f';
                break;
            case u'\n':
                *p++ = 'n';
                break;
            case u'\r':
                *p++ = 'r';
                break;
            case u'\t':
                *p++ = 't';
                break;
            default:
                *p++ = 'u';
                *p++ = '0';
                *p++ = '0';
                *p++ = hexDigits[c >> 4];
                *p++ = hexDigits[c & 0xF];
            }
        } else if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(units[i + 1])) {
            // Takes the second half of the pair as well, so two units become four bytes: D83D DE00
            // is U+1F600, written F0 9F 98 80.
            const char32_t cp = QChar::surrogateToUcs4(c, units[++i]);
            *p++ = char(0xF0 | (cp >> 18));
            *p++ = char(0x80 | ((cp >> 12) & 0x3F));
            *p++ = char(0x80 | ((cp >> 6) & 0x3F));
            *p++ = char(0x80 | (cp & 0x3F));
        } else if (QChar::isSurrogate(c)) {
            // Unpaired: UTF-8 cannot carry it, an escape can.
            *p++ = '\\';
            *p++ = 'u';
            for (int shift = 12; shift >= 0; shift -= 4)
                *p++ = hexDigits[(c >> shift) & 0xF];
        } else {
            *p++ = char(0xE0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        }
    }
    *p++ = '"';
    // Gives back the unused reserve: "a" reserves 8 bytes and writes 3, so 5 are cut.
    out.truncate(out.size() - (6 * n + 2) + (p - start));
}
