#pragma once

#include <QString>

class QImage;

// The image as a PNG file, written whole or not at all (WriteFileWhole).
bool WritePngFile(const QString& path, const QImage& image, QString* error);
