// The design-time preview; drawn by preview/.
#include "module/TessalyExtension.h"
#include "preview/PreviewDrawing.h"

#include <QPainter>

void CTessalyExtension::Draw(QPainter* painter, const RECT* bounds)
{
    if (painter && bounds)
        DrawPreview(*painter, *bounds, *this);
}
