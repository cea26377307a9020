#pragma once

#include <QByteArray>
#include <QString>

// File names on Linux are bytes, and not every name is UTF-8 (a file copied
// from an old Windows share: "caf\xe9.jpg"). Text is UTF-16 everywhere else,
// so a name is carried as text in which each byte that is not part of valid
// UTF-8 stands as the lone surrogate U+DC80..U+DCFF of its value. Every name
// survives the round trip, and a name that is valid UTF-8 reads as itself.

QString DecodeFileName(const QByteArray& bytes);
QByteArray EncodeFileName(const QString& name);

// The byte a lone surrogate of DecodeFileName stands for, or -1.
inline int EscapedFileNameByte(char16_t unit)
{
    return unit >= 0xDC80 && unit <= 0xDCFF ? int(unit - 0xDC00) : -1;
}
