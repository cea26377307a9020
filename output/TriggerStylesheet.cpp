/*
 * Builds the CSS for a menu's centre button by appending text to one growing string. Append is the
 * way in: button rules come first, then, if the trigger text passes the symbol check, rules for
 * the three bars, their group and each bar's open state. Sizes come from the measures, colours and
 * the start angle from the settings, and nothing is kept between calls. Output order matters,
 * since of two CSS rules of equal weight the later one wins.
 */
#include "output/TriggerStylesheet.h"

#include "model/MenuSettings.h"
#include "output/MenuMeasures.h"
#include "output/OutputFormat.h"

#include <cstdint>

namespace {

// Multiplies in 64 bits and keeps the low 32, so a large setting wraps instead of causing signed
// overflow, which is undefined in C++. For example, 65536 * 65536 gives 0.
int WrapMul(int a, int b)
{
    return int(std::int32_t(std::int64_t(a) * b));
}

// Same wrapping for sums: INT_MIN + -180 gives 2147483468.
int WrapAdd(int a, int b)
{
    return int(std::int32_t(std::int64_t(a) + b));
}

// Opacity leaves the bar in the layout, so its neighbours keep their positions and the fade can be
// animated.
void AppendHidden(QString& out)
{
    AppendLiteral(out, u"   opacity: 0;\r\n");
}

// "@" and "*": bar 1 drops onto bar 3's place and bar 3 rises onto bar 1's,
// both turning by the given angles.
void AppendCrossedBar(QString& out, int bar, const CMenuMeasures& mm, QStringView turn)
{
    // With d = 4 and m = 10, bar 1 gets 10 + 8 = 18px and bar 3 gets -16px. Bar 1 starts from m
    // because that is its closed margin. The minus for bar 3 is part of the text, so d must not be
    // negative or two signs would meet.
    if (bar == 1) {
        AppendLiteral(out, u"   margin-top: ");
        AppendInt(out, WrapAdd(mm.m, WrapMul(2, mm.d)));
    } else {
        AppendLiteral(out, u"   margin-top: -");
        AppendInt(out, WrapMul(4, mm.d));
    }
    AppendLiteral(out, u"px;\r\n");
    AppendCssDeclaration(out, turn);
}

} // namespace

void CTriggerStylesheet::Append(QString& out, const CMenuSettings& settings,
                                const CMenuMeasures& measures)
{
    AppendButtonRules(out, settings, measures);
    // A trigger text that is not a symbol needs no bars, so the button rules are the whole output.
    if (!IsTriggerSymbol(settings.style.triggerText))
        return;
    AppendBarRules(out, settings, measures);
    // Read after the check above, because index 0 is out of range for an empty text.
    const char16_t symbol = settings.style.triggerText[0].unicode();
    AppendGroupRules(out, symbol);
    AppendOpenBars(out, symbol, measures);
}

void CTriggerStylesheet::AppendButtonRules(QString& out, const CMenuSettings& settings,
                                           const CMenuMeasures& measures)
{
    // The trigger is the innermost disc: inset and delay continue the items'.
    const int inset = WrapMul(measures.itemCount, measures.r);
    // With 3 items, r = 40 and step = 50, the inset is 120, the delay 150ms and the diameter 80px.
    const int delay = WrapMul(measures.itemCount, measures.step);
    const int diameter = WrapMul(2, measures.r);

    AppendLiteral(out, u"#$ID$ .circle-trigger\r\n{\r\n");
    AppendInsetDeclarations(out, inset);
    AppendLiteral(out, u"   background: ");
    AppendColor(out, settings.style.backgroundColor);
    AppendLiteral(out, u";\r\n   color: ");
    AppendColor(out, settings.style.iconColor);
    AppendLiteral(out, u";\r\n   transition-delay: ");
    AppendInt(out, delay);
    AppendLiteral(out, u"ms;\r\n   line-height: ");
    AppendInt(out, diameter);
    AppendLiteral(out, u"px;\r\n   padding: 0;\r\n   width: ");
    AppendInt(out, diameter);
    // The important flag keeps the button visible even where a more specific normal rule sets
    // another opacity.
    AppendLiteral(out, u"px;\r\n"
                       u"   opacity: 1 !important;\r\n"
                       u"   -webkit-transform: none;\r\n"
                       u"   transform: none;\r\n"
                       u"   pointer-events: auto;\r\n"
                       u"}\r\n");

    AppendLiteral(out, u"#$ID$ .circle-trigger:hover \r\n{\r\n   background: ");
    AppendColor(out, settings.style.backgroundHoverColor);
    AppendLiteral(out, u";\r\n   color: ");
    AppendColor(out, settings.style.iconHoverColor);
    AppendLiteral(out, u";\r\n}\r\n");

    // The delay and opacity set here stay in force in the open state; the transform is replaced by
    // the last rule of this method.
    AppendLiteral(out, u"#$ID$.open .circle-trigger\r\n{\r\n   transition-delay: ");
    AppendInt(out, delay);
    AppendLiteral(out, u"ms;\r\n   transform: scale3d(1, 1, 1) rotate3d(0, 0, 1, ");
    AppendInt(out, settings.style.startAngle);
    AppendLiteral(out, u"deg);\r\n   opacity: 1;\r\n}\r\n");

    // The extra :hover makes this selector outweigh both open rules, wherever they stand. The zero
    // delay lets the hover colours react at once instead of waiting for the button's opening
    // delay.
    AppendLiteral(out, u"#$ID$.open .circle-trigger:hover\r\n{\r\n   background: ");
    AppendColor(out, settings.style.backgroundHoverColor);
    AppendLiteral(out, u";\r\n   color: ");
    AppendColor(out, settings.style.iconHoverColor);
    AppendLiteral(out, u";\r\n   transition-delay: 0s;\r\n}\r\n");

    // A second rule for the same selector: its transform is the one in force.
    AppendLiteral(out, u"#$ID$.open .circle-trigger\r\n{\r\n"
                       u"   transform: scale3d(0.9, 0.9, 0.9) rotate3d(0, 0, 1, ");
    // Half a turn back from the start angle: 30 gives -150deg.
    AppendInt(out, WrapAdd(settings.style.startAngle, -180));
    AppendLiteral(out, u"deg);\r\n}\r\n");
}

void CTriggerStylesheet::AppendBarRules(QString& out, const CMenuSettings& settings,
                                        const CMenuMeasures& measures)
{
    // Height and vertical margin are both d. Adjacent block margins collapse, so the gap is d and
    // not 2d: with d = 4, a bar starts every 8px.
    AppendLiteral(out, u"#$ID$ .line\r\n{\r\n   width: ");
    AppendInt(out, settings.style.iconSize);
    AppendLiteral(out, u"px;\r\n   height: ");
    AppendInt(out, measures.d);
    AppendLiteral(out, u"px;\r\n   background: ");
    AppendColor(out, settings.style.iconColor);
    AppendLiteral(out, u";\r\n   display: block;\r\n   margin: ");
    AppendInt(out, measures.d);
    AppendLiteral(out, u"px auto;\r\n"
                       u"   -webkit-transition: all 0.3s ease-in-out;\r\n"
                       u"   transition: all 0.3s ease-in-out;\r\n"
                       u"}\r\n");

    // The first bar's top margin places the whole stack; the extra :first-child outweighs the
    // general margin above.
    AppendLiteral(out, u"#$ID$ .line:first-child\r\n{\r\n   margin-top: ");
    AppendInt(out, measures.m);
    AppendLiteral(out, u"px;\r\n}\r\n");
}

// Writes what the bars share in the open state, mainly timing. Symbols without a case here keep
// the transition from AppendBarRules.
void CTriggerStylesheet::AppendGroupRules(QString& out, char16_t symbol)
{
    switch (symbol) {
    // Margins move first and the turn starts at 0.4s, so the bars gather before they rotate. "*"
    // swaps the two phases.
    case u'@':
        AppendLiteral(out, u"#$ID$.open .line\r\n{\r\n");
        AppendCssDeclaration(out, u"transition: margin 0.3s ease, transform 0.3s ease-in-out 0.4s");
        AppendLiteral(out, u"}\r\n");
        break;
    case u'*':
        AppendLiteral(out, u"#$ID$.open .line\r\n{\r\n");
        AppendCssDeclaration(out, u"transition: transform 0.3s ease, margin 0.3s ease-in-out 0.4s");
        AppendLiteral(out, u"}\r\n");
        break;
    case u'x':
        AppendLiteral(out, u"#$ID$.open .lines\r\n{\r\n");
        AppendCssDeclaration(out, u"transition: all 0.3s ease-in-out");
        // Must follow the transition shorthand, which would reset the delay to 0s. The phases run
        // in turn: bar 2 shrinks from 0s, bars 1 and 3 move from 0.3s, and the group turns from
        // 0.6s.
        AppendCssDeclaration(out, u"transition-delay: 0.6s");
        AppendCssDeclaration(out, u"transform: rotate(45deg)");
        AppendLiteral(out,
                      u"}\r\n"
                      u"#$ID$.open .line:nth-child(1), #$ID$.open .line:nth-child(3)\r\n{\r\n");
        AppendCssDeclaration(out, u"transition-delay: 0.3s");
        AppendLiteral(out, u"}\r\n");
        break;
    case u'^':
    case u'v':
        // The transition is set outside the open state, so the turn is animated on closing as
        // well.
        AppendLiteral(out, u"#$ID$ .lines\r\n{\r\n");
        AppendCssDeclaration(out, u"transition: all 0.3s ease-in-out");
        AppendLiteral(out, u"}\r\n#$ID$.open .lines\r\n{\r\n");
        AppendCssDeclaration(out, symbol == u'^' ? QStringView(u"transform: rotate(90deg)")
                                                 : QStringView(u"transform: rotate(-90deg)"));
        AppendLiteral(out, u"}\r\n");
        break;
    default:
        break;
    }
}

// Writes one rule per bar. In a transform list the rightmost function acts first, so a bar is
// scaled and turned about its own centre before it is shifted along the unturned axes.
void CTriggerStylesheet::AppendOpenBars(QString& out, char16_t symbol, const CMenuMeasures& mm)
{
    const int s = mm.s;
    const int d = mm.d;
    // One and a half times d with the half rounded down: d = 4 gives 6, d = 5 gives 7.
    const int k = WrapAdd(d, d / 2);
    static const char16_t* const selectors[] = {
        u"#$ID$.open .line:nth-child(1)\r\n{\r\n",
        u"#$ID$.open .line:nth-child(2)\r\n{\r\n",
        u"#$ID$.open .line:nth-child(3)\r\n{\r\n",
    };
    for (int bar = 1; bar <= 3; ++bar) {
        // nth-child counts from 1 and the array from 0.
        out.append(QStringView(selectors[bar - 1]));
        switch (symbol) {
        // Bars 1 and 3 move towards each other by s and tilt in opposite directions to form a
        // cross. The minus signs are fixed text here too, so s is expected to be non-negative.
        case u'=':
            if (bar == 1)
                AppendCssDeclarationFormat(out, u"transform: translateY(%dpx) rotate(45deg)", {s});
            else if (bar == 2)
                AppendHidden(out);
            else
                AppendCssDeclarationFormat(out, u"transform: translateY(-%dpx) rotate(-45deg)",
                                           {s});
            break;
        // These share the shift by s. "-" leaves the outer bars parallel, while "+" and "x" turn
        // bar 3 upright; the group rule then tilts the plus of "x" by 45 degrees. Bar 2 of "x"
        // shrinks to zero width instead of fading.
        case u'-':
        case u'+':
        case u'x':
            if (bar == 1)
                AppendCssDeclarationFormat(out, u"transform: translateY(%dpx)", {s});
            else if (bar == 2 && symbol == u'x')
                AppendLiteral(out, u"   width: 0;\r\n");
            else if (bar == 2)
                AppendHidden(out);
            else if (symbol == u'-')
                AppendCssDeclarationFormat(out, u"transform: translateY(-%dpx)", {s});
            else
                AppendCssDeclarationFormat(out, u"transform: translateY(-%dpx) rotate(90deg)", {s});
            break;
        case u'_':
            if (bar == 1) {
                AppendHidden(out);
                // The percentage refers to the bar's own width, so the outer bars slide out to
                // opposite sides by one full length. Bar 2 stays as it is.
                AppendCssDeclaration(out, u"transform: translateX(-100%)");
            } else if (bar == 3) {
                AppendHidden(out);
                AppendCssDeclaration(out, u"transform: translateX(+100%)");
            }
            break;
        // Each bar turns upright; the sideways shifts then set bar 1 to the right of bar 2 and bar
        // 3 to the left.
        case u'|':
            if (bar == 1)
                AppendCssDeclarationFormat(
                    out, u"transform: translateX(%dpx) translateY(%dpx) rotate(90deg)", {s, s});
            else if (bar == 2)
                AppendCssDeclaration(out, u"transform: rotate(90deg)");
            else
                AppendCssDeclarationFormat(
                    out, u"transform: translateX(-%dpx) translateY(-%dpx) rotate(90deg)", {s, s});
            break;
        case u'@':
        case u'*':
            if (bar == 2)
                AppendHidden(out);
            else if (bar == 1)
                AppendCrossedBar(out, bar, mm,
                                 symbol == u'@' ? QStringView(u"transform: rotate(225deg)")
                                                : QStringView(u"transform: rotate(765deg)"));
            else
                AppendCrossedBar(out, bar, mm,
                                 symbol == u'@' ? QStringView(u"transform: rotate(135deg)")
                                                : QStringView(u"transform: rotate(675deg)"));
            break;
        // Bar 1 becomes the upper arm and bar 3 the lower, each cut to 70% of its length. With d =
        // 4, bar 1 moves 6px left and 4px down. Bar 2 remains as the shaft.
        case u'<':
        case u'^':
        case u'v':
            // "^" and "v" draw the arrow of "<"; their group rule turns it.
            if (bar == 1)
                AppendCssDeclarationFormat(
                    out,
                    u"transform: translateX(-%dpx) translateY(%dpx) rotate(-45deg) scale(0.7, 1)",
                    {k, d});
            else if (bar == 3)
                AppendCssDeclarationFormat(
                    out,
                    u"transform: translateX(-%dpx) translateY(-%dpx) rotate(45deg) scale(0.7, 1)",
                    {k, d});
            break;
        // Mirror image of "<": the sideways shift and both angles change sign, the vertical shifts
        // do not.
        case u'>':
            if (bar == 1)
                AppendCssDeclarationFormat(
                    out,
                    u"transform: translateX(%dpx) translateY(%dpx) rotate(45deg) scale(0.7, 1)",
                    {k, d});
            else if (bar == 3)
                AppendCssDeclarationFormat(
                    out,
                    u"transform: translateX(%dpx) translateY(-%dpx) rotate(-45deg) scale(0.7, 1)",
                    {k, d});
            break;
        default:
            break;
        }
        // Closes the block opened at the top of the loop, even if the bar got no declarations.
        AppendLiteral(out, u"}\r\n");
    }
}
