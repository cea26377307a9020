#pragma once

#include "platform/ArchiveException.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>

class QIODevice;

// Binary archive over a QIODevice, in load or store mode. Integers are 32-bit
// little-endian; counts and strings use the project file's variable-length
// encodings. Bytes are buffered; Close() (or the destructor) hands unread bytes
// back to a random-access device so the caller can continue after the object.
class CArchive
{
public:
    enum Mode { store = 0, load = 1 };

    // Deep enough for any menu a person builds, shallow enough for the stack
    // of the recursive item encoding.
    static constexpr int maxNestingDepth = 1000;

    CArchive(QIODevice* device, Mode mode);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return mode == load; }
    bool IsStoring() const { return mode == store; }
    QIODevice* GetDevice() const { return device; }

    // Store: writes the buffered bytes. Load: returns unread buffered bytes to
    // the device when it can seek. Throws when buffered bytes cannot be written.
    void Flush();
    void Close();

    void WriteByte(std::uint8_t value);
    void WriteWord(std::uint16_t value);
    void WriteUInt(std::uint32_t value);
    void WriteInt(std::int32_t value) { WriteUInt(static_cast<std::uint32_t>(value)); }
    void WriteCount(std::uint32_t count);
    void WriteString(const QString& text);
    void Write(const void* data, qint64 size);

    std::uint8_t ReadByte();
    std::uint16_t ReadWord();
    std::uint32_t ReadUInt();
    std::int32_t ReadInt() { return static_cast<std::int32_t>(ReadUInt()); }
    std::uint32_t ReadCount();
    QString ReadString();
    void Read(void* data, qint64 size);

    // Bytes still to read, or -1 when the device cannot tell.
    qint64 BytesRemaining() const;
    // Throws endOfFile at once when the remaining bytes, if known, cannot hold
    // `count` records of at least `minRecordSize` bytes each.
    void RequireRecords(std::uint64_t count, std::uint64_t minRecordSize, const char* what);

    // Marks one level of nested records while alive; throws tooDeep past the limit.
    class Nesting
    {
    public:
        explicit Nesting(CArchive& archive);
        ~Nesting() { --ar.depth; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        CArchive& ar;
    };

private:
    void FillBuffer(qint64 needed);
    void WriteBuffer();
    [[noreturn]] void ThrowEndOfFile(const char* what) const;
    std::uint32_t ReadStringLength(bool& wide);

    QIODevice* device;
    Mode mode;
    QByteArray buffer;
    qint64 position = 0; // next byte to read in buffer (load mode)
    int depth = 0;
};
