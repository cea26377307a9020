#pragma once

#include "controls/ColorPalette.h"

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QWidget>

// Deletes what deleteLater queued (popups delete themselves that way).
inline void FlushDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

inline QRgb PixelAt(QWidget* widget, QPoint point)
{
    return widget->grab().toImage().pixel(point);
}
