#pragma once

#include "controls/ColorPalette.h"
#include "tests/support/TestPaths.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWidget>

// Deletes what deleteLater queued (popups delete themselves that way).
inline void FlushDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Saves a picture of widgets for people to look at, each at its screen position
// relative to the first one (so an open popup appears under its control).
inline void SaveScreenshot(const QString& name, const QList<QWidget*>& widgets)
{
    QRect area;
    for (QWidget* w : widgets)
        area |= QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    QImage image(area.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (QWidget* w : widgets)
        painter.drawPixmap(w->mapToGlobal(QPoint(0, 0)) - area.topLeft(), w->grab());
    painter.end();
    image.save(ScreenshotPath(name + QStringLiteral(".png")));
}

inline QRgb PixelAt(QWidget* widget, QPoint point)
{
    return widget->grab().toImage().pixel(point);
}
