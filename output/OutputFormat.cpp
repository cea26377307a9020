#include "output/OutputFormat.h"

#include <algorithm>
#include <climits>
#include <cstdint>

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
