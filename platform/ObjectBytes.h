#pragma once

// An object's archive bytes, exactly as its Serialize writes them: what an
// object file, a clipboard record or a test holds. One pair of functions so
// that every caller stores and loads the same way.

#include "platform/Archive.h"

#include <QByteArray>

#include <functional>

using CSerializeFunction = std::function<void(CArchive&)>;

// The bytes a storing archive receives from `serialize`. Throws
// CArchiveException when the object cannot be stored.
QByteArray StoreToBytes(const CSerializeFunction& serialize);

// Runs `serialize` with a loading archive over the bytes and returns how many
// bytes it left unread (0 when the bytes hold exactly one object). Throws
// CArchiveException when they are truncated or malformed.
qint64 LoadFromBytes(const QByteArray& bytes, const CSerializeFunction& serialize);

// The same for anything with a Serialize(CArchive&) member.
template<class T> QByteArray StoreToBytes(T& object)
{
    return StoreToBytes([&object](CArchive& ar) { object.Serialize(ar); });
}

template<class T> qint64 LoadFromBytes(const QByteArray& bytes, T& object)
{
    return LoadFromBytes(bytes, [&object](CArchive& ar) { object.Serialize(ar); });
}
