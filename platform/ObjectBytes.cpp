/*
 * Runs a serialize callback on an archive over an in-memory buffer, for storing or loading. Both
 * functions close the archive before returning.
 */
#include "platform/ObjectBytes.h"

#include <QBuffer>

QByteArray StoreToBytes(const CSerializeFunction& serialize)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(&buffer, CArchive::store);
    serialize(ar);
    ar.Close();
    return bytes;
}

qint64 LoadFromBytes(const QByteArray& bytes, const CSerializeFunction& serialize)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    CArchive ar(&buffer, CArchive::load);
    serialize(ar);
    // Taken while the archive is still open.
    const qint64 left = ar.BytesRemaining();
    ar.Close();
    return left;
}
