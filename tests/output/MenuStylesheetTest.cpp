/*
 * Checks the complete stylesheet of a menu against a golden file and against small edits of it.
 * Tests build a menu, change a few settings, generate the text, and then either patch the golden
 * text with the expected differences or pick out single rules. The measures follow from r, half
 * the smaller side of the bounds, and n, the number of items: the container is 2(n + 1)r wide,
 * item i is inset by (i - 1)r and the trigger by nr. Delays are multiples of duration / (n + 1).
 * Divisions truncate, and the tests pin that down.
 */
#include "StylesheetFixture.h"

#include "output/OutputFormat.h"

#include <QFile>

#include <climits>
#include <vector>

namespace {

// Opened without text mode so that CR LF arrives unchanged. The checks use EXPECT because ASSERT
// needs a function that returns void; if the file cannot be opened, the result is empty and the
// caller's comparison fails as well.
QString Golden(const char* name)
{
    QFile file(QStringLiteral(ORVALLE_SOURCE_DIR "/tests/output/golden/") +
               QString::fromUtf8(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    const QByteArray bytes = file.readAll();
    // A checkout that turned CR LF into LF would make every comparison moot.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n')) << name << " lost its CR LF line ends";
    return QString::fromUtf8(bytes);
}

// The base text that other tests patch, so a deliberate change to the default output means
// updating the golden file and the fragments searched for in it.
QString DefaultCss()
{
    return Golden("default-64x64.css");
}

// The container rule with the lines that vary by alignment.
QString ContainerRule(const QString& position, const QString& placement, const QString& side,
                      const QString& translate)
{
    // position and placement are whole lines with indent and line end, while side and translate
    // are bare values. The same side serves for width and height, as the container is square.
    return u"#$ID$\r\n{\r\n   display: block;\r\n"_s + position + u"   z-index: 9999;\r\n"_s +
           placement + u"   width: "_s + side + u"px !important;\r\n   height: "_s + side +
           u"px !important;\r\n"_s
           u"   -webkit-user-select: none;\r\n"
           u"   -moz-user-select: none;\r\n"
           u"   -ms-user-select: none;\r\n"
           u"   user-select: none;\r\n"
           u"   transform: translate3d("_s +
           translate +
           u");\r\n   transition: transform 0.5s cubic-bezier(0.680, -0.550, 0.265, 1.550);\r\n}\r\n"_s;
}

const QString fixedPosition = u"   position: fixed !important;\r\n"_s;
// Opening the menu cancels the container's shift. The text must match the golden file exactly,
// because it is searched for there.
const QString openContainer = u"#$ID$.open\r\n{\r\n   transform: translate3d(0, 0, 0);\r\n}\r\n"_s;

TEST(MenuStylesheet, DefaultObjectMatchesTheGoldenFile)
{
    auto menu = MakeMenu();
    EXPECT_EQ(CMenuStylesheet::Generate(menu), DefaultCss());
    // Equal settings give equal text, and nothing is left behind between calls.
    EXPECT_EQ(CMenuStylesheet::Generate(menu), CMenuStylesheet::Generate(menu));
}

TEST(MenuStylesheet, ContainerPerAlignment)
{
    struct Case
    {
        int alignment;
        QString position;
        QString placement;
        QString translate;
    };
    const QString right = u"   top: -121px !important;\r\n   right: -121px !important;\r\n"_s;
    const Case cases[] = {
        {0, fixedPosition, u"   top: -121px !important;\r\n   left: -121px !important;\r\n"_s,
         u"-16px, -16px, 0"_s},
        {1, fixedPosition,
         u"   top: -121px !important;\r\n   left: calc(50% - 192px) !important;\r\n"_s,
         u"0px, -16px, 0"_s},
        {2, fixedPosition, right, u"16px, -16px, 0"_s},
        {3, u"   position: absolute;\r\n"_s, u"   left: $LEFT$px;\r\n   top: $TOP$px;\r\n"_s,
         u"-128px, -128px, 0"_s},
        // Anything that is no known alignment lays out as right.
        {7, fixedPosition, right, u"16px, -16px, 0"_s},
        {-1, fixedPosition, right, u"16px, -16px, 0"_s},
        {INT_MIN, fixedPosition, right, u"16px, -16px, 0"_s},
    };
    // This is the container rule as the golden file has it, with right alignment. For 5 items and
    // r = 32 the side is 2 × 6 × 32 = 384.
    const QString defaultContainer =
        ContainerRule(fixedPosition, right, u"384"_s, u"16px, -16px, 0"_s);
    for (const Case& c : cases) {
        auto menu = MakeMenu();
        menu.style.alignment = c.alignment;
        QString expected = Replaced(DefaultCss(), defaultContainer,
                                    ContainerRule(c.position, c.placement, u"384"_s, c.translate));
        // Without an alignment the menu keeps its shift when open: no open rule.
        if (c.alignment == 3)
            expected = Replaced(expected, openContainer, QString());
        EXPECT_EQ(CMenuStylesheet::Generate(menu), expected) << "alignment " << c.alignment;
    }
}

// The offset is (n + 1 - 2.2)r cut to a whole number, less the extra offset. A result of zero or
// more gets a minus sign in front, and one below zero is written without its sign. For 64 pixels
// and 5 items, 3.8 × 32 = 121.6 becomes 121; an extra offset of 200 then gives -79, written as 79.
// Cutting after the subtraction would give 78 instead.
TEST(MenuStylesheet, NegativeOffsetsAreWrittenWithoutSign)
{
    struct Case
    {
        int width;
        int items;
        int extraOffset;
        const char16_t* top;
    };
    const Case cases[] = {
        {64, 5, 0, u"-121"},
        {64, 5, 21, u"-100"},
        {64, 5, 121, u"-0"},
        {64, 5, 200, u"79"},
        {64, 5, -9, u"-130"},
        {64, 0, 0, u"38"},
        {32, 1, 0, u"3"},
        // The float detour: exactly 8 and 89.99…, written 7 and 90.
        {20, 2, 0, u"-7"},
        {100, 3, 0, u"-90"},
    };
    for (const Case& c : cases) {
        auto menu = MakeMenu(c.width, c.width);
        menu.menuItems.SetSize(c.items);
        menu.style.extraOffset = c.extraOffset;
        // Left and right alignment use one offset for both the top and the side, so a single
        // expected value covers both.
        for (int alignment : {0, 2}) {
            menu.style.alignment = alignment;
            const QString offset = QString::fromUtf16(c.top) + u"px !important;\r\n"_s;
            const QString placement = u"   top: "_s + offset +
                                      (alignment == 0 ? u"   left: "_s : u"   right: "_s) + offset;
            EXPECT_TRUE(RuleFor(CMenuStylesheet::Generate(menu), u"#$ID$"_s).contains(placement))
                << c.items << " items, extra offset " << c.extraOffset;
        }
    }
}

TEST(MenuStylesheet, WithoutItemsOnlyTheSharedRulesAndTheTrigger)
{
    auto menu = MakeMenu();
    menu.menuItems.RemoveAll();
    const QString golden = DefaultCss();
    // Cuts out everything from the first item's rule up to the trigger's. The line end in each
    // search text makes it match a whole selector line, so ".circle1" cannot match a longer name.
    QString expected = golden.left(golden.indexOf(u"#$ID$ .circle1\r\n"_s)) +
                       golden.mid(golden.indexOf(u"#$ID$ .circle-trigger\r\n"_s));
    // With n = 0 and r = 32 the offset is -1.2 × 32 = -38.4, cut to -38 and written as 38. The
    // side shrinks to 2 × 32 = 64 and the radius to 32, while the trigger's inset and delay, both
    // multiplied by n, become 0.
    expected = Replaced(expected, u"-121px"_s, u"38px"_s, 2);
    expected = Replaced(expected, u"384px"_s, u"64px"_s, 2);
    expected = Replaced(expected, u"border-radius: 192px"_s, u"border-radius: 32px"_s);
    expected = Replaced(expected, u": 160px;"_s, u": 0px;"_s, 4);
    expected = Replaced(expected, u"415ms"_s, u"0ms"_s, 2);
    EXPECT_EQ(CMenuStylesheet::Generate(menu), expected);
}

TEST(MenuStylesheet, OneItem)
{
    auto menu = MakeMenu(32, 32);
    menu.menuItems.SetSize(1);
    // The lowest byte of a color is red, so 0x00102030 is written as #302010. On hover each
    // channel drops to three quarters: 0x30, 0x20 and 0x10 become 0x24, 0x18 and 0x0C.
    menu.menuItems[0].color = 0x00102030;
    const QString css = CMenuStylesheet::Generate(menu);
    // Here r = 16 and n = 1, so the side is 2 × 2 × 16 = 64 and the offset is -0.2 × 16 = -3.2,
    // cut to -3 and written as 3.
    EXPECT_EQ(RuleFor(css, u"#$ID$"_s),
              ContainerRule(fixedPosition,
                            u"   top: 3px !important;\r\n   right: 3px !important;\r\n"_s, u"64"_s,
                            u"8px, -8px, 0"_s));
    EXPECT_EQ(RuleFor(css, u"#$ID$ .circle1"_s),
              Lines({u"#$ID$ .circle1", u"{", u"   top: 0px;", u"   left: 0px;", u"   right: 0px;",
                     u"   bottom: 0px;", u"   background: #302010;", u"   transition-delay: 0ms;",
                     u"}"}));
    EXPECT_EQ(RuleFor(css, u"#$ID$.open .circle1:hover"_s),
              Lines({u"#$ID$.open .circle1:hover", u"{", u"   background: #24180C;",
                     u"   transition-delay: 0s;", u"}"}));
    EXPECT_TRUE(RulesFor(css, u"#$ID$ .circle2"_s).isEmpty());
    const QString trigger = RuleFor(css, u"#$ID$ .circle-trigger"_s);
    EXPECT_TRUE(trigger.contains(u"   top: 16px;\r\n   left: 16px;\r\n   right: 16px;\r\n"
                                 u"   bottom: 16px;\r\n"_s));
    // The step is 500 / 2 = 250: the only item starts at 0 and the trigger one step later.
    EXPECT_TRUE(trigger.contains(u"   transition-delay: 250ms;\r\n   line-height: 32px;\r\n"_s));
}

// Style values 1 and 3 give italic, and 2, 3 and 4 give bold; -1 gives neither. Sizes come out
// converted, with 12 as 16px and 7 as 9.3px, and sizes outside the list still produce a number.
TEST(MenuStylesheet, FontSizeAndStyle)
{
    struct Case
    {
        int fontSize;
        int fontStyle;
        const char16_t* size;
        const char16_t* weight;
        const char16_t* style;
    };
    const Case cases[] = {
        {12, 0, u"16", u"normal", u"normal"},
        {-1, 1, u"16", u"normal", u"italic"},
        {-1, 2, u"16", u"bold", u"normal"},
        {-1, 3, u"16", u"bold", u"italic"},
        {7, 4, u"9.3", u"bold", u"normal"},
        {-1, -1, u"16", u"normal", u"normal"},
        {1000, 0, u"12", u"normal", u"normal"},
        {0, 0, u"8", u"normal", u"normal"},
        // Only -1 means automatic; other negative sizes use the size list.
        {-2, 0, u"8", u"normal", u"normal"},
    };
    const QString defaultFont =
        u"   font-size: 16px;\r\n   font-weight: normal;\r\n   font-style: normal;\r\n"_s;
    for (const Case& c : cases) {
        auto menu = MakeMenu();
        menu.style.fontSize = c.fontSize;
        menu.style.fontStyle = c.fontStyle;
        const QString font = u"   font-size: "_s + QString::fromUtf16(c.size) +
                             u"px;\r\n   font-weight: "_s + QString::fromUtf16(c.weight) +
                             u";\r\n   font-style: "_s + QString::fromUtf16(c.style) + u";\r\n"_s;
        EXPECT_EQ(CMenuStylesheet::Generate(menu), Replaced(DefaultCss(), defaultFont, font))
            << c.fontSize << "/" << c.fontStyle;
    }
}

// The smaller side counts: 41 / 2 is cut to r = 20, which gives a 10px font. The border radius is
// (5 + 1) × 20 = 120.
TEST(MenuStylesheet, AutomaticFontSizeIsHalfTheRadius)
{
    auto menu = MakeMenu(100, 41);
    const QString circle = RuleFor(CMenuStylesheet::Generate(menu), u"#$ID$ .circle"_s);
    EXPECT_TRUE(circle.contains(u"   font-size: 10px;\r\n"_s));
    EXPECT_TRUE(circle.contains(u"   line-height: 16px;\r\n   padding-top: 4px;\r\n"
                                u"   border-radius: 120px;\r\n"_s));
}

TEST(MenuStylesheet, SquareShapeDropsOnlyTheBorderRadius)
{
    // Each of these values, even the negative one, must give square corners and leave the
    // remaining text alone.
    for (int shape : {1, 2, -1}) {
        auto menu = MakeMenu();
        menu.style.shape = shape;
        EXPECT_EQ(CMenuStylesheet::Generate(menu),
                  Replaced(DefaultCss(), u"   border-radius: 192px;\r\n"_s, QString()))
            << "shape " << shape;
    }
}

// Names and numbers go in as typed; only what could end the declaration is
// written as an escape (OutputFormat's table has the cases).
TEST(MenuStylesheet, TextSettingsKeepTheirDeclarations)
{
    auto menu = MakeMenu();
    menu.style.endScale = u"1.2"_s;
    // A semicolon would end the declaration, so it is written as a hexadecimal escape. The blank
    // after the escape is needed: the next letter, b, is itself a hexadecimal digit and would
    // otherwise be read as part of the code.
    menu.style.startScale = u"a;b"_s;
    menu.style.fontName = u"'Open Sans', serif"_s;
    QString expected =
        Replaced(DefaultCss(), u"scale3d(1.0, 1.0, 1.0)"_s, u"scale3d(1.2, 1.2, 1.2)"_s, 5);
    expected =
        Replaced(expected, u"scale3d(0.5, 0.5, 0.5)"_s, u"scale3d(a\\3b b, a\\3b b, a\\3b b)"_s);
    expected = Replaced(expected, u"font-family: Arial;"_s, u"font-family: 'Open Sans', serif;"_s);
    EXPECT_EQ(CMenuStylesheet::Generate(menu), expected);

    // The less-than signs and the opening parenthesis are escaped, while the closing parenthesis,
    // the greater-than signs and the paired quotes stay. Including the following font-size line in
    // the search shows that the font declaration ends where it should.
    menu.style.fontName = u"Arial</style><script>alert('font')</script>"_s;
    EXPECT_TRUE(CMenuStylesheet::Generate(menu).contains(
        u"   font-family: Arial\\3c /style>\\3c script>alert\\28 'font')\\3c /script>;\r\n"
        u"   font-size: "_s));
}

// An unknown easing contributes empty text, but the blank written before it remains. It occurs
// once at the end of a transition and once in the middle of a list, so both places are patched.
TEST(MenuStylesheet, UnknownEasingLeavesTheBlankBeforeThePunctuation)
{
    for (int easing : {15, -1}) {
        auto menu = MakeMenu();
        menu.style.easing = easing;
        const QString bezier = u"cubic-bezier(0.680, -0.550, 0.265, 1.550)"_s;
        QString expected =
            Replaced(DefaultCss(), u"0.5s "_s + bezier + u";\r\n"_s, u"0.5s ;\r\n"_s);
        expected = Replaced(expected, u"0.5s "_s + bezier + u", opacity"_s, u"0.5s , opacity"_s);
        EXPECT_EQ(CMenuStylesheet::Generate(menu), expected) << "easing " << easing;
    }
}

TEST(MenuStylesheet, ColorsOfItemsAndText)
{
    auto menu = MakeMenu();
    // No item color is patched in the expected text, so this item must print just as in the golden
    // file despite its high byte.
    menu.menuItems[0].color = 0xFFC0C0C0; // high byte is not part of the color
    menu.style.textColor = 0x00112233;
    menu.style.textHoverColor = 0x00445566;
    // The search text includes the start of the font-family line because the trigger has a white
    // color line too, and that one must not change.
    QString expected = Replaced(DefaultCss(), u"   color: #FFFFFF;\r\n   font-family"_s,
                                u"   color: #332211;\r\n   font-family"_s);
    expected = Replaced(expected, u"   color: #000000;\r\n"_s, u"   color: #665544;\r\n"_s);
    EXPECT_EQ(CMenuStylesheet::Generate(menu), expected);
}

TEST(MenuStylesheet, DelaysAreMultiplesOfTheTruncatedStep)
{
    struct Case
    {
        int duration;
        int items;
        std::vector<int> delays; // items, then the trigger
    };
    // The step is cut before it is multiplied, so the error grows with the index: 500 / 6 = 83
    // puts the trigger at 5 × 83 = 415, not 416. A negative duration is cut toward zero in the
    // same way, and -500 / 4 gives steps of -125.
    const Case cases[] = {
        {500, 5, {0, 83, 166, 249, 332, 415}}, {7, 3, {0, 1, 2, 3}}, {0, 4, {0, 0, 0, 0, 0}},
        {-500, 3, {0, -125, -250, -375}},      {9999, 1, {0, 4999}},
    };
    for (const Case& c : cases) {
        auto menu = MakeMenu();
        menu.menuItems.SetSize(c.items);
        menu.style.duration = c.duration;
        const QString css = CMenuStylesheet::Generate(menu);
        // Items are numbered from 1 in the selectors but from 0 in the table. The same delay is
        // expected in the closed and the open rule.
        for (int i = 1; i <= c.items; ++i) {
            const QString delay =
                u"   transition-delay: "_s + FormatInt(c.delays[i - 1]) + u"ms;\r\n"_s;
            const QString n = FormatInt(i);
            EXPECT_TRUE(RuleFor(css, u"#$ID$ .circle"_s + n).contains(delay))
                << c.duration << "/" << i;
            EXPECT_TRUE(RuleFor(css, u"#$ID$.open .circle"_s + n).contains(delay))
                << c.duration << "/" << i;
        }
        const QString trigger =
            u"   transition-delay: "_s + FormatInt(c.delays.back()) + u"ms;\r\n"_s;
        EXPECT_TRUE(RuleFor(css, u"#$ID$ .circle-trigger"_s).contains(trigger)) << c.duration;
        // value(0) gives an empty string if no such rule exists, so the check fails instead of
        // reading past the list.
        EXPECT_TRUE(RulesFor(css, u"#$ID$.open .circle-trigger"_s).value(0).contains(trigger))
            << c.duration;
    }
}

TEST(MenuStylesheet, TenThousandItems)
{
    auto menu = MakeMenu();
    menu.menuItems.SetSize(10000);
    menu.menuItems[9999].color = 0x00010203;
    menu.style.duration = 99999;
    const QString css = CMenuStylesheet::Generate(menu);
    // step = 99999 / 10001 = 9; the last item starts 9999 steps after the first.
    EXPECT_EQ(RuleFor(css, u"#$ID$ .circle10000"_s),
              Lines({u"#$ID$ .circle10000", u"{", u"   top: 319968px;", u"   left: 319968px;",
                     u"   right: 319968px;", u"   bottom: 319968px;", u"   background: #030201;",
                     u"   transition-delay: 89991ms;", u"}"}));
    EXPECT_EQ(RuleFor(css, u"#$ID$.open .circle10000"_s),
              Lines({u"#$ID$.open .circle10000", u"{", u"   transition-delay: 89991ms;",
                     u"   transform: scale3d(1.0, 1.0, 1.0) rotate3d(0, 0, 1, 200deg);",
                     u"   opacity: 1;", u"}"}));
    // The trigger sits one place beyond the last item, at 10000 × 32 = 320000 pixels and 10000 × 9
    // = 90000 ms.
    EXPECT_TRUE(RuleFor(css, u"#$ID$ .circle-trigger"_s)
                    .contains(u"   bottom: 320000px;\r\n   background: #424242;\r\n"
                              u"   color: #FFFFFF;\r\n   transition-delay: 90000ms;\r\n"_s));
    // The width is 2 × 10001 × 32 = 640064.
    EXPECT_TRUE(RuleFor(css, u"#$ID$"_s).contains(u"   width: 640064px !important;\r\n"_s));
    // Items past the first five keep the new item's red, darkened on hover.
    EXPECT_EQ(css.count(u"   background: #C00000;\r\n"_s), 9994);
    // Channels are cut to whole numbers when darkened: 3, 2 and 1 become 2, 1 and 0.
    EXPECT_EQ(RuleFor(css, u"#$ID$.open .circle10000:hover"_s),
              Lines({u"#$ID$.open .circle10000:hover", u"{", u"   background: #020100;",
                     u"   transition-delay: 0s;", u"}"}));
}

TEST(MenuStylesheet, EmptyBoundsGiveZeroMeasures)
{
    CMenuSettings menu = NewMenuSettings(); // never moved: all bounds 0
    const QString css = CMenuStylesheet::Generate(menu);
    // With r = 0 each product is 0. The signs placed in front of the offsets and the vertical
    // shift are still written, hence "-0px".
    EXPECT_EQ(RuleFor(css, u"#$ID$"_s),
              ContainerRule(fixedPosition,
                            u"   top: -0px !important;\r\n   right: -0px !important;\r\n"_s, u"0"_s,
                            u"0px, -0px, 0"_s));
    const QString circle = RuleFor(css, u"#$ID$ .circle"_s);
    EXPECT_TRUE(circle.contains(u"   font-size: 0px;\r\n"_s));
    EXPECT_TRUE(circle.contains(u"   line-height: 0px;\r\n   padding-top: 0px;\r\n"
                                u"   border-radius: 0px;\r\n"_s));
    EXPECT_TRUE(RuleFor(css, u"#$ID$ .circle5"_s).contains(u"   top: 0px;\r\n"_s));
    EXPECT_TRUE(RuleFor(css, u"#$ID$ .circle-trigger"_s)
                    .contains(u"   line-height: 0px;\r\n   padding: 0;\r\n   width: 0px;\r\n"_s));
    // The first bar's margin does not shrink to zero with the bounds.
    EXPECT_EQ(RuleFor(css, u"#$ID$ .line:first-child"_s),
              Lines({u"#$ID$ .line:first-child", u"{", u"   margin-top: -16px;", u"}"}));
}

TEST(MenuStylesheet, InvertedBoundsGiveNegativeMeasures)
{
    auto menu = MakeMenu();
    // The negative width is the smaller side, so r comes from it and not from the height. Every
    // multiple of r turns negative too: the side is 2 × 6 × -50 = -600 and the third item's inset
    // is 2 × -50 = -100.
    const RECT inverted{100, 0, 0, 50}; // width −100, height 50: r = −50
    menu.rect = inverted;
    const QString css = CMenuStylesheet::Generate(menu);
    // t = (6 − 2.2) × −50 = −190: the offsets are written without a sign.
    EXPECT_EQ(RuleFor(css, u"#$ID$"_s),
              ContainerRule(fixedPosition,
                            u"   top: 190px !important;\r\n   right: 190px !important;\r\n"_s,
                            u"-600"_s, u"-25px, --25px, 0"_s));
    EXPECT_TRUE(RuleFor(css, u"#$ID$ .circle"_s)
                    .contains(u"   font-size: -25px;\r\n   font-weight: normal;\r\n"
                              u"   font-style: normal;\r\n   line-height: -40px;\r\n"
                              u"   padding-top: -10px;\r\n   border-radius: -300px;\r\n"_s));
    EXPECT_TRUE(RuleFor(css, u"#$ID$ .circle3"_s).contains(u"   top: -100px;\r\n"_s));
    EXPECT_TRUE(RuleFor(css, u"#$ID$ .circle-trigger"_s)
                    .contains(u"   top: -250px;\r\n   left: -250px;\r\n"_s));
}

TEST(MenuStylesheet, HugeBoundsWrapWithoutFailing)
{
    auto menu = MakeMenu();
    // The width wraps as well, to -1, so the height of -3 is the smaller side. Halving cuts toward
    // zero: -3 / 2 gives r = -1, and half of that gives the shift of 0.
    const RECT huge{INT_MIN, INT_MIN, INT_MAX, INT_MAX - 2}; // height 2^32 − 3 wraps to −3
    menu.rect = huge;
    menu.menuItems.SetSize(3);
    const QString css = CMenuStylesheet::Generate(menu);
    // side −3, r = −1, R = −4, t = (4 − 2.2) × −1 = −1.
    EXPECT_EQ(RuleFor(css, u"#$ID$"_s),
              ContainerRule(fixedPosition,
                            u"   top: 1px !important;\r\n   right: 1px !important;\r\n"_s, u"-8"_s,
                            u"0px, -0px, 0"_s));
}

} // namespace
