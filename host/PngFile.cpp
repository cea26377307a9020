/*
 * Encodes the picture into memory first, so a failed encoding returns before the target is touched
 * and WriteFileWhole receives only complete bytes.
 */
#include "host/PngFile.h"

#include "platform/SafeFiles.h"

#include <QBuffer>
#include <QImage>

bool WritePngFile(const QString& path, const QImage& image, QString* error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        if (error)
            *error = QStringLiteral("%1: cannot encode the picture as PNG").arg(path);
        return false;
    }
    return WriteFileWhole(path, bytes, error);
}
