#include "platform/Archive.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>

namespace {

constexpr qint64 bufferSize = 64 * 1024;

// Windows-1252 for 0x80..0x9F; the rest of the 8-bit range is Latin-1.
constexpr char16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t FromAnsi(unsigned char c)
{
    if (c >= 0x80 && c < 0xA0)
        return cp1252High[c - 0x80];
    return c;
}

} // namespace

CArchive::CArchive(QIODevice* dev, Mode m) : device(dev), mode(m)
{
    if (mode == store)
        buffer.reserve(bufferSize);
}

CArchive::~CArchive()
{
    try {
        Close();
    } catch (const CArchiveException&) {
        // A destructor cannot report; callers who care call Close() themselves.
    }
}

void CArchive::Close()
{
    Flush();
}

void CArchive::Flush()
{
    if (mode == store) {
        WriteBuffer();
        return;
    }
    const qint64 unread = buffer.size() - position;
    if (unread > 0 && device && !device->isSequential()) {
        device->seek(device->pos() - unread);
        buffer.clear();
        position = 0;
    }
}

void CArchive::WriteBuffer()
{
    if (buffer.isEmpty())
        return;
    if (!device || device->write(buffer) != buffer.size()) {
        buffer.clear();
        throw CArchiveException(CArchiveException::genericException,
                                device ? QStringLiteral("write failed: ") + device->errorString()
                                       : QStringLiteral("no device"));
    }
    buffer.clear();
}

void CArchive::Write(const void* data, qint64 size)
{
    if (mode != store)
        throw CArchiveException(CArchiveException::readOnly, QStringLiteral("write to a loading archive"));
    if (buffer.size() + size > bufferSize)
        WriteBuffer();
    if (size > bufferSize) {
        if (device->write(static_cast<const char*>(data), size) != size)
            throw CArchiveException(CArchiveException::genericException,
                                    QStringLiteral("write failed: ") + device->errorString());
        return;
    }
    buffer.append(static_cast<const char*>(data), size);
}

void CArchive::WriteByte(std::uint8_t value)
{
    Write(&value, 1);
}

void CArchive::WriteWord(std::uint16_t value)
{
    const unsigned char b[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
    Write(b, 2);
}

void CArchive::WriteUInt(std::uint32_t value)
{
    const unsigned char b[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                static_cast<unsigned char>(value >> 16),
                                static_cast<unsigned char>(value >> 24)};
    Write(b, 4);
}

void CArchive::WriteCount(std::uint32_t count)
{
    if (count < 0xFFFF) {
        WriteWord(static_cast<std::uint16_t>(count));
    } else {
        WriteWord(0xFFFF);
        WriteUInt(count);
    }
}

void CArchive::WriteString(const QString& text)
{
    // Marker for 16-bit characters, then the length in its shortest form.
    WriteByte(0xFF);
    WriteWord(0xFFFE);
    const auto length = static_cast<std::uint32_t>(text.size());
    if (length < 0xFF) {
        WriteByte(static_cast<std::uint8_t>(length));
    } else if (length < 0xFFFE) {
        WriteByte(0xFF);
        WriteWord(static_cast<std::uint16_t>(length));
    } else {
        WriteByte(0xFF);
        WriteWord(0xFFFF);
        WriteUInt(length);
    }
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        Write(text.constData(), qint64(length) * 2);
    } else {
        for (QChar c : text)
            WriteWord(c.unicode());
    }
}

qint64 CArchive::BytesRemaining() const
{
    const qint64 buffered = buffer.size() - position;
    if (!device)
        return buffered;
    if (device->isSequential())
        return -1;
    return buffered + std::max<qint64>(0, device->size() - device->pos());
}

void CArchive::ThrowEndOfFile(const char* what) const
{
    throw CArchiveException(CArchiveException::endOfFile,
                            QStringLiteral("unexpected end of data reading ") + QString::fromLatin1(what));
}

void CArchive::RequireRecords(std::uint64_t count, std::uint64_t minRecordSize, const char* what)
{
    const qint64 remaining = BytesRemaining();
    if (remaining < 0)
        return;
    // count and minRecordSize both fit in 32 bits, so the product cannot overflow.
    if (count * minRecordSize > static_cast<std::uint64_t>(remaining))
        throw CArchiveException(CArchiveException::endOfFile,
                                QStringLiteral("%1 of %2 cannot fit in the %3 bytes left")
                                    .arg(QString::fromLatin1(what))
                                    .arg(count)
                                    .arg(remaining));
}

void CArchive::FillBuffer(qint64 needed)
{
    // Keep the unread tail, then top up from the device.
    if (position > 0) {
        buffer.remove(0, position);
        position = 0;
    }
    if (!device)
        return;
    while (buffer.size() < needed) {
        const qint64 want = std::max(bufferSize, needed - buffer.size());
        const qsizetype old = buffer.size();
        buffer.resize(old + want);
        const qint64 got = device->read(buffer.data() + old, want);
        buffer.resize(old + std::max<qint64>(got, 0));
        if (got <= 0) {
            if (device->isSequential() && got == 0 && device->waitForReadyRead(30000))
                continue;
            break;
        }
    }
}

void CArchive::Read(void* data, qint64 size)
{
    if (mode != load)
        throw CArchiveException(CArchiveException::writeOnly, QStringLiteral("read from a storing archive"));
    if (buffer.size() - position < size) {
        FillBuffer(std::min(size, bufferSize));
        if (size > bufferSize) {
            // Large reads go straight to the caller's memory.
            const qint64 have = buffer.size() - position;
            std::memcpy(data, buffer.constData() + position, have);
            position = buffer.size();
            qint64 done = have;
            while (done < size) {
                const qint64 got = device ? device->read(static_cast<char*>(data) + done, size - done) : 0;
                if (got <= 0) {
                    if (device && device->isSequential() && got == 0 && device->waitForReadyRead(30000))
                        continue;
                    ThrowEndOfFile("data");
                }
                done += got;
            }
            return;
        }
        if (buffer.size() - position < size)
            ThrowEndOfFile("data");
    }
    std::memcpy(data, buffer.constData() + position, size);
    position += size;
}

std::uint8_t CArchive::ReadByte()
{
    unsigned char b;
    Read(&b, 1);
    return b;
}

std::uint16_t CArchive::ReadWord()
{
    unsigned char b[2];
    Read(b, 2);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t CArchive::ReadUInt()
{
    unsigned char b[4];
    Read(b, 4);
    return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
           (std::uint32_t(b[3]) << 24);
}

std::uint32_t CArchive::ReadCount()
{
    const std::uint16_t small = ReadWord();
    if (small != 0xFFFF)
        return small;
    return ReadUInt();
}

std::uint32_t CArchive::ReadStringLength(bool& wide)
{
    wide = false;
    std::uint8_t b = ReadByte();
    if (b < 0xFF)
        return b;
    std::uint16_t w = ReadWord();
    if (w == 0xFFFE) {
        // 16-bit marker; the real length follows in its own form.
        wide = true;
        b = ReadByte();
        if (b < 0xFF)
            return b;
        w = ReadWord();
    }
    if (w < 0xFFFF)
        return w;
    return ReadUInt();
}

QString CArchive::ReadString()
{
    bool wide = false;
    const std::uint32_t length = ReadStringLength(wide);
    const std::uint64_t unit = wide ? 2 : 1;
    RequireRecords(length, unit, "string characters");

    QString text;
    // With a device that cannot tell its size, grow in steps so a bogus
    // length costs no more memory than the bytes that really arrive.
    const std::uint32_t step = BytesRemaining() < 0 ? 65536u : length;
    std::uint32_t done = 0;
    QByteArray bytes;
    while (done < length) {
        const std::uint32_t chunk = std::min(step, length - done);
        text.resize(done + chunk);
        if (wide) {
            Read(text.data() + done, qint64(chunk) * 2);
            if constexpr (QSysInfo::ByteOrder != QSysInfo::LittleEndian) {
                for (std::uint32_t i = done; i < done + chunk; ++i)
                    text[i] = QChar(qFromLittleEndian(text[i].unicode()));
            }
        } else {
            bytes.resize(chunk);
            Read(bytes.data(), chunk);
            char16_t* out = reinterpret_cast<char16_t*>(text.data()) + done;
            for (std::uint32_t i = 0; i < chunk; ++i)
                out[i] = FromAnsi(static_cast<unsigned char>(bytes[i]));
        }
        done += chunk;
    }
    return text;
}

CArchive::Nesting::Nesting(CArchive& archive) : ar(archive)
{
    if (++ar.depth > maxNestingDepth) {
        --ar.depth;
        throw CArchiveException(CArchiveException::tooDeep,
                                QStringLiteral("items nested deeper than %1 levels").arg(maxNestingDepth));
    }
}
