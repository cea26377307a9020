/*
 * Works out from the menu's stylesheet and markup alone where each caption of the open menu lands
 * on a screen, which captions leave it or outgrow their ring, and how far the menu must shrink to
 * fit. MeasureMenu takes the id from the first selector, gets the container's box from Container,
 * then walks the numbered rings outside in. Rule, Value and Pixels feed it by exact text matching,
 * so a change in the stylesheet's line ends, indentation or units makes values go missing, and
 * defaults or an early return take over. MenuGeometryWarnings runs this for a phone-sized screen
 * and words the result as at most one line.
 */
#include "publish/MenuGeometry.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

// Rings whose scaled spacing falls below this make MeasureMenu clear scaleKeepsTargets, which
// changes the remedy the warning names.
constexpr double minimumTarget = 24; // CSS px
constexpr int phoneWidth = 360;
constexpr int phoneHeight = 640;

// The declarations of the rule whose selector line is exactly `selector`.
std::optional<QString> Rule(const QString& css, const QString& selector)
{
    // The selector has to open the text or follow a "}" line directly, and its line has to end
    // there: "#m .circle" is found neither in "#a, #m .circle" nor in "#m .circle1". The first
    // such rule counts.
    const QString opening = selector + QStringLiteral("\r\n{\r\n");
    qsizetype at = css.startsWith(opening) ? 0 : css.indexOf(QStringLiteral("}\r\n") + opening);
    if (at < 0)
        return std::nullopt;
    at = at == 0 ? opening.size() : at + 3 + opening.size();
    // A last rule without its closing line runs to the end of the text.
    const qsizetype end = css.indexOf(u"}\r\n", at);
    return css.mid(at, end < 0 ? -1 : end - at);
}

// The value of `property` in a rule, "!important" left out.
std::optional<QString> Value(const QString& rule, const QString& property)
{
    // The indentation and the colon are part of the match, so asking for "top" does not return
    // "padding-top".
    const QString prefix = QStringLiteral("   ") + property + QStringLiteral(": ");
    for (const QString& line : rule.split(QStringLiteral("\r\n"))) {
        if (line.startsWith(prefix) && line.endsWith(u';'))
            return line.mid(prefix.size()).chopped(1).remove(QStringLiteral(" !important"));
    }
    return std::nullopt;
}

std::optional<double> Pixels(const std::optional<QString>& value)
{
    // Anchored at both ends: "50%", "calc(50% - 10px)" and a bare "0" all count as no value, and
    // the caller picks the fallback.
    static const QRegularExpression px(QStringLiteral("^(-?[0-9.]+)px$"));
    const auto match = value ? px.match(*value) : QRegularExpressionMatch();
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toDouble();
}

// The caption's text from the markup, tags removed, entities left as typed.
QString Caption(const QString& html, int item)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    // The quote after the number keeps item 1 from matching "circle10".
    const QString start = QStringLiteral("<a class=\"circle circle%1\"").arg(item);
    const qsizetype anchor = html.indexOf(start);
    const qsizetype open = anchor < 0 ? -1 : html.indexOf(u"><div>", anchor);
    const qsizetype close = open < 0 ? -1 : html.indexOf(u"</div></a>", open);
    if (close < 0)
        return QString();
    return html.mid(open + 6, close - open - 6).remove(tag).simplified();
}

// A caption's width in a common sans-serif face, in em: narrow, wide and
// capital letters apart, every other character as wide as an average one.
double EstimatedWidthEm(const QString& text)
{
    double em = 0;
    for (const QChar c : text) {
        // The narrow set is tested first, so "I" counts as narrow although it is a capital. "Home"
        // gives 0.66 + 0.53 + 0.85 + 0.53 = 2.57 em, about 41 px at a font size of 16.
        if (QStringLiteral("iljtfI.,;:!|' ").contains(c))
            em += 0.28;
        else if (QStringLiteral("mwMW@").contains(c))
            em += 0.85;
        else if (c.isUpper() || c.isDigit())
            em += 0.66;
        else
            em += 0.53;
    }
    return em;
}

struct Layout
{
    double side = 0; // the container's width and height
    double left = 0; // the open container's place on the viewport
    double top = 0;
    bool placed = false; // alignment none: on the page, which scrolls to it
};

// The open container's box, from its rules, on a viewport `width` wide.
std::optional<Layout> Container(const QString& css, const QString& id, int width)
{
    const auto rule = Rule(css, u'#' + id);
    if (!rule)
        return std::nullopt;
    Layout layout;
    const auto side = Pixels(Value(*rule, QStringLiteral("width")));
    const auto top = Pixels(Value(*rule, QStringLiteral("top")));
    if (!side || !top)
        return std::nullopt;
    layout.side = *side;
    layout.top = *top;
    // Has to be known before the shift below, which applies to this kind of menu only. A "right"
    // in pixels wins over a "left": side 300 with right -100 on a width of 360 starts at 160.
    layout.placed = Value(*rule, QStringLiteral("position")) == QStringLiteral("absolute");
    if (const auto right = Pixels(Value(*rule, QStringLiteral("right"))))
        layout.left = width - *right - layout.side;
    else if (const auto left = Pixels(Value(*rule, QStringLiteral("left"))))
        layout.left = *left;
    else // "calc(50% - Rpx)"
        layout.left = width / 2.0 - layout.side / 2;
    if (layout.placed) {
        // It keeps its closed shift when open.
        static const QRegularExpression shift(
            QStringLiteral("translate3d\\((-?[0-9.]+)px, (-?[0-9.]+)px"));
        const auto match =
            shift.match(Value(*rule, QStringLiteral("transform")).value_or(QString()));
        if (match.hasMatch()) {
            layout.left += match.captured(1).toDouble();
            layout.top += match.captured(2).toDouble();
        }
    }
    return layout;
}

} // namespace

CMenuGeometry MeasureMenu(const QString& css, const QString& html, int width, int height)
{
    CMenuGeometry geometry;
    // Without the multiline option "^" matches only at the start of the text, so the container's
    // plain "#id" rule must come first; otherwise nothing is measured.
    static const QRegularExpression idPattern(QStringLiteral("^#([^ .\r\n]+)\r\n\\{"));
    const auto idMatch = idPattern.match(css);
    if (!idMatch.hasMatch())
        return geometry;
    const QString id = idMatch.captured(1);
    auto layout = Container(css, id, width);
    const auto circle = Rule(css, u'#' + id + QStringLiteral(" .circle"));
    if (!layout || !circle)
        return geometry;
    const double fontSize = Pixels(Value(*circle, QStringLiteral("font-size"))).value_or(16);
    const double lineHeight =
        Pixels(Value(*circle, QStringLiteral("line-height"))).value_or(fontSize);
    const double padding = Pixels(Value(*circle, QStringLiteral("padding-top"))).value_or(0);
    const bool round = Value(*circle, QStringLiteral("border-radius")).has_value();
    if (layout->placed) {
        // The page moves such a menu sideways into view and scrolls to it.
        layout->left = layout->side <= width ? std::clamp(layout->left, 0.0, width - layout->side)
                                             : (width - layout->side) / 2;
        layout->top = 0;
    }
    const double cx = layout->left + layout->side / 2;
    const double cy = layout->top + layout->side / 2;

    // Distance between neighbouring rings, from the first two insets that differ: insets 0, 40, 80
    // give 40. It stays 0 for a single item.
    double band = 0;
    double previous = -1;
    double scale = 1;
    for (int item = 1;; ++item) {
        const auto ring = Rule(css, u'#' + id + QStringLiteral(" .circle%1").arg(item));
        const auto inset = ring ? Pixels(Value(*ring, QStringLiteral("top"))) : std::nullopt;
        // Items must be numbered from 1 without a gap; the first number lacking a rule or a pixel
        // inset ends the walk.
        if (!inset)
            break;
        if (previous >= 0 && band == 0)
            band = *inset - previous;
        previous = *inset;
        // The open ring's scale and turn; the caption sits at its top, turned with it.
        static const QRegularExpression pose(
            QStringLiteral("scale3d\\(([0-9.]+),.*rotate3d\\(0, 0, 1, (-?[0-9]+)deg\\)"));
        const auto open = Rule(css, u'#' + id + QStringLiteral(".open .circle%1").arg(item));
        const auto match = pose.match(
            open ? Value(*open, QStringLiteral("transform")).value_or(QString()) : QString());
        const double s = match.hasMatch() ? match.captured(1).toDouble() : 1;
        const double angle =
            match.hasMatch() ? match.captured(2).toDouble() * std::numbers::pi / 180 : 0;
        // With side 400, inset 40, padding 10 and line height 20, the radius is 160, the depth 20,
        // and the caption's middle lies 140 from the center before scaling. A turn of 90 degrees
        // puts it straight to the right.
        const double radius = layout->side / 2 - *inset;
        const double depth = padding + lineHeight / 2;
        const double along = s * (radius - depth);
        // CSS turns clockwise on a screen whose y grows downwards.
        const double x = cx + along * std::sin(angle);
        const double y = cy - along * std::cos(angle);
        const QString caption = Caption(html, item);
        const double textWidth = EstimatedWidthEm(caption) * fontSize;
        // A round ring offers the chord at the caption's depth: radius 160 and depth 20 give 2 *
        // sqrt(25600 - 19600), about 155 px. The max keeps the root defined when the depth exceeds
        // the ring's diameter. Room and text width are both unscaled here, so they compare
        // directly.
        const double room =
            round ? 2 * std::sqrt(
                            std::max(0.0, radius * radius - (radius - depth) * (radius - depth)))
                  : 2 * radius;
        if (textWidth > room + 1)
            geometry.longCaptions.append({item, caption, int(std::lround(textWidth)), int(room)});
        // Capped at the room, so an overlong caption is reported as such and does not also push
        // its item off the screen or shrink the menu further.
        const double half = s * std::min(textWidth, room) / 2;
        const double minX = x - half, maxX = x + half;
        const double minY = y - s * lineHeight / 2, maxY = y + s * lineHeight / 2;
        // Vertical overflow counts only for a menu fixed to the screen; one placed on the page can
        // be scrolled to.
        const bool rowOff = !layout->placed && (minY < 0 || maxY > height);
        if (minX < 0 || maxX > width || rowOff)
            geometry.offScreen.append(item);
        // The scale about the rings' center that brings this caption inside.
        const auto fit = [](double lo, double hi, double center, double from, double to) {
            // A center at 100 with an edge at -25 gives 100 / 125 = 0.8, which brings that edge to
            // 0. A center that is itself outside gives a negative factor, raised to 0 after the
            // loop; the 1e-6 prevents a division by zero.
            double f = 1;
            if (from < lo)
                f = std::min(f, (center - lo) / std::max(1e-6, center - from));
            if (to > hi)
                f = std::min(f, (hi - center) / std::max(1e-6, to - center));
            return f;
        };
        // The smallest factor over all items and both directions wins, since one scale serves the
        // whole menu.
        scale = std::min(scale, fit(0, width, cx, minX, maxX));
        if (!layout->placed)
            scale = std::min(scale, fit(0, height, cy, minY, maxY));
    }
    // The container itself must fit too, even when its captions do: side 450 on a width of 360
    // gives 0.8.
    if (layout->placed && layout->side > width)
        scale = std::min(scale, width / layout->side);
    geometry.fitScale = std::max(0.0, scale);
    // A band of 40 scaled by 0.6 is exactly 24 and passes; scaled by 0.5 it is 20 and fails.
    // Without a known spacing there is nothing to lose.
    geometry.scaleKeepsTargets = band <= 0 || geometry.fitScale * band >= minimumTarget;
    return geometry;
}

QStringList MenuGeometryWarnings(const QString& css, const QString& html, const QString& id,
                                 bool enhanced)
{
    const CMenuGeometry geometry = MeasureMenu(css, html, phoneWidth, phoneHeight);
    QStringList parts;
    if (!geometry.offScreen.isEmpty()) {
        QStringList items;
        for (int item : geometry.offScreen)
            items << QString::number(item);
        const QString fix =
            !enhanced ? QStringLiteral("publish without --plain to fit the menu to the screen")
            : geometry.scaleKeepsTargets
                ? QStringLiteral("the page shows the menu at %1 of its size there")
                      .arg(QString::number(geometry.fitScale, 'f', 2))
                : QStringLiteral("the page shows the items there as a list that scrolls");
        parts << QStringLiteral("%1 of the items would leave a %2x%3 screen (item %4): %5")
                     .arg(QString::number(geometry.offScreen.size()), QString::number(phoneWidth),
                          QString::number(phoneHeight), items.join(u", "), fix);
    }
    if (!geometry.longCaptions.isEmpty()) {
        QStringList captions;
        // The values go into one arg call, so a "%1" typed in a caption stays text and is not
        // replaced by a later value.
        for (const CMenuGeometry::LongCaption& c : geometry.longCaptions)
            captions << QStringLiteral("item %1 \"%2\" (about %3 px, %4 px fit)")
                            .arg(QString::number(c.item), c.caption, QString::number(c.width),
                                 QString::number(c.room));
        parts << QStringLiteral("captions longer than their ring: %1: %2")
                     .arg(captions.join(u", "),
                          enhanced ? QStringLiteral("the page shortens them visibly")
                                   : QStringLiteral("they spill over the rings beside them"));
    }
    if (parts.isEmpty())
        return {};
    // One line per menu.
    return {QStringLiteral("warning: %1: %2").arg(id, parts.join(QStringLiteral("; ")))};
}
