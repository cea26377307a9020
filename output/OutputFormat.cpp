#include "output/OutputFormat.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

// Digits of a magnitude, written backwards into the end of buf; returns the
// first used position. 64-bit so that the magnitude of INT_MIN fits.
char16_t* WriteDigits(char16_t* end, std::uint64_t magnitude)
{
    char16_t* p = end;
    do {
        *--p = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    return p;
}

void AppendSigned(QString& out, std::int64_t value, bool minus)
{
    char16_t buf[24];
    char16_t* const end = buf + std::size(buf);
    char16_t* p = WriteDigits(end, std::uint64_t(value < 0 ? -value : value));
    if (minus)
        *--p = u'-';
    out.append(QStringView(p, end - p));
}

constexpr char16_t hexDigits[] = u"0123456789ABCDEF";

void AppendHexByte(QString& out, unsigned byte)
{
    const char16_t pair[2] = {hexDigits[(byte >> 4) & 0xF], hexDigits[byte & 0xF]};
    out.append(QStringView(pair, 2));
}

struct FontSizeRow
{
    int maxPoints;
    const char16_t* pixels;
};

constexpr FontSizeRow fontSizeRows[] = {
    {6, u"8"},   {7, u"9.3"}, {8, u"11"},  {9, u"12"},   {10, u"13"},  {11, u"15"}, {12, u"16"},
    {13, u"17"}, {14, u"19"}, {15, u"20"}, {16, u"21"},  {18, u"24"},  {20, u"27"}, {22, u"29"},
    {24, u"32"}, {26, u"35"}, {28, u"37"}, {32, u"43"},  {36, u"48"},  {40, u"53"}, {48, u"64"},
    {56, u"75"}, {64, u"85"}, {72, u"96"}, {80, u"107"}, {96, u"128"},
};

unsigned BlendChannel(unsigned a, unsigned b, unsigned weight)
{
    return (b * (255 - weight)) / 255 + (a * weight) / 255;
}

// A hex escape ends with a blank, so that the character after it is never
// read as part of it, even a hex digit or a blank of its own.
void AppendCssEscape(QString& out, char16_t c)
{
    out.append(u'\\');
    out.append(QString::number(c, 16));
    out.append(u' ');
}

bool IsCssLineEnd(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == u'\f';
}

bool OpensCssComment(QStringView text, qsizetype at)
{
    return text[at] == u'/' && at + 1 < text.size() && text[at + 1] == u'*';
}

// The "(" and "[" that may stay as they are: closed in order, with nothing
// between but text that CSS reads the same way in any context (no quote,
// backslash, comment, ";", brace or "<"). A "(" then ends at the same ")"
// whether CSS reads a block or, after "url", an address. One pass: what
// spoils a span spoils every bracket still open around it.
std::vector<bool> PlainBrackets(QStringView text)
{
    std::vector<bool> plain(std::size_t(text.size()), false);
    std::vector<qsizetype> open;
    for (qsizetype i = 0; i < text.size(); ++i) {
        switch (text[i].unicode()) {
        case u'(':
        case u'[':
            open.push_back(i);
            break;
        case u')':
        case u']':
            if (!open.empty() && text[open.back()] == (text[i] == u')' ? u'(' : u'[')) {
                plain[std::size_t(open.back())] = true;
                open.pop_back();
            } else {
                open.clear();
            }
            break;
        case u'"':
        case u'\'':
        case u'\\':
        case u';':
        case u'{':
        case u'}':
        case u'<':
            open.clear();
            break;
        case u'/':
            if (OpensCssComment(text, i))
                open.clear();
            break;
        default:
            break;
        }
    }
    return plain;
}

// A string or comment as CSS reads it, with every "<" (which HTML would read
// as the start of a tag) as an escape; in a string, "\<" too.
void AppendWithoutAngles(QString& out, QStringView text, bool inString)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (inString && c == u'\\' && i + 1 < text.size()) {
            if (text[i + 1] == u'<') {
                AppendCssEscape(out, u'<');
            } else {
                out.append(text[i]);
                out.append(text[i + 1]);
            }
            ++i;
        } else if (c == u'<') {
            AppendCssEscape(out, c);
        } else {
            out.append(text[i]);
        }
    }
}

} // namespace

void AppendInt(QString& out, int value)
{
    AppendSigned(out, value, value < 0);
}

QString FormatInt(int value)
{
    QString text;
    AppendInt(text, value);
    return text;
}

void AppendNegated(QString& out, int value)
{
    // Negated in 64 bits: INT_MIN gives its true magnitude rather than wrapping.
    AppendSigned(out, value, value >= 0);
}

QString FormatNegated(int value)
{
    QString text;
    AppendNegated(text, value);
    return text;
}

void AppendColor(QString& out, COLORREF color)
{
    out.append(u'#');
    AppendHexByte(out, GetRValue(color));
    AppendHexByte(out, GetGValue(color));
    AppendHexByte(out, GetBValue(color));
}

QString FormatColor(COLORREF color)
{
    QString text;
    text.reserve(7);
    AppendColor(text, color);
    return text;
}

void AppendFontSize(QString& out, int points)
{
    for (const FontSizeRow& row : fontSizeRows) {
        if (points <= row.maxPoints) {
            out.append(QStringView(row.pixels));
            return;
        }
    }
    out.append(u"12");
}

QString FormatFontSize(int points)
{
    QString text;
    AppendFontSize(text, points);
    return text;
}

COLORREF BlendColor(COLORREF a, COLORREF b, int weight)
{
    const unsigned w = unsigned(std::clamp(weight, 0, 255));
    return RGB(BlendChannel(GetRValue(a), GetRValue(b), w),
               BlendChannel(GetGValue(a), GetGValue(b), w),
               BlendChannel(GetBValue(a), GetBValue(b), w));
}

void AppendCssDeclaration(QString& out, QStringView text)
{
    AppendLiteral(out, u"   ");
    out.append(text);
    AppendLiteral(out, u";\r\n");
}

QString CssDeclaration(QStringView text)
{
    QString out;
    AppendCssDeclaration(out, text);
    return out;
}

void AppendCssDeclarationFormat(QString& out, QStringView format, std::initializer_list<int> values)
{
    AppendLiteral(out, u"   ");
    const int* value = values.begin();
    qsizetype copied = 0;
    for (qsizetype i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != u'%' || format[i + 1] != u'd' || value == values.end())
            continue;
        out.append(format.mid(copied, i - copied));
        AppendInt(out, *value++);
        copied = i + 2;
        ++i;
    }
    out.append(format.mid(copied));
    AppendLiteral(out, u";\r\n");
}

QString CssDeclarationFormat(QStringView format, std::initializer_list<int> values)
{
    QString out;
    AppendCssDeclarationFormat(out, format, values);
    return out;
}

void AppendInsetDeclarations(QString& out, int inset)
{
    AppendLiteral(out, u"   top: ");
    AppendInt(out, inset);
    AppendLiteral(out, u"px;\r\n   left: ");
    AppendInt(out, inset);
    AppendLiteral(out, u"px;\r\n   right: ");
    AppendInt(out, inset);
    AppendLiteral(out, u"px;\r\n   bottom: ");
    AppendInt(out, inset);
    AppendLiteral(out, u"px;\r\n");
}

void AppendAttributeValue(QString& out, QStringView value)
{
    qsizetype copied = 0;
    for (qsizetype quote = value.indexOf(u'"'); quote >= 0; quote = value.indexOf(u'"', copied)) {
        out.append(value.mid(copied, quote - copied));
        AppendLiteral(out, u"&quot;");
        copied = quote + 1;
    }
    out.append(value.mid(copied));
}

void AppendCssValue(QString& out, QStringView value)
{
    // The common case, a name or a number, needs no look at its structure.
    constexpr QStringView special = u"\\\"'/([<;{}";
    if (std::none_of(value.begin(), value.end(), [&](QChar c) { return special.contains(c); })) {
        out.append(value);
        return;
    }
    const std::vector<bool> plain = PlainBrackets(value);
    const qsizetype size = value.size();
    // Where a search for the end of a comment, or of a string of each
    // quote, found none: one that starts later (before it) finds none either,
    // so a long hostile text is read once.
    qsizetype noCommentEnd = size + 1;
    qsizetype noClosingQuote[2] = {0, 0};
    for (qsizetype i = 0; i < size;) {
        const char16_t c = value[i].unicode();
        switch (c) {
        case u'\\': {
            // Alone at the end it would escape the ";" after the value.
            if (i + 1 == size) {
                AppendCssEscape(out, c);
                ++i;
                continue;
            }
            const QChar next = value[i + 1];
            if (next == u'<') {
                AppendCssEscape(out, u'<');
                i += 2;
                continue;
            }
            out.append(value[i++]);
            // Before a line end it escapes nothing: the line end is read on its own.
            if (!IsCssLineEnd(next.unicode()))
                out.append(value[i++]);
            continue;
        }
        case u'"':
        case u'\'': {
            // A string ends at its quote, or broken at a line end, which would
            // take the ";" after the value into it: an unclosed quote is a
            // character of the name.
            qsizetype& unclosedUntil = noClosingQuote[c == u'"' ? 0 : 1];
            qsizetype close = -1;
            if (i >= unclosedUntil) {
                qsizetype j = i + 1;
                for (; j < size; ++j) {
                    const char16_t d = value[j].unicode();
                    if (d == u'\\') {
                        ++j;
                    } else if (d == c) {
                        close = j;
                        break;
                    } else if (IsCssLineEnd(d)) {
                        break;
                    }
                }
                if (close < 0)
                    unclosedUntil = std::min(j, size);
            }
            if (close < 0) {
                AppendCssEscape(out, c);
                ++i;
                continue;
            }
            AppendWithoutAngles(out, value.mid(i, close + 1 - i), true);
            i = close + 1;
            continue;
        }
        case u'/': {
            if (!OpensCssComment(value, i))
                break;
            const qsizetype end = i + 2 < noCommentEnd ? value.indexOf(u"*/", i + 2) : -1;
            // An unclosed comment would hide the rest of the stylesheet.
            if (end < 0) {
                noCommentEnd = std::min(noCommentEnd, i + 2);
                AppendCssEscape(out, c);
                ++i;
                continue;
            }
            AppendWithoutAngles(out, value.mid(i, end + 2 - i), false);
            i = end + 2;
            continue;
        }
        case u'(':
        case u'[':
            // Left open, it would take the rest of the stylesheet into it.
            if (!plain[std::size_t(i)]) {
                AppendCssEscape(out, c);
                ++i;
                continue;
            }
            break;
        case u'<':
        case u';':
        case u'{':
        case u'}':
            AppendCssEscape(out, c);
            ++i;
            continue;
        default:
            break;
        }
        out.append(value[i++]);
    }
}

void AddUnique(QStringList& list, const QString& item)
{
    // QString equality compares UTF-16 code units exactly.
    if (!list.contains(item, Qt::CaseSensitive))
        list.append(item);
}

bool IsTriggerSymbol(QStringView triggerText)
{
    if (triggerText.size() != 1)
        return false;
    return QStringView(u"=_@*|<>^v-+x").contains(triggerText[0]);
}

bool IsGroupedTriggerSymbol(QStringView triggerText)
{
    return triggerText == u"x" || triggerText == u"^" || triggerText == u"v";
}
