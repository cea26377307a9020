#include "publish/MenuContrast.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>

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

// The declarations of the rule with exactly this selector, as the module
// writes rules: the selector line, "{", declarations, "}".
std::optional<QString> RuleBody(const QString& css, const QString& selector)
{
    const QString opening = selector + QStringLiteral("\r\n{\r\n");
    qsizetype at = css.startsWith(opening) ? 0 : css.indexOf(QStringLiteral("}\r\n") + opening);
    if (at < 0)
        return std::nullopt;
    if (at > 0)
        at += 3;
    const qsizetype begin = at + opening.size();
    const qsizetype end = css.indexOf(u"}\r\n", begin);
    return css.mid(begin, end < 0 ? -1 : end - begin);
}

std::optional<QRgb> ColorDeclaration(const QString& body, const QString& property)
{
    static const QRegularExpression color(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    const QString prefix = QStringLiteral("   ") + property + QStringLiteral(": ");
    for (const QString& line : body.split(QStringLiteral("\r\n"))) {
        if (!line.startsWith(prefix) || !line.endsWith(u';'))
            continue;
        const QString value = line.mid(prefix.size()).chopped(1);
        if (!color.match(value).hasMatch())
            return std::nullopt;
        return QRgb(0xFF000000u | value.mid(1).toUInt(nullptr, 16));
    }
    return std::nullopt;
}

// The caption of item `item`: the text of the anchor's first element, up to
// the end of its anchor line. Captions are inserted as typed, so this is a
// best reading for naming the item, never a parse the warning depends on.
QString Caption(const QString& html, int item)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    const QString start = QStringLiteral("<a class=\"circle circle%1\" href=\"").arg(item);
    const qsizetype anchor = html.indexOf(start);
    if (anchor < 0)
        return QString();
    const qsizetype open = html.indexOf(u"><div>", anchor + start.size());
    const qsizetype close = html.indexOf(u"</div></a>\r\n<a class=\"circle circle", open);
    if (open < 0 || close < 0)
        return QString();
    const qsizetype begin = open + 6;
    return html.mid(begin, close - begin).remove(tag).simplified();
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

QList<CCaptionContrast> LowContrastCaptions(const QString& css, const QString& html)
{
    QList<CCaptionContrast> result;
    const auto circle = RuleBody(css, QStringLiteral("#$ID$ .circle"));
    const auto text = circle ? ColorDeclaration(*circle, QStringLiteral("color")) : std::nullopt;
    if (!text)
        return result;
    for (int item = 1;; ++item) {
        const auto rule = RuleBody(css, QStringLiteral("#$ID$ .circle%1").arg(item));
        if (!rule)
            break;
        const auto ring = ColorDeclaration(*rule, QStringLiteral("background"));
        if (!ring)
            continue;
        const double ratio = ContrastRatio(*text, *ring);
        if (ratio < minimumCaptionContrast)
            result.append({item, Caption(html, item), *text, *ring, ratio, {}});
    }
    return result;
}

QList<CCaptionContrast> LowContrastHoverCaptions(const QString& css, const QString& html)
{
    QList<CCaptionContrast> result;
    const auto hover = RuleBody(css, QStringLiteral("#$ID$ .circle:hover, #$ID$ .circle:focus"));
    const auto text = hover ? ColorDeclaration(*hover, QStringLiteral("color")) : std::nullopt;
    if (!text)
        return result;
    for (int item = 1;; ++item) {
        if (!RuleBody(css, QStringLiteral("#$ID$ .circle%1").arg(item)))
            break;
        const auto rule = RuleBody(css, QStringLiteral("#$ID$.open .circle%1:hover").arg(item));
        const auto ring =
            rule ? ColorDeclaration(*rule, QStringLiteral("background")) : std::nullopt;
        if (!ring)
            continue;
        const double ratio = ContrastRatio(*text, *ring);
        if (ratio < minimumCaptionContrast)
            result.append({item, Caption(html, item), *text, *ring, ratio});
    }
    return result;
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
