/*
 * Checks the part of the menu stylesheet that draws the trigger button, its icon bars and their
 * open state. The symbol and text tests compare the complete output of CMenuStylesheet::Generate:
 * a prefix cut from the golden file, then for symbols the bar rules and the rows' own rules. The
 * remaining tests change a few settings and pick single rules out of the sheet by selector. The
 * golden prefix fits only menus that keep the default size, colors and angles, so the tests that
 * change those do not use it.
 */
#include "StylesheetFixture.h"

#include <QFile>

namespace {

// The default stylesheet up to the bar rules: the menu section and the five
// trigger rules, which no trigger text changes.
QString CssBeforeBars()
{
    // Opened without the Text flag so that the CR LF line ends survive for the exact comparison.
    // The check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    QFile file(QStringLiteral(ORVALLE_SOURCE_DIR "/tests/output/golden/default-64x64.css"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QString css = QString::fromUtf8(file.readAll());
    return css.left(css.indexOf(u"#$ID$ .line\r\n"_s));
}

// The three numbers are the bar's length, its thickness, which is also the gap around it, and the
// space above the first bar. They are printed as given, so an icon size of −7 is expected as
// "width: -7px". The white background is the default icon color, so a test that changes the color
// cannot use this text.
QString BarRules(int width, int d, int m)
{
    const QString dd = QString::number(d);
    return u"#$ID$ .line\r\n{\r\n   width: "_s + QString::number(width) + u"px;\r\n   height: "_s +
           dd + u"px;\r\n   background: #FFFFFF;\r\n   display: block;\r\n   margin: "_s + dd +
           u"px auto;\r\n"
           u"   -webkit-transition: all 0.3s ease-in-out;\r\n"
           u"   transition: all 0.3s ease-in-out;\r\n"
           u"}\r\n"
           u"#$ID$ .line:first-child\r\n{\r\n   margin-top: "_s +
           QString::number(m) + u"px;\r\n}\r\n"_s;
}

// The three open-bar rules around their declarations (each already a full line).
QString OpenBars(const QString& bar1, const QString& bar2, const QString& bar3)
{
    // An empty argument still leaves a rule with nothing between its braces, as the middle bar of
    // "<" has.
    return u"#$ID$.open .line:nth-child(1)\r\n{\r\n"_s + bar1 + u"}\r\n"_s +
           u"#$ID$.open .line:nth-child(2)\r\n{\r\n"_s + bar2 + u"}\r\n"_s +
           u"#$ID$.open .line:nth-child(3)\r\n{\r\n"_s + bar3 + u"}\r\n"_s;
}

// Spells out the indent, semicolon and CR LF itself instead of calling CssDeclaration, so a change
// to that framing shows up as a mismatch here.
QString D(const char16_t* text)
{
    return u"   "_s + QString::fromUtf16(text) + u";\r\n"_s;
}

struct SymbolCase
{
    const char16_t* symbol;
    int iconSize;
    QString rules; // group rules and open bars
};

const QString hidden = u"   opacity: 0;\r\n"_s;
// Ends inside an open rule: the row that uses it must add the rotation and the closing brace.
const QString caretGroup = u"#$ID$ .lines\r\n{\r\n   transition: all 0.3s ease-in-out;\r\n}\r\n"
                           u"#$ID$.open .lines\r\n{\r\n"_s;

// The distances come from the icon size: d is a fifth of it, s is 2d and k is d + d / 2 in
// integers, so 6 + 3 = 9 for size 32. "@" and "*" share their margins, m + 2d = 16 + 12 = 28 and
// −4d = −24, but swap which of margin and transform waits 0.4s. Their angles, 225 and 135 or 765
// and 675, are 45 degrees either side of a half turn or two full turns, so both end in a cross.
// "^" and "v" reuse the bars of "<" and turn the whole group.
std::vector<SymbolCase> SymbolCases()
{
    // iconSize 32: d = 6, s = 12, k = 9, m = 16. iconSize 35: d = 7, s = 14, k = 10, m = 14.
    return {
        {u"=", 32,
         OpenBars(D(u"transform: translateY(12px) rotate(45deg)"), hidden,
                  D(u"transform: translateY(-12px) rotate(-45deg)"))},
        {u"_", 32,
         OpenBars(hidden + D(u"transform: translateX(-100%)"), QString(),
                  hidden + D(u"transform: translateX(+100%)"))},
        {u"@", 32,
         u"#$ID$.open .line\r\n{\r\n"
         u"   transition: margin 0.3s ease, transform 0.3s ease-in-out 0.4s;\r\n}\r\n"_s +
             OpenBars(u"   margin-top: 28px;\r\n"_s + D(u"transform: rotate(225deg)"), hidden,
                      u"   margin-top: -24px;\r\n"_s + D(u"transform: rotate(135deg)"))},
        {u"*", 32,
         u"#$ID$.open .line\r\n{\r\n"
         u"   transition: transform 0.3s ease, margin 0.3s ease-in-out 0.4s;\r\n}\r\n"_s +
             OpenBars(u"   margin-top: 28px;\r\n"_s + D(u"transform: rotate(765deg)"), hidden,
                      u"   margin-top: -24px;\r\n"_s + D(u"transform: rotate(675deg)"))},
        {u"|", 32,
         OpenBars(D(u"transform: translateX(12px) translateY(12px) rotate(90deg)"),
                  D(u"transform: rotate(90deg)"),
                  D(u"transform: translateX(-12px) translateY(-12px) rotate(90deg)"))},
        {u"<", 32,
         OpenBars(D(u"transform: translateX(-9px) translateY(6px) rotate(-45deg) scale(0.7, 1)"),
                  QString(),
                  D(u"transform: translateX(-9px) translateY(-6px) rotate(45deg) scale(0.7, 1)"))},
        {u">", 32,
         OpenBars(D(u"transform: translateX(9px) translateY(6px) rotate(45deg) scale(0.7, 1)"),
                  QString(),
                  D(u"transform: translateX(9px) translateY(-6px) rotate(-45deg) scale(0.7, 1)"))},
        {u"^", 32,
         caretGroup + D(u"transform: rotate(90deg)") + u"}\r\n"_s +
             OpenBars(
                 D(u"transform: translateX(-9px) translateY(6px) rotate(-45deg) scale(0.7, 1)"),
                 QString(),
                 D(u"transform: translateX(-9px) translateY(-6px) rotate(45deg) scale(0.7, 1)"))},
        {u"v", 32,
         caretGroup + D(u"transform: rotate(-90deg)") + u"}\r\n"_s +
             OpenBars(
                 D(u"transform: translateX(-9px) translateY(6px) rotate(-45deg) scale(0.7, 1)"),
                 QString(),
                 D(u"transform: translateX(-9px) translateY(-6px) rotate(45deg) scale(0.7, 1)"))},
        {u"-", 32,
         OpenBars(D(u"transform: translateY(12px)"), hidden, D(u"transform: translateY(-12px)"))},
        {u"+", 32,
         OpenBars(D(u"transform: translateY(12px)"), hidden,
                  D(u"transform: translateY(-12px) rotate(90deg)"))},
        {u"x", 32,
         u"#$ID$.open .lines\r\n{\r\n"
         u"   transition: all 0.3s ease-in-out;\r\n"
         u"   transition-delay: 0.6s;\r\n"
         u"   transform: rotate(45deg);\r\n}\r\n"
         u"#$ID$.open .line:nth-child(1), #$ID$.open .line:nth-child(3)\r\n{\r\n"
         u"   transition-delay: 0.3s;\r\n}\r\n"_s +
             OpenBars(D(u"transform: translateY(12px)"), u"   width: 0;\r\n"_s,
                      D(u"transform: translateY(-12px) rotate(90deg)"))},
        // d = 7: k = 7 + 3 = 10; "@" moves bar 1 by m + 2d = 28 and bar 3 by 4d = 28.
        {u"<", 35,
         OpenBars(D(u"transform: translateX(-10px) translateY(7px) rotate(-45deg) scale(0.7, 1)"),
                  QString(),
                  D(u"transform: translateX(-10px) translateY(-7px) rotate(45deg) scale(0.7, 1)"))},
        {u">", 39,
         OpenBars(D(u"transform: translateX(10px) translateY(7px) rotate(45deg) scale(0.7, 1)"),
                  QString(),
                  D(u"transform: translateX(10px) translateY(-7px) rotate(-45deg) scale(0.7, 1)"))},
        {u"@", 35,
         u"#$ID$.open .line\r\n{\r\n"
         u"   transition: margin 0.3s ease, transform 0.3s ease-in-out 0.4s;\r\n}\r\n"_s +
             OpenBars(u"   margin-top: 28px;\r\n"_s + D(u"transform: rotate(225deg)"), hidden,
                      u"   margin-top: -28px;\r\n"_s + D(u"transform: rotate(135deg)"))},
        {u"|", 35,
         OpenBars(D(u"transform: translateX(14px) translateY(14px) rotate(90deg)"),
                  D(u"transform: rotate(90deg)"),
                  D(u"transform: translateX(-14px) translateY(-14px) rotate(90deg)"))},
        // A negative icon size: d = −1, s = −2, k = −1, m = 35. The formats keep their own
        // minus signs, so the text doubles them.
        {u"=", -7,
         OpenBars(D(u"transform: translateY(-2px) rotate(45deg)"), hidden,
                  D(u"transform: translateY(--2px) rotate(-45deg)"))},
        {u"*", -7,
         u"#$ID$.open .line\r\n{\r\n"
         u"   transition: transform 0.3s ease, margin 0.3s ease-in-out 0.4s;\r\n}\r\n"_s +
             OpenBars(u"   margin-top: 33px;\r\n"_s + D(u"transform: rotate(765deg)"), hidden,
                      u"   margin-top: --4px;\r\n"_s + D(u"transform: rotate(675deg)"))},
        {u">", -7,
         OpenBars(
             D(u"transform: translateX(-1px) translateY(-1px) rotate(45deg) scale(0.7, 1)"),
             QString(),
             D(u"transform: translateX(-1px) translateY(--1px) rotate(-45deg) scale(0.7, 1)"))},
    };
}

TEST(TriggerStylesheet, SymbolBarsAndTheirOpenState)
{
    for (const SymbolCase& c : SymbolCases()) {
        auto menu = MakeMenu();
        menu.style.triggerText = QString::fromUtf16(c.symbol);
        menu.style.iconSize = c.iconSize;
        // Worked out here rather than read from CMenuMeasures, so an error there cannot hide
        // itself. Integer division cuts toward zero: −7 gives d = −1 and m = 71 / 2 = 35. The 64
        // must match the default size in MakeMenu.
        const int d = c.iconSize / 5;
        const int m = (64 - c.iconSize) / 2;
        EXPECT_EQ(CMenuStylesheet::Generate(menu),
                  CssBeforeBars() + BarRules(c.iconSize, d, m) + c.rules)
            << QString::fromUtf16(c.symbol).toStdString() << " icon " << c.iconSize;
    }
}

// These are the same texts that IsTriggerSymbol refuses in the format tests. The sheet must end
// where the bar rules would begin, even for an empty text.
TEST(TriggerStylesheet, TextTriggersEndAfterTheButtonRules)
{
    for (const QString& text : {u"X"_s, u"=="_s, QString(), u"Menu"_s, u" ="_s, u"V"_s}) {
        auto menu = MakeMenu();
        menu.style.triggerText = text;
        EXPECT_EQ(CMenuStylesheet::Generate(menu), CssBeforeBars()) << text.toStdString();
    }
}

TEST(TriggerStylesheet, OpenTriggerTurnsByStartAngleLessHalfATurn)
{
    struct Case
    {
        int startAngle;
        const char16_t* open;
        const char16_t* turned;
    };
    const Case cases[] = {
        {200, u"200", u"20"},
        {90, u"90", u"-90"},
        {0, u"0", u"-180"},
        {-45, u"-45", u"-225"},
    };
    for (const Case& c : cases) {
        auto menu = MakeMenu();
        menu.style.startAngle = c.startAngle;
        // Matches the whole selector line, so the rule for the same selector with ":hover" is not
        // counted. The count is asserted first because both entries are indexed below.
        const QStringList open =
            RulesFor(CMenuStylesheet::Generate(menu), u"#$ID$.open .circle-trigger"_s);
        ASSERT_EQ(open.size(), 2);
        EXPECT_EQ(open[0], u"#$ID$.open .circle-trigger\r\n{\r\n   transition-delay: 415ms;\r\n"
                           u"   transform: scale3d(1, 1, 1) rotate3d(0, 0, 1, "_s +
                               QString::fromUtf16(c.open) + u"deg);\r\n   opacity: 1;\r\n}\r\n"_s);
        // For equal selectors the later declaration wins in CSS, so this transform replaces the
        // one above while the delay and opacity of the first rule stay. The angle is not brought
        // back into a range: −45 gives −225. The delay of 415ms equals the default menu's 5 items
        // times its step of 83.
        EXPECT_EQ(open[1], u"#$ID$.open .circle-trigger\r\n{\r\n"
                           u"   transform: scale3d(0.9, 0.9, 0.9) rotate3d(0, 0, 1, "_s +
                               QString::fromUtf16(c.turned) + u"deg);\r\n}\r\n"_s);
    }
}

TEST(TriggerStylesheet, ButtonColors)
{
    auto menu = MakeMenu();
    menu.style.backgroundColor = 0x00010203;
    menu.style.iconColor = 0x00040506;
    menu.style.backgroundHoverColor = 0x00070809;
    menu.style.iconHoverColor = 0x000A0B0C;
    const QString css = CMenuStylesheet::Generate(menu);
    EXPECT_TRUE(RuleFor(css, u"#$ID$ .circle-trigger"_s)
                    .contains(u"   background: #030201;\r\n   color: #060504;\r\n"_s));
    const QString hover = Lines({u"{", u"   background: #090807;", u"   color: #0C0B0A;"});
    // The space after ":hover" is part of the selector line. RuleFor compares that line exactly
    // and finds nothing without it.
    EXPECT_EQ(RuleFor(css, u"#$ID$ .circle-trigger:hover "_s),
              u"#$ID$ .circle-trigger:hover \r\n"_s + hover + u"}\r\n"_s);
    EXPECT_EQ(RuleFor(css, u"#$ID$.open .circle-trigger:hover"_s),
              u"#$ID$.open .circle-trigger:hover\r\n"_s + hover +
                  u"   transition-delay: 0s;\r\n}\r\n"_s);
    // The bars take the icon color.
    EXPECT_TRUE(RuleFor(css, u"#$ID$ .line"_s).contains(u"   background: #060504;\r\n"_s));
}

TEST(TriggerStylesheet, IconWiderThanTheButtonStartsAboveIt)
{
    auto menu = MakeMenu(20, 20); // r = 10
    // The margin may go negative: (20 − 32) / 2 = −6 with the default icon size of 32.
    const QString css = CMenuStylesheet::Generate(menu);
    EXPECT_EQ(RuleFor(css, u"#$ID$ .line:first-child"_s),
              Lines({u"#$ID$ .line:first-child", u"{", u"   margin-top: -6px;", u"}"}));
}

} // namespace
