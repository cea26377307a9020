#include "publish/MenuContrast.h"

#include <QHash>
#include <QStringView>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

double Channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(QRgb color)
{
    return 0.2126 * Channel(qRed(color)) + 0.7152 * Channel(qGreen(color)) +
           0.0722 * Channel(qBlue(color));
}

// The rules of the circles as the module writes rules, one after the other:
// the selector line, "{", declarations, "}". Read in one pass into a map
// from each circle's selector ("#$ID$ .circle", then ".circle1" on) to its
// declarations, kept by item number; the first rule of a selector counts.
struct CircleRules
{
    std::optional<QStringView> shared;
    QHash<qsizetype, QStringView> items;
    // The hovered state: the caption's rule and each item's open-menu rule.
    std::optional<QStringView> hoverShared;
    QHash<qsizetype, QStringView> hoverItems;
};

// An item's number as the module writes it: digits, no leading zero; 0 when
// `number` is none.
qsizetype ItemNumber(QStringView number)
{
    bool digits = !number.isEmpty() && number.size() <= 9 && number[0] != u'0';
    for (const QChar c : number)
        digits = digits && c >= u'0' && c <= u'9';
    return digits ? qsizetype(number.toLongLong()) : 0;
}

CircleRules ReadCircleRules(const QString& css)
{
    static const QString opening = QStringLiteral("\r\n{\r\n");
    static const QString closing = QStringLiteral("}\r\n");
    static const QString circle = QStringLiteral("#$ID$ .circle");
    static const QString hoverSuffix = QStringLiteral(":hover, #$ID$ .circle:focus");
    static const QString openCircle = QStringLiteral("#$ID$.open .circle");
    CircleRules rules;
    const QStringView text(css);
    qsizetype at = 0;
    while (at < text.size()) {
        // A search for one character is the fast one; the rest is checked.
        qsizetype open = at;
        for (;;) {
            const qsizetype brace = text.indexOf(u'{', open);
            open = brace < 2 ? -1 : brace - 2;
            if (open < 0 || text.sliced(open).startsWith(opening))
                break;
            open = brace + 1;
        }
        if (open < at)
            break;
        const qsizetype begin = open + opening.size();
        const qsizetype end = text.indexOf(closing, begin);
        const QStringView body = text.sliced(begin, (end < 0 ? text.size() : end) - begin);
        const QStringView selector = text.sliced(at, open - at);
        if (selector.startsWith(circle)) {
            const QStringView number = selector.sliced(circle.size());
            if (number.isEmpty()) {
                if (!rules.shared)
                    rules.shared = body;
            } else if (number == hoverSuffix) {
                if (!rules.hoverShared)
                    rules.hoverShared = body;
            } else if (const qsizetype item = ItemNumber(number);
                       item > 0 && !rules.items.contains(item)) {
                rules.items.insert(item, body);
            }
        } else if (selector.startsWith(openCircle) && selector.endsWith(u":hover")) {
            const qsizetype item = ItemNumber(selector.sliced(openCircle.size()).chopped(6));
            if (item > 0 && !rules.hoverItems.contains(item))
                rules.hoverItems.insert(item, body);
        }
        if (end < 0)
            break;
        at = end + closing.size();
    }
    return rules;
}

std::optional<QRgb> ColorDeclaration(QStringView body, const QString& property)
{
    const QString prefix = QStringLiteral("   ") + property + QStringLiteral(": ");
    // The first line that starts with the prefix and ends with ";".
    for (qsizetype at = body.indexOf(prefix); at >= 0; at = body.indexOf(prefix, at + 1)) {
        if (at > 0 && !body.first(at).endsWith(u"\r\n"))
            continue;
        const qsizetype lineEnd = body.indexOf(u"\r\n", at);
        const QStringView line = body.sliced(at, (lineEnd < 0 ? body.size() : lineEnd) - at);
        if (!line.endsWith(u';'))
            continue;
        const QStringView value = line.sliced(prefix.size()).chopped(1);
        const auto hex = [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        };
        if (value.size() != 7 || value[0] != u'#' ||
            !std::all_of(value.begin() + 1, value.end(), hex))
            return std::nullopt;
        return QRgb(0xFF000000u | value.sliced(1).toUInt(nullptr, 16));
    }
    return std::nullopt;
}

// The text with every "<...>" taken out; a "<" without a ">" after it stays.
QString WithoutTags(QStringView text)
{
    QString result;
    result.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf(u'<', at);
        const qsizetype close = open < 0 ? -1 : text.indexOf(u'>', open);
        if (close < 0) {
            result.append(text.sliced(at));
            break;
        }
        result.append(text.sliced(at, open - at));
        at = close + 1;
    }
    return result;
}

// The caption of every item: the text of the anchor's first element, up to
// the end of its anchor line. Captions are inserted as typed, so this is a
// best reading for naming the item, never a parse the warning depends on.
// One pass: each anchor's caption ends where the next anchor starts.
std::vector<QString> Captions(const QString& html, int items)
{
    static const QString start = QStringLiteral("<a class=\"circle circle");
    static const QString afterNumber = QStringLiteral("\" href=\"");
    static const QString close = QStringLiteral("</div></a>\r\n");
    std::vector<QString> captions(size_t(items) + 1);
    std::vector<bool> found(size_t(items) + 1);
    const QStringView text(html);
    qsizetype anchor = text.indexOf(start);
    while (anchor >= 0) {
        const qsizetype next = text.indexOf(start, anchor + start.size());
        qsizetype digits = anchor + start.size();
        while (digits < text.size() && text[digits].isDigit() && text[digits].unicode() < 0x80)
            ++digits;
        bool ok = false;
        const int item =
            text.sliced(anchor + start.size(), digits - anchor - start.size()).toInt(&ok);
        if (ok && item >= 1 && item <= items && !found[size_t(item)] &&
            text.sliced(digits).startsWith(afterNumber)) {
            found[size_t(item)] = true;
            const qsizetype limit = next < 0 ? text.size() : next;
            const qsizetype open = text.first(limit).indexOf(u"><div>", digits);
            QString caption;
            if (open >= 0 && next >= 0 && text.first(next).endsWith(close) &&
                next - close.size() >= open + 6)
                caption =
                    WithoutTags(text.sliced(open + 6, next - close.size() - open - 6)).simplified();
            captions[size_t(item)] = std::move(caption);
        }
        anchor = next;
    }
    return captions;
}

QString ColorName(QRgb color)
{
    return QStringLiteral("#%1").arg(uint(color & 0xFFFFFFu), 6, 16, QChar(u'0')).toUpper();
}

} // namespace

double ContrastRatio(QRgb first, QRgb second)
{
    const double a = Luminance(first);
    const double b = Luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

namespace {

// The items whose ring, read from `rings` (an item without a rule or a
// background there is left out), carries the caption color of `shared` below
// the minimum; item numbers run while `rules.items` has them.
QList<CCaptionContrast> BelowMinimum(const CircleRules& rules,
                                     const std::optional<QStringView>& shared,
                                     const QHash<qsizetype, QStringView>& rings,
                                     const QString& html)
{
    QList<CCaptionContrast> result;
    const auto text = shared ? ColorDeclaration(*shared, QStringLiteral("color")) : std::nullopt;
    if (!text)
        return result;
    std::optional<std::vector<QString>> captions; // read only when a caption is named
    for (int item = 1; rules.items.contains(item); ++item) {
        const auto rule = rings.constFind(item);
        const auto ring = rule == rings.cend()
                              ? std::nullopt
                              : ColorDeclaration(*rule, QStringLiteral("background"));
        if (!ring)
            continue;
        const double ratio = ContrastRatio(*text, *ring);
        if (ratio < minimumCaptionContrast) {
            if (!captions)
                captions = Captions(html, int(rules.items.size()));
            result.append({item, (*captions)[size_t(item)], *text, *ring, ratio, {}});
        }
    }
    return result;
}

} // namespace

QList<CCaptionContrast> LowContrastCaptions(const QString& css, const QString& html)
{
    const CircleRules rules = ReadCircleRules(css);
    return BelowMinimum(rules, rules.shared, rules.items, html);
}

QList<CCaptionContrast> LowContrastHoverCaptions(const QString& css, const QString& html)
{
    const CircleRules rules = ReadCircleRules(css);
    return BelowMinimum(rules, rules.hoverShared, rules.hoverItems, html);
}

QString HoverContrastWarning(const CCaptionContrast& contrast)
{
    QString line = CaptionContrastWarning(contrast);
    return line.replace(QStringLiteral(": caption color "),
                        QStringLiteral(": hovered, caption color "));
}

QString CaptionContrastWarning(const CCaptionContrast& contrast)
{
    const QString place = contrast.path.isEmpty() ? QString::number(contrast.item) : contrast.path;
    const QString name = contrast.caption.isEmpty()
                             ? QStringLiteral("item %1").arg(place)
                             : QStringLiteral("item %1 \"%2\"").arg(place, contrast.caption);
    return QStringLiteral("warning: %1: caption color %2 on ring color %3 has a contrast of "
                          "%4:1, below the %5:1 that normal text needs (WCAG AA)")
        .arg(name, ColorName(contrast.text), ColorName(contrast.ring),
             QString::number(std::floor(contrast.ratio * 100) / 100, 'f', 2),
             QString::number(minimumCaptionContrast, 'f', 1));
}
