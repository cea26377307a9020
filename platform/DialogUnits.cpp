/*
 * Scales dialog-template units to pixels with two base sizes fixed at construction, either
 * measured from a font or given as numbers. X and Y each convert one value through MulDiv, and
 * MapRect and MapSize are built on them. TemplateFont needs no instance: it picks a font that can
 * then be measured.
 */
#include "platform/DialogUnits.h"

#include <QApplication>
#include <QFontMetrics>

#include <algorithm>
#include <cstdint>

namespace {

// a * b / c rounded half away from zero, without intermediate overflow.
int MulDiv(int a, int b, int c)
{
    const std::int64_t product = std::int64_t(a) * b;
    const std::int64_t half = c / 2;
    // Integer division drops the fraction, so half the divisor is added away from zero first: -18
    // / 4 becomes (-18 - 2) / 4 = -5.
    return int(product >= 0 ? (product + half) / c : (product - half) / c);
}

} // namespace

CDialogUnits::CDialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The sample has 52 letters, so width / 26 is twice the average: 390 gives 15, then (15 + 1) /
    // 2 = 8.
    baseX = std::max(1, (width / 26 + 1) / 2);
    baseY = std::max(1, metrics.height());
}

CDialogUnits::CDialogUnits(int x, int y) : baseX(std::max(1, x)), baseY(std::max(1, y)) {}

QFont CDialogUnits::TemplateFont(const QString& face, int pointSize)
{
    QFont font = QApplication::font();
    const bool logicalFace = face.isEmpty() ||
                             face.compare(u"MS Shell Dlg", Qt::CaseInsensitive) == 0 ||
                             face.compare(u"MS Shell Dlg 2", Qt::CaseInsensitive) == 0 ||
                             face.compare(u"MS Sans Serif", Qt::CaseInsensitive) == 0;
    if (!logicalFace)
        font.setFamilies({face});
    if (pointSize > 0)
        font.setPointSize(pointSize);
    return font;
}

int CDialogUnits::X(int units) const
{
    return MulDiv(units, baseX, 4);
}

int CDialogUnits::Y(int units) const
{
    return MulDiv(units, baseY, 8);
}

QRect CDialogUnits::MapRect(const QRect& units) const
{
    const int left = X(units.x());
    const int top = Y(units.y());
    // Summed by hand because QRect::right() is one less than x plus width.
    const int right = X(units.x() + units.width());
    const int bottom = Y(units.y() + units.height());
    return QRect(left, top, right - left, bottom - top);
}

QSize CDialogUnits::MapSize(const QSize& units) const
{
    return QSize(X(units.width()), Y(units.height()));
}
