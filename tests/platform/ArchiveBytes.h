#pragma once

// Helpers for tests that check archive bytes: run Serialize over memory.
#include "platform/Archive.h"
#include "platform/ObjectBytes.h"

#include <QBuffer>
#include <QByteArray>

// Bytes from hex digits; blanks between them are for reading only.
inline QByteArray Hex(const char* digits)
{
    return QByteArray::fromHex(QByteArray(digits));
}

// What `write` stores through a storing archive.
template<class Fn> QByteArray StoreWith(Fn write)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(&buffer, CArchive::store);
    write(ar);
    ar.Close();
    return bytes;
}

// Runs `read` over a loading archive on the bytes; returns how many bytes
// were left unread.
template<class Fn> qint64 LoadWith(const QByteArray& bytes, Fn read)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    CArchive ar(&buffer, CArchive::load);
    read(ar);
    const qint64 left = ar.BytesRemaining();
    ar.Close();
    return left;
}

// Objects with a Serialize member archive through it; a value whose layout
// is a free function gets an overload of ArchiveObject beside its tests.
template<class T> auto ArchiveObject(CArchive& ar, T& object) -> decltype(object.Serialize(ar))
{
    object.Serialize(ar);
}

// An object's bytes, the way the host and every other caller store and load
// them.
template<class T> QByteArray StoreObject(T& object)
{
    return StoreToBytes([&object](CArchive& ar) { ArchiveObject(ar, object); });
}

template<class T> qint64 LoadObject(T& object, const QByteArray& bytes)
{
    return LoadFromBytes(bytes, [&object](CArchive& ar) { ArchiveObject(ar, object); });
}
