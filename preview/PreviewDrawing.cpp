#include "preview/PreviewDrawing.h"

#include "model/MenuSettings.h"

#include <QColor>
#include <QPainter>

#include <algorithm>
#include <cstdint>

namespace {

QColor ToColor(COLORREF color)
{
    return QColor(int(GetRValue(color)), int(GetGValue(color)), int(GetBValue(color)));
}

// Bounds of any size give a defined picture: the arithmetic is done in 64 bits
// and the results are clamped to what a painter takes.
int Clamp(std::int64_t value)
{
    return int(std::clamp<std::int64_t>(value, INT32_MIN / 2, INT32_MAX / 2));
}

} // namespace

void DrawPreview(QPainter& painter, const RECT& bounds, const CMenuSettings& settings)
{
    const std::int64_t width = std::int64_t(bounds.right) - bounds.left;
    const std::int64_t height = std::int64_t(bounds.bottom) - bounds.top;
    const std::int64_t side = width >= height ? height : width;
    const int left = bounds.left;
    const int top = bounds.top;
    const QColor background = ToColor(settings.style.backgroundColor);

    // An inside-frame pen of one pixel: outline and fill both stay within the
    // square's pixels left .. left + side - 1, as on the host's surface.
    const QPen previousPen = painter.pen();
    const QBrush previousBrush = painter.brush();
    painter.setPen(QPen(background, 1));
    painter.setBrush(background);
    if (side == 1) {
        // A one-pixel square is that pixel; the half-pixel outline below would be empty.
        painter.fillRect(QRect(left, top, 1, 1), background);
    } else if (side > 1) {
        const QRectF square(left + 0.5, top + 0.5, double(side) - 1, double(side) - 1);
        if (settings.style.shape == 0)
            painter.drawEllipse(square);
        else
            painter.drawRect(square);
    }
    painter.setBrush(previousBrush);
    painter.setPen(previousPen);

    // The bars are centred in the square, not in the bounds; an icon larger
    // than the square sticks out above and to the left.
    const std::int64_t iconSize = settings.style.iconSize;
    const std::int64_t d = iconSize / 5;
    const std::int64_t offset = (side - iconSize) / 2;
    const QColor icon = ToColor(settings.style.iconColor);
    for (int bar = 0; bar < 3 && d > 0; ++bar) {
        const std::int64_t barTop = top + offset + 2 * d * bar;
        painter.fillRect(QRect(Clamp(left + offset), Clamp(barTop), Clamp(iconSize), Clamp(d)),
                         icon);
    }
}
