/*
 * Pins down the text and integers that stylesheet output is put together from: numbers, colors,
 * font sizes, declaration lines, escaped values, easing functions and the sizes derived from a
 * menu's settings. Several tests run a table of inputs beside their expected results and print the
 * input when a row fails. The measure tests fill in CMenuSettings first, then construct
 * CMenuMeasures from it and compare its fields. The tests share no state, so a row can be added or
 * removed on its own.
 */
#include "output/OutputFormat.h"
#include "output/Easing.h"
#include "output/MenuMeasures.h"

#include "StylesheetFixture.h"

#include <QFile>

#include <climits>

namespace {

// The sign is turned around without tidying the result: 0 gives "-0" and -3 gives "3".
TEST(OutputFormat, IntegersAndNegatedLengths)
{
    struct Case
    {
        int value;
        const char16_t* asInt;
        const char16_t* negated;
    };
    const Case cases[] = {
        {0, u"0", u"-0"},
        {121, u"121", u"-121"},
        {-3, u"-3", u"3"},
        {7, u"7", u"-7"},
        {INT_MAX, u"2147483647", u"-2147483647"},
        // Negating INT_MIN must not wrap back to a negative number.
        {INT_MIN, u"-2147483648", u"2147483648"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatInt(c.value), QString::fromUtf16(c.asInt)) << c.value;
        EXPECT_EQ(FormatNegated(c.value), QString::fromUtf16(c.negated)) << c.value;
    }
}

// The low byte is red and the third is blue, as in a Windows COLORREF, so the digits run against
// the byte order: 0x00FF8000 has red 00, green 80 and blue FF.
TEST(OutputFormat, ColorsAreRedGreenBlueIgnoringTheHighByte)
{
    EXPECT_EQ(FormatColor(0x00FF8000), u"#0080FF"_s);
    EXPECT_EQ(FormatColor(0x12000000), u"#000000"_s);
    EXPECT_EQ(FormatColor(0x00ABCDEF), u"#EFCDAB"_s);
    EXPECT_EQ(FormatColor(0xFFFFFFFF), u"#FFFFFF"_s);
}

// A size between two entries takes the next larger one: 17 gives the 24 pixels of 18 points, and
// 81 the 128 of 96. The rows past 96 fall back to 12, not to the largest entry.
TEST(OutputFormat, FontSizesFollowTheSizeList)
{
    struct Case
    {
        int points;
        const char16_t* pixels;
    };
    const Case cases[] = {
        {-7, u"8"},   {0, u"8"},   {5, u"8"},     {6, u"8"},       {7, u"9.3"},      {8, u"11"},
        {9, u"12"},   {10, u"13"}, {11, u"15"},   {12, u"16"},     {13, u"17"},      {14, u"19"},
        {15, u"20"},  {16, u"21"}, {17, u"24"},   {18, u"24"},     {20, u"27"},      {22, u"29"},
        {24, u"32"},  {26, u"35"}, {28, u"37"},   {32, u"43"},     {36, u"48"},      {40, u"53"},
        {48, u"64"},  {56, u"75"}, {64, u"85"},   {72, u"96"},     {80, u"107"},     {81, u"128"},
        {96, u"128"}, {97, u"12"}, {1000, u"12"}, {INT_MIN, u"8"}, {INT_MAX, u"12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFontSize(c.points), QString::fromUtf16(c.pixels)) << c.points;
}

// The third argument is the weight of the first color out of 255. Dividing the sum once would give
// another result: for 200 and 100 at weight 128, (25600 + 12700) / 255 is 150, not 149.
TEST(OutputFormat, BlendTruncatesEachQuotient)
{
    EXPECT_EQ(BlendColor(0x00383838, 0, 192), 0x002A2A2AU);
    EXPECT_EQ(BlendColor(0x00C09438, 0, 192), 0x00906F2AU);
    // Both quotients truncated on their own: 100·127/255 + 200·128/255 = 49 + 100.
    EXPECT_EQ(BlendColor(RGB(200, 0, 0), RGB(100, 0, 0), 128), RGB(149, 0, 0));
    EXPECT_EQ(BlendColor(0xFF123456, 0x00FFFFFF, 255), 0x00123456U);
    EXPECT_EQ(BlendColor(0x00123456, 0x00ABCDEF, 0), 0x00ABCDEFU);
    // Weights outside 0 … 255 are clamped instead of producing channels past a byte.
    EXPECT_EQ(BlendColor(0x00FFFFFF, 0x00FFFFFF, 1000), 0x00FFFFFFU);
    EXPECT_EQ(BlendColor(0x00FFFFFF, 0x00000000, -5), 0x00000000U);
}

TEST(OutputFormat, Declarations)
{
    EXPECT_EQ(CssDeclaration(u"opacity: 0"), u"   opacity: 0;\r\n"_s);
    EXPECT_EQ(CssDeclaration(u""), u"   ;\r\n"_s);
    // The minus belongs to the format and the value is put in after it, so a negative value here
    // would produce two minus signs.
    EXPECT_EQ(CssDeclarationFormat(u"transform: translateY(-%dpx)", {12}),
              u"   transform: translateY(-12px);\r\n"_s);
    EXPECT_EQ(CssDeclarationFormat(u"translateX(%dpx) translateY(%dpx)", {-9, 6}),
              u"   translateX(-9px) translateY(6px);\r\n"_s);
    // A "%" that is no "%d" and a "%d" without a value are kept as written.
    EXPECT_EQ(CssDeclarationFormat(u"translateX(-100%) %d %d%", {3}),
              u"   translateX(-100%) 3 %d%;\r\n"_s);
}

TEST(OutputFormat, AttributeValuesCannotEndTheirAttribute)
{
    const auto value = [](QStringView text) {
        QString out;
        AppendAttributeValue(out, text);
        return out;
    };
    EXPECT_EQ(value(u"./a.html?x=1&y=<b>#top"), u"./a.html?x=1&y=<b>#top"_s);
    EXPECT_EQ(value(u"\"a\"\""), u"&quot;a&quot;&quot;"_s);
    EXPECT_EQ(value(u""), QString());
}

struct CssValueCase
{
    const char* name;
    QString value;
    QString written;
};

class CssValue : public testing::TestWithParam<CssValueCase>
{
};

TEST_P(CssValue, CannotEndItsDeclaration)
{
    QString out = u"x"_s;
    AppendCssValue(out, GetParam().value);
    EXPECT_EQ(out, u"x"_s + GetParam().written);
}

// An escape is the character's hex code and a space that ends it. Without the space, the b after
// the semicolon in "a;b" would be read as one more hex digit and name a different character.
// Openers and quotes left open are escaped, while closed pairs such as those in the calc row stay.
// A bracket that holds a quote mark is escaped even when it is closed, as the style_end row shows.
INSTANTIATE_TEST_SUITE_P(
    OutputFormat, CssValue,
    testing::Values(
        // What people type stays as it is.
        CssValueCase{"name", u"Arial"_s, u"Arial"_s},
        CssValueCase{"family_list", u"\"Segoe UI\", 'Open Sans', sans-serif"_s,
                     u"\"Segoe UI\", 'Open Sans', sans-serif"_s},
        CssValueCase{"functions", u"calc(var(--s) * 2 / 3)"_s, u"calc(var(--s) * 2 / 3)"_s},
        CssValueCase{"escaped_semicolon", u"a\\;b"_s, u"a\\;b"_s},
        CssValueCase{"closed_comment", u"a/* <b> */b"_s, u"a/* \\3c b> */b"_s},
        CssValueCase{"empty", QString(), QString()},
        // The end of the element, the declaration, the block or the rule.
        CssValueCase{"style_end", u"Arial</style><script>alert('font')</script>"_s,
                     u"Arial\\3c /style>\\3c script>alert\\28 'font')\\3c /script>"_s},
        CssValueCase{"angle_in_string", u"'a</style>'"_s, u"'a\\3c /style>'"_s},
        CssValueCase{"escaped_angle", u"a\\<b '\\<'"_s, u"a\\3c b '\\3c '"_s},
        CssValueCase{"declaration_and_rule", u"a;b}c{d"_s, u"a\\3b b\\7d c\\7b d"_s},
        CssValueCase{"punctuation_in_string", u"'a;}'"_s, u"'a;}'"_s},
        // What would take the ";" after the value, or the rest of the sheet.
        CssValueCase{"lone_quote", u"Bob's Font"_s, u"Bob\\27 s Font"_s},
        CssValueCase{"quote_to_line_end", u"\"a\nb\""_s, u"\\22 a\nb\\22 "_s},
        CssValueCase{"escaped_closing_quote", u"\"a\\\""_s, u"\\22 a\\\""_s},
        CssValueCase{"open_bracket", u"f( [x"_s, u"f\\28  \\5b x"_s},
        CssValueCase{"crossed_brackets", u"(a]b)"_s, u"\\28 a]b)"_s},
        // After "url(" a quote does not start a string: the ")" inside the
        // quotes would end the address and the last quote open a string.
        CssValueCase{"quote_in_bracket", u"url(a\"b)c\")"_s, u"url\\28 a\"b)c\")"_s},
        CssValueCase{"open_comment", u"a/*b"_s, u"a\\2f *b"_s},
        CssValueCase{"backslash_at_end", u"Arial\\"_s, u"Arial\\5c "_s}),
    [](const testing::TestParamInfo<CssValueCase>& row) { return std::string(row.param.name); });

TEST(OutputFormat, AddUniqueComparesExactly)
{
    QStringList fonts{u"arial"_s};
    AddUnique(fonts, u"Arial"_s);
    EXPECT_EQ(fonts, (QStringList{u"arial"_s, u"Arial"_s}));
    AddUnique(fonts, u"Arial"_s);
    EXPECT_EQ(fonts, (QStringList{u"arial"_s, u"Arial"_s}));
    AddUnique(fonts, u"Arial "_s);
    EXPECT_EQ(fonts.size(), 3);
    QStringList empty;
    AddUnique(empty, QString());
    EXPECT_EQ(empty, QStringList{QString()});
}

TEST(OutputFormat, TriggerSymbolsAreExactSingleCharacters)
{
    // Splitting on an empty separator yields the single characters with an empty string at either
    // end. SkipEmptyParts removes those two, which are no symbols and would fail the check.
    for (const QString& symbol : QString(u"=_@*|<>^v-+x"_s).split(QString(), Qt::SkipEmptyParts))
        EXPECT_TRUE(IsTriggerSymbol(symbol)) << symbol.toStdString();
    for (const QString& text : {u"X"_s, u"=="_s, QString(), u" ="_s, u"V"_s, u"Menu"_s})
        EXPECT_FALSE(IsTriggerSymbol(text)) << text.toStdString();
    EXPECT_TRUE(IsGroupedTriggerSymbol(u"x"));
    EXPECT_TRUE(IsGroupedTriggerSymbol(u"^"));
    EXPECT_TRUE(IsGroupedTriggerSymbol(u"v"));
    EXPECT_FALSE(IsGroupedTriggerSymbol(u"<"));
    EXPECT_FALSE(IsGroupedTriggerSymbol(u"X"));
}

// golden/easing.txt: the timing function the stylesheet writes for each
// easing index, one a line in index order.
TEST(Easing, TimingFunctionPerIndex)
{
    QFile file(QStringLiteral(ORVALLE_SOURCE_DIR "/tests/output/golden/easing.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList golden = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // Stops before the loop pairs line positions with indexes. The count also catches a blank
    // golden line, which the split drops and which would shift the entries after it.
    ASSERT_EQ(golden.size(), 15);
    for (int i = 0; i < golden.size(); ++i)
        EXPECT_EQ(GetEasing(i), golden[i]) << "easing " << i;
    for (int outside : {-1, 15, INT_MIN, INT_MAX})
        EXPECT_TRUE(GetEasing(outside).isEmpty()) << outside;
}

TEST(MenuMeasures, RadiusFromTheSmallerSide)
{
    struct Case
    {
        RECT rect;
        int r;
    };
    // The radius is half the smaller side, cut toward zero: 41 by 100 gives 20. In the last row
    // the width does not fit an int, but the height of 0 is smaller and decides.
    const Case cases[] = {
        {{0, 0, 64, 64}, 32},
        {{0, 0, 64, 40}, 20},
        {{0, 0, 41, 100}, 20},
        {{5, 5, 5, 5}, 0},
        // Inverted bounds give a negative width; the smaller side still wins.
        {{100, 0, 0, 50}, -50},
        {{0, 0, 1, 1}, 0},
        {{INT_MIN, 0, INT_MAX, 0}, 0},
    };
    for (const Case& c : cases) {
        CMenuSettings settings;
        settings.rect = c.rect;
        EXPECT_EQ(CMenuMeasures(settings).r, c.r) << c.rect.left << "," << c.rect.right;
    }
}

// The expected offsets follow (items − 1.2) · r, cut toward zero: 5 items with r 32 give 3.8 · 32
// = 121.6, so 121. For 2 items and r 5 exact arithmetic would give 4. The table has 3 because the
// float nearest to 1.2 is slightly larger, which leaves the product just below 4; moving the
// calculation to double would change such rows.
TEST(MenuMeasures, EdgeOffsetGoesThroughSinglePrecision)
{
    struct Case
    {
        int items;
        int r;
        int t;
    };
    const Case cases[] = {
        {2, 5, 3},   {2, 10, 7},   {2, 20, 15}, {5, 16, 60},   {5, 32, 121},
        {1, 16, -3}, {0, 32, -38}, {0, 0, 0},   {3, 100, 180}, {2, -5, -3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EdgeOffset(c.items, c.r), c.t) << c.items << " items, r " << c.r;
    EXPECT_EQ(EdgeOffset(10000, 1 << 30), INT_MAX);
    EXPECT_EQ(EdgeOffset(10000, -(1 << 30)), INT_MIN);
}

TEST(MenuMeasures, DefaultObject)
{
    auto menu = MakeMenu();
    const CMenuMeasures m(menu);
    EXPECT_EQ(m.r, 32);
    EXPECT_EQ(m.itemCount, 5);
    EXPECT_EQ(m.R, 192);
    EXPECT_EQ(m.t, 121);
    EXPECT_EQ(m.X, 121);
    EXPECT_EQ(m.step, 83);
    EXPECT_EQ(m.d, 6);
    EXPECT_EQ(m.s, 12);
    EXPECT_EQ(m.m, 16);
    EXPECT_EQ(m.half, 16);
    EXPECT_EQ(m.lineHeight, 25);
    EXPECT_EQ(m.paddingTop, 6);
}

TEST(MenuMeasures, StepAndExtraOffset)
{
    auto menu = MakeMenu();
    menu.menuItems.SetSize(3);
    menu.style.duration = 7;
    menu.style.extraOffset = 200;
    menu.style.iconSize = -7;
    CMenuMeasures m(menu);
    EXPECT_EQ(m.step, 1);
    // The extra offset is subtracted without a floor at zero: 1.8 · 32 is cut to 57, and 57 − 200
    // gives −143.
    EXPECT_EQ(m.X, EdgeOffset(3, 32) - 200);
    // Division cuts toward zero, so an icon size of −7 gives d = −7 / 5 = −1, and s is twice that.
    // The margin m is half of what the icon leaves of the button: (64 + 7) / 2 = 35.
    EXPECT_EQ(m.d, -1);
    EXPECT_EQ(m.s, -2);
    EXPECT_EQ(m.m, 35);

    menu.menuItems.RemoveAll();
    menu.style.duration = 9999;
    EXPECT_EQ(CMenuMeasures(menu).step, 0);
}

} // namespace
