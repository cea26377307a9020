#include "platform/Archive.h"

#include <QIODevice>

#include <algorithm>
#include <climits>

namespace {

constexpr qint64 bufferSize = 64 * 1024;
// How long a sequential device (pipe, socket) may pause before its data
// counts as ended.
constexpr int sequentialWaitMs = 30000;

// Windows-1252 for 0x80..0x9F (the five unassigned bytes map to the C1
// controls of the same value); the rest of the 8-bit range is Latin-1.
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

CArchive::CArchive(QIODevice* dev, Mode m)
    : device(dev), mode(m), storage(new char[std::size_t(bufferSize)])
{
    if (mode == store) {
        writePos = storage.get();
        writeEnd = storage.get() + bufferSize;
    } else {
        readPos = readEnd = storage.get();
    }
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
    const qint64 unread = readEnd - readPos;
    if (unread > 0 && device && !device->isSequential() && device->seek(device->pos() - unread)) {
        readPos = readEnd = storage.get();
        if (deviceLeft >= 0)
            deviceLeft += unread;
    }
}

// ---------------------------------------------------------------- storing

void CArchive::WriteBuffer()
{
    const qint64 size = writePos - storage.get();
    if (size == 0)
        return;
    writePos = storage.get();
    if (!device)
        throw CArchiveException(CArchiveException::genericException, QStringLiteral("no device"));
    if (device->write(storage.get(), size) != size)
        throw CArchiveException(CArchiveException::genericException,
                                QStringLiteral("write failed: ") + device->errorString());
}

void CArchive::Write(const void* data, qint64 size)
{
    if (mode != store)
        throw CArchiveException(CArchiveException::readOnly,
                                QStringLiteral("write to a loading archive"));
    if (size <= writeEnd - writePos) {
        std::memcpy(writePos, data, std::size_t(size));
        writePos += size;
        return;
    }
    WriteBuffer();
    if (size < bufferSize) {
        std::memcpy(writePos, data, std::size_t(size));
        writePos += size;
        return;
    }
    // Large blocks go straight to the device.
    if (!device)
        throw CArchiveException(CArchiveException::genericException, QStringLiteral("no device"));
    if (device->write(static_cast<const char*>(data), size) != size)
        throw CArchiveException(CArchiveException::genericException,
                                QStringLiteral("write failed: ") + device->errorString());
}

void CArchive::WriteSlow(std::uint32_t value, int size)
{
    char bytes[4];
    PutLittleEndian(bytes, value, size);
    Write(bytes, size);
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
    // The marker for 16-bit characters (FF FE FF), then the length in its
    // shortest form, then the code units.
    const auto length = static_cast<std::uint32_t>(text.size());
    char header[10] = {char(0xFF), char(0xFE), char(0xFF)};
    int headerSize = 3;
    if (length < 0xFF) {
        header[headerSize++] = char(length);
    } else if (length < 0xFFFE) {
        header[headerSize++] = char(0xFF);
        PutLittleEndian(header + headerSize, length, 2);
        headerSize += 2;
    } else {
        header[headerSize++] = char(0xFF);
        header[headerSize++] = char(0xFF);
        header[headerSize++] = char(0xFF);
        PutLittleEndian(header + headerSize, length, 4);
        headerSize += 4;
    }
    Write(header, headerSize);
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        Write(text.constData(), qint64(length) * 2);
    } else {
        for (QChar c : text)
            WriteWord(c.unicode());
    }
}

// ---------------------------------------------------------------- loading

qint64 CArchive::BytesRemaining() const
{
    const qint64 buffered = readEnd - readPos;
    if (!device)
        return buffered;
    // Asking a file for its size is a system call, and strings ask for every
    // length: ask once, then count down as bytes come in. An object file does
    // not change while it loads.
    if (deviceLeft == unknown) {
        deviceLeft = device->isSequential() ? sequential
                                            : std::max<qint64>(0, device->size() - device->pos());
    }
    return deviceLeft == sequential ? -1 : buffered + deviceLeft;
}

void CArchive::ThrowEndOfFile(const char* what) const
{
    throw CArchiveException(CArchiveException::endOfFile,
                            QStringLiteral("unexpected end of data reading ") +
                                QString::fromLatin1(what));
}

void CArchive::RequireRecords(std::uint64_t count, std::uint64_t minRecordSize, const char* what)
{
    RequireRecords(count, minRecordSize, what, 0);
}

void CArchive::RequireRecords(std::uint64_t count, std::uint64_t minRecordSize, const char* what,
                              std::uint64_t reserved)
{
    const qint64 known = BytesRemaining();
    if (known < 0)
        return;
    const std::uint64_t remaining =
        std::uint64_t(known) > reserved ? std::uint64_t(known) - reserved : 0;
    // Both factors fit in 32 bits, so the product cannot overflow.
    if (count * minRecordSize > remaining)
        throw CArchiveException(CArchiveException::endOfFile,
                                QStringLiteral("%1 %2 cannot fit in the %3 bytes left")
                                    .arg(count)
                                    .arg(QString::fromLatin1(what))
                                    .arg(remaining));
}

std::uint32_t CArchive::ReadRecordCount(std::uint64_t minRecordSize, const char* what)
{
    const std::uint32_t count = ReadCount();
    // The pending records lie after the current one, so their bytes are not
    // this count's to claim.
    RequireRecords(count, minRecordSize, what, pendingBytes);
    if (count > static_cast<std::uint32_t>(INT_MAX))
        throw CArchiveException(
            CArchiveException::badIndex,
            QStringLiteral("%1 %2 out of range").arg(count).arg(QString::fromLatin1(what)));
    return count;
}

qint64 CArchive::ReadDevice(char* data, qint64 size)
{
    qint64 done = 0;
    while (device && done < size) {
        const qint64 got = device->read(data + done, size - done);
        if (got > 0) {
            done += got;
            if (deviceLeft >= 0)
                deviceLeft = std::max<qint64>(0, deviceLeft - got);
            continue;
        }
        if (got == 0 && device->isSequential() && device->waitForReadyRead(sequentialWaitMs))
            continue;
        break;
    }
    return done;
}

void CArchive::FillBuffer(qint64 needed)
{
    // Keep the unread tail at the front, then top up from the device.
    char* base = storage.get();
    const qint64 unread = readEnd - readPos;
    if (readPos != base)
        std::memmove(base, readPos, std::size_t(unread));
    readPos = base;
    readEnd = base + unread;
    if (unread >= needed || !device)
        return;
    // A sequential device gives only what is asked for, so that a caller
    // reading after the object finds its bytes still there.
    const qint64 want = device->isSequential() ? needed - unread : bufferSize - unread;
    readEnd += ReadDevice(base + unread, want);
}

void CArchive::Read(void* data, qint64 size)
{
    if (mode != load)
        throw CArchiveException(CArchiveException::writeOnly,
                                QStringLiteral("read from a storing archive"));
    char* out = static_cast<char*>(data);
    const qint64 buffered = readEnd - readPos;
    if (size <= buffered) {
        std::memcpy(out, readPos, std::size_t(size));
        readPos += size;
        return;
    }
    if (size <= bufferSize) {
        FillBuffer(size);
        if (readEnd - readPos < size)
            ThrowEndOfFile("data");
        std::memcpy(out, readPos, std::size_t(size));
        readPos += size;
        return;
    }
    // Large blocks go straight from the device to the caller.
    std::memcpy(out, readPos, std::size_t(buffered));
    readPos = readEnd = storage.get();
    if (ReadDevice(out + buffered, size - buffered) != size - buffered)
        ThrowEndOfFile("data");
}

std::uint32_t CArchive::ReadSlow(int size)
{
    char bytes[4];
    Read(bytes, size);
    return GetLittleEndian(bytes, size);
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

void CArchive::ReadUnits(char16_t* units, std::uint32_t count, bool wide)
{
    if (wide) {
        Read(units, qint64(count) * 2);
        if constexpr (QSysInfo::ByteOrder != QSysInfo::LittleEndian) {
            for (std::uint32_t i = 0; i < count; ++i)
                units[i] = char16_t((units[i] >> 8) | (units[i] << 8));
        }
        return;
    }
    // Widen in place from the back: byte i moves to unit i.
    char* bytes = reinterpret_cast<char*>(units);
    Read(bytes, count);
    for (std::uint32_t i = count; i-- > 0;)
        units[i] = FromAnsi(static_cast<unsigned char>(bytes[i]));
}

QString CArchive::ReadString()
{
    bool wide = false;
    const std::uint32_t length = ReadStringLength(wide);
    if (length == 0)
        return QString();
    if (BytesRemaining() >= 0) {
        RequireRecords(length, wide ? 2 : 1, "string characters");
        QString text(qsizetype(length), Qt::Uninitialized);
        ReadUnits(reinterpret_cast<char16_t*>(text.data()), length, wide);
        return text;
    }
    // A device that cannot tell its size: grow in steps, so that a bogus
    // length costs no more memory than the bytes that really arrive.
    QString text;
    std::uint32_t done = 0;
    while (done < length) {
        const std::uint32_t chunk = std::min(std::uint32_t(bufferSize), length - done);
        text.resize(qsizetype(done) + chunk);
        ReadUnits(reinterpret_cast<char16_t*>(text.data()) + done, chunk, wide);
        done += chunk;
    }
    return text;
}

CArchive::PendingRecords::PendingRecords(CArchive& archive, std::uint32_t count,
                                         std::uint64_t minRecordSize)
    : ar(archive), left(count), size(minRecordSize)
{
    ar.pendingBytes += left * size;
}

void CArchive::PendingRecords::Next()
{
    if (left == 0)
        return;
    --left;
    ar.pendingBytes -= size;
}

CArchive::Nesting::Nesting(CArchive& archive) : ar(archive)
{
    if (ar.depth >= maxNestingDepth)
        throw CArchiveException(
            CArchiveException::tooDeep,
            QStringLiteral("items nested deeper than %1 levels").arg(maxNestingDepth));
    ++ar.depth;
}
