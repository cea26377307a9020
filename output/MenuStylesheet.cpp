/*
 * Builds the menu's CSS as text in a single string. Generate derives the measures once and passes
 * them to each step, so the lengths agree; Append then writes the container, the shared circle
 * rules and the item rules, and the trigger's section follows. That order matters: "#$ID$
 * .circle1" has the same specificity as "#$ID$ .circle", so an item rule overrides the shared one
 * just by coming later. Markers such as $ID$ and $LEFT$ stay in the text as they are.
 */
#include "output/MenuStylesheet.h"

#include "model/MenuSettings.h"
#include "output/Easing.h"
#include "output/MenuMeasures.h"
#include "output/OutputFormat.h"
#include "output/TriggerStylesheet.h"

#include <algorithm>
#include <cstdint>

namespace {

// The stored alignment values that are tested by name; 2 has no name here and takes the final else
// branches, like an unlisted number.
enum Alignment
{
    AlignLeft = 0,
    AlignCenter = 1,
    AlignNone = 3
};

// Fixed text of the section and of the trigger's, and per item; generous so
// that the buffer is allocated once for typical text settings.
constexpr qsizetype fixedSize = 4096;
constexpr qsizetype perItemSize = 512;
// The estimate multiplies stored texts by the items, so a small object can
// ask for gigabytes; past this the buffer grows as the text is written, and
// memory is taken only for output that really exists.
constexpr std::int64_t maxReserve = 8 * 1024 * 1024;

// Ends inside an open rotate3d call: the caller must write the angle and then "deg);" next, or the
// declaration stays incomplete.
void AppendScale3d(QString& out, const QString& scale)
{
    AppendLiteral(out, u"scale3d(");
    AppendCssValue(out, scale);
    AppendLiteral(out, u", ");
    AppendCssValue(out, scale);
    AppendLiteral(out, u", ");
    AppendCssValue(out, scale);
    AppendLiteral(out, u") rotate3d(0, 0, 1, ");
}

} // namespace

QString CMenuStylesheet::Generate(const CMenuSettings& settings)
{
    const CMenuMeasures measures(settings);
    QString out;
    // The shared rule writes the start scale three times, once per axis, and the font name once.
    const std::int64_t textSize =
        3 * (settings.style.startScale.size() + settings.style.endScale.size()) +
        settings.style.fontName.size();
    // Five items, scales "0" and "1" and the font "Arial" give 4096 + 11 + 5 × (512 + 3) = 6682
    // units. The estimate affects allocation only, so a low one costs a reallocation and never
    // cuts text off.
    const std::int64_t estimate =
        fixedSize + textSize +
        std::int64_t(measures.itemCount) * (perItemSize + 3 * settings.style.endScale.size());
    out.reserve(qsizetype(std::min(estimate, maxReserve)));
    Append(out, settings, measures);
    // The trigger anchor carries the "circle" class too. With its section last, its rules win over
    // the shared ones where specificity is equal.
    CTriggerStylesheet::Append(out, settings, measures);
    return out;
}

void CMenuStylesheet::Append(QString& out, const CMenuSettings& settings,
                             const CMenuMeasures& measures)
{
    AppendContainer(out, settings, measures);
    AppendSharedCircleRules(out, settings, measures, GetEasing(settings.style.easing));
    AppendItemRules(out, settings, measures);
}

void CMenuStylesheet::AppendContainer(QString& out, const CMenuSettings& settings,
                                      const CMenuMeasures& measures)
{
    const int alignment = settings.style.alignment;
    AppendLiteral(out, u"#$ID$\r\n{\r\n   display: block;\r\n");
    if (alignment == AlignNone)
        AppendLiteral(out, u"   position: absolute;\r\n");
    else
        AppendLiteral(out, u"   position: fixed !important;\r\n");
    AppendLiteral(out, u"   z-index: 9999;\r\n");

    // Without an alignment the position is left as markers, and no "!important" is written, unlike
    // in the fixed placements below.
    if (alignment == AlignNone) {
        AppendLiteral(out, u"   left: $LEFT$px;\r\n   top: $TOP$px;\r\n");
    } else {
        AppendLiteral(out, u"   top: ");
        // X can be negative when extraOffset exceeds the edge offset, so the sign is flipped
        // instead of a "-" being put in front: 168 gives "-168", -20 gives "20".
        AppendNegated(out, measures.X);
        AppendLiteral(out, u"px !important;\r\n");
        if (alignment == AlignLeft) {
            AppendLiteral(out, u"   left: ");
            AppendNegated(out, measures.X);
            AppendLiteral(out, u"px !important;\r\n");
        } else if (alignment == AlignCenter) {
            // R is half the container's width, so subtracting it from 50% puts the container's
            // middle on the middle of the window.
            AppendLiteral(out, u"   left: calc(50% - ");
            AppendInt(out, measures.R);
            AppendLiteral(out, u"px) !important;\r\n");
        } else {
            // Every other value, valid or not, places the menu on the right.
            AppendLiteral(out, u"   right: ");
            AppendNegated(out, measures.X);
            AppendLiteral(out, u"px !important;\r\n");
        }
    }

    // The side wraps at 32 bits like every other generated length.
    const int diameter = int(std::int32_t(std::uint32_t(measures.R) * 2u));
    AppendLiteral(out, u"   width: ");
    AppendInt(out, diameter);
    AppendLiteral(out, u"px !important;\r\n   height: ");
    AppendInt(out, diameter);
    AppendLiteral(out, u"px !important;\r\n"
                       u"   -webkit-user-select: none;\r\n"
                       u"   -moz-user-select: none;\r\n"
                       u"   -ms-user-select: none;\r\n"
                       u"   user-select: none;\r\n"
                       u"   transform: translate3d(");

    // Closed, the menu is pushed towards its corner; the none alignment moves
    // it by two button diameters instead and stays there when open.
    int vertical = measures.half;
    // This chain writes the horizontal shift only; the "-" of the vertical one is in the literal
    // after it, so the menu moves up in each case. With r = 60, half is 30: left gives "-30px,
    // -30px", center "0px, -30px", right "30px, -30px", and none "-240px, -240px".
    if (alignment == AlignLeft) {
        out.append(u'-');
        AppendInt(out, measures.half);
    } else if (alignment == AlignCenter) {
        out.append(u'0');
    } else if (alignment == AlignNone) {
        vertical = int(std::int32_t(std::uint32_t(measures.r) * 4u));
        out.append(u'-');
        AppendInt(out, vertical);
    } else {
        AppendInt(out, measures.half);
    }
    AppendLiteral(out, u"px, -");
    AppendInt(out, vertical);
    AppendLiteral(out, u"px, 0);\r\n   transition: transform 0.5s ");
    // An index outside the easing list adds nothing here; the declaration stays valid and CSS
    // falls back to its default timing, "ease".
    out.append(GetEasing(settings.style.easing));
    AppendLiteral(out, u";\r\n}\r\n");

    // Opening slides an aligned menu back to its placed position by cancelling the shift above.
    if (alignment != AlignNone)
        AppendLiteral(out, u"#$ID$.open\r\n{\r\n   transform: translate3d(0, 0, 0);\r\n}\r\n");
}

void CMenuStylesheet::AppendSharedCircleRules(QString& out, const CMenuSettings& settings,
                                              const CMenuMeasures& measures, const QString& easing)
{
    AppendLiteral(out, u"#$ID$ .circle\r\n{\r\n"
                       u"   position: absolute;\r\n"
                       u"   display: inline-block;\r\n"
                       u"   text-align: center;\r\n"
                       u"   cursor: pointer;\r\n"
                       u"   text-decoration: none;\r\n"
                       u"   color: ");
    AppendColor(out, settings.style.textColor);
    AppendLiteral(out, u";\r\n   font-family: ");
    AppendCssValue(out, settings.style.fontName);
    AppendLiteral(out, u";\r\n   font-size: ");
    // Automatic size: half the button radius.
    if (settings.style.fontSize == -1)
        AppendInt(out, measures.r / 2);
    else
        AppendFontSize(out, settings.style.fontSize);
    AppendLiteral(out, u"px;\r\n");

    // The two tests read one number: 0 is plain, 1 italic, 2 bold and 3 both. Values above 3 come
    // out bold but upright, negative ones plain.
    if (settings.style.fontStyle >= 2)
        AppendLiteral(out, u"   font-weight: bold;\r\n");
    else
        AppendLiteral(out, u"   font-weight: normal;\r\n");
    if (settings.style.fontStyle == 1 || settings.style.fontStyle == 3)
        AppendLiteral(out, u"   font-style: italic;\r\n");
    else
        AppendLiteral(out, u"   font-style: normal;\r\n");

    AppendLiteral(out, u"   line-height: ");
    AppendInt(out, measures.lineHeight);
    AppendLiteral(out, u"px;\r\n   padding-top: ");
    AppendInt(out, measures.paddingTop);
    AppendLiteral(out, u"px;\r\n");
    // R is half the side of the largest circle, and CSS scales down a radius too big for a smaller
    // box, so one value rounds all the nested circles. Other shapes keep square corners.
    if (settings.style.shape == 0) {
        AppendLiteral(out, u"   border-radius: ");
        AppendInt(out, measures.R);
        AppendLiteral(out, u"px;\r\n");
    }
    // The closed state: scaled to the start scale, invisible and, through pointer-events, not
    // clickable. The open rules further down undo each of these.
    AppendLiteral(out, u"   transform: ");
    AppendScale3d(out, settings.style.startScale);
    AppendInt(out, settings.style.startAngle);
    AppendLiteral(out, u"deg);\r\n"
                       u"   pointer-events: none;\r\n"
                       u"   opacity: 0;\r\n"
                       u"   cursor: pointer;\r\n"
                       u"   transition: transform 0.5s ");
    // The easing shapes the transform alone; opacity fades with the CSS default. This shorthand
    // also resets transition-delay to 0, so the items' own delays have to come after it.
    out.append(easing);
    AppendLiteral(out, u", opacity 0.5s;\r\n}\r\n");

    AppendLiteral(out, u"#$ID$ .circle:hover, #$ID$ .circle:focus\r\n{\r\n"
                       u"   text-decoration: none;\r\n"
                       u"   color: ");
    AppendColor(out, settings.style.textHoverColor);
    // The caption is turned by 180 degrees inside its circle, which adds to the circle's own
    // angle: with a start angle of 180 the two make a full turn and the text stands upright.
    AppendLiteral(out, u";\r\n}\r\n"
                       u"#$ID$ .circle div\r\n{\r\n"
                       u"   transform: rotate(180deg);\r\n}\r\n"
                       u"#$ID$.open .circle \r\n{\r\n"
                       u"   pointer-events: auto;\r\n"
                       u"   opacity: 1;\r\n}\r\n");
}

void CMenuStylesheet::AppendItemRules(QString& out, const CMenuSettings& settings,
                                      const CMenuMeasures& measures)
{
    // Inset and delay are accumulated, so the delays are exact multiples of
    // the truncated step; both wrap at 32 bits for absurd sizes.
    std::uint32_t inset = 0;
    // With a duration of 1000 and four items the step is 200, so the circles start at 0, 200, 400
    // and 600 ms. Unsigned sums keep the wrapping defined, which signed overflow would not be.
    std::uint32_t delay = 0;
    const int count = measures.itemCount;
    // i is the number in the class name and starts at 1, matching the markup's numbering, while
    // the item list starts at 0. An empty menu writes no item rules.
    for (int i = 1; i <= count; ++i) {
        const COLORREF color = settings.menuItems[i - 1].color;
        const int insetPx = int(std::int32_t(inset));
        const int delayMs = int(std::int32_t(delay));

        AppendLiteral(out, u"#$ID$ .circle");
        AppendInt(out, i);
        AppendLiteral(out, u"\r\n{\r\n");
        // The same inset on all four sides keeps the circles concentric: with R = 300 and r = 60
        // their sides are 600, 480, 360 and so on, the first item being the outermost.
        AppendInsetDeclarations(out, insetPx);
        AppendLiteral(out, u"   background: ");
        AppendColor(out, color);
        AppendLiteral(out, u";\r\n   transition-delay: ");
        AppendInt(out, delayMs);
        AppendLiteral(out, u"ms;\r\n}\r\n");

        AppendLiteral(out, u"#$ID$.open .circle");
        AppendInt(out, i);
        AppendLiteral(out, u"\r\n{\r\n   transition-delay: ");
        // The delay is the same as in the closed rule, so the circles leave in the order in which
        // they appear.
        AppendInt(out, delayMs);
        AppendLiteral(out, u"ms;\r\n   transform: ");
        AppendScale3d(out, settings.style.endScale);
        // The angle equals the closed one, so opening changes the scale and does not spin the
        // circle.
        AppendInt(out, settings.style.startAngle);
        AppendLiteral(out, u"deg);\r\n   opacity: 1;\r\n}\r\n");

        AppendLiteral(out, u"#$ID$.open .circle");
        AppendInt(out, i);
        AppendLiteral(out, u":hover\r\n{\r\n   background: ");
        // Blending with black at weight 192 keeps about three quarters of each channel: 200
        // becomes 200 × 192 / 255 = 150.
        AppendColor(out, BlendColor(color, 0, 192));
        // Transitions that begin while the pointer is over a circle don't wait for its delay. The
        // background isn't in the transition list, so it changes at once.
        AppendLiteral(out, u";\r\n   transition-delay: 0s;\r\n}\r\n");

        // Both sums grow after the item's rules are written, which gives the first item inset 0
        // and no delay.
        inset += std::uint32_t(measures.r);
        delay += std::uint32_t(measures.step);
    }
}
