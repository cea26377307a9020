#pragma once

#include "platform/ArchiveException.h"

#include <QString>

#include <cstdint>
#include <cstring>
#include <memory>

class QIODevice;

// Binary archive over a QIODevice, in load or store mode. Integers are 32-bit
// little-endian; counts and strings use the project file's variable-length
// encodings. Bytes are buffered; Close() (or the destructor) writes what is
// buffered, or hands unread bytes back to a random-access device so the
// caller can continue after the object.
//
// A loading archive never trusts a length: a count or string length that the
// remaining bytes cannot hold is refused before anything is allocated, and
// nesting is bounded, so hostile files fail fast with a CArchiveException.
// Records announced by an outer count and not read yet keep their share of
// the bytes (see PendingRecords), so nested counts cannot claim the same
// bytes over and over.
class CArchive
{
public:
    enum Mode
    {
        store = 0,
        load = 1
    };

    // Deep enough for any menu a person builds, shallow enough for the stack
    // of the recursive item encoding.
    static constexpr int maxNestingDepth = 1000;

    CArchive(QIODevice* device, Mode mode);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return mode == load; }
    bool IsStoring() const { return mode == store; }

    // Store: writes the buffered bytes. Load: returns unread buffered bytes to
    // the device when it can seek. Throws when buffered bytes cannot be written.
    void Flush();
    void Close();

    void WriteWord(std::uint16_t value)
    {
        if (writeEnd - writePos < 2)
            return WriteSlow(value, 2);
        PutLittleEndian(writePos, value, 2);
        writePos += 2;
    }
    void WriteUInt(std::uint32_t value)
    {
        if (writeEnd - writePos < 4)
            return WriteSlow(value, 4);
        PutLittleEndian(writePos, value, 4);
        writePos += 4;
    }
    void WriteInt(std::int32_t value) { WriteUInt(static_cast<std::uint32_t>(value)); }
    void WriteCount(std::uint32_t count);
    void WriteString(const QString& text);
    void Write(const void* data, qint64 size);

    std::uint8_t ReadByte()
    {
        if (readPos == readEnd)
            return std::uint8_t(ReadSlow(1));
        return std::uint8_t(*readPos++);
    }
    std::uint16_t ReadWord()
    {
        if (readEnd - readPos < 2)
            return std::uint16_t(ReadSlow(2));
        const auto value = std::uint16_t(GetLittleEndian(readPos, 2));
        readPos += 2;
        return value;
    }
    std::uint32_t ReadUInt()
    {
        if (readEnd - readPos < 4)
            return ReadSlow(4);
        const std::uint32_t value = GetLittleEndian(readPos, 4);
        readPos += 4;
        return value;
    }
    std::int32_t ReadInt() { return static_cast<std::int32_t>(ReadUInt()); }
    std::uint32_t ReadCount();
    QString ReadString();
    void Read(void* data, qint64 size);

    // Bytes still to read, or -1 when the device cannot tell.
    qint64 BytesRemaining() const;
    // Throws endOfFile at once when the remaining bytes, if known, cannot hold
    // `count` records of at least `minRecordSize` bytes each.
    void RequireRecords(std::uint64_t count, std::uint64_t minRecordSize, const char* what);
    // A count of records that follow, each at least `minRecordSize` bytes:
    // refused before the caller allocates for it when the remaining bytes,
    // less what pending records of the enclosing levels need, cannot hold
    // them (endOfFile) or it exceeds INT_MAX (badIndex).
    std::uint32_t ReadRecordCount(std::uint64_t minRecordSize, const char* what);

    // The records of one level that a caller sizes its array for before
    // reading them: while alive, the ones not started yet hold back their
    // smallest size from every record count read meanwhile. Call Next()
    // as each record starts.
    class PendingRecords
    {
    public:
        PendingRecords(CArchive& archive, std::uint32_t count, std::uint64_t minRecordSize);
        ~PendingRecords() { ar.pendingBytes -= left * size; }
        PendingRecords(const PendingRecords&) = delete;
        PendingRecords& operator=(const PendingRecords&) = delete;
        void Next();

    private:
        CArchive& ar;
        std::uint64_t left;
        std::uint64_t size;
    };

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
    static void PutLittleEndian(char* out, std::uint32_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            out[i] = char(value >> (8 * i));
    }
    static std::uint32_t GetLittleEndian(const char* in, int size)
    {
        std::uint32_t value = 0;
        for (int i = 0; i < size; ++i)
            value |= std::uint32_t(static_cast<unsigned char>(in[i])) << (8 * i);
        return value;
    }

    void WriteSlow(std::uint32_t value, int size);
    std::uint32_t ReadSlow(int size);
    void RequireRecords(std::uint64_t count, std::uint64_t minRecordSize, const char* what,
                        std::uint64_t reserved);
    void WriteBuffer();
    // Tops the buffer up until it holds `needed` bytes or the data ends.
    void FillBuffer(qint64 needed);
    qint64 ReadDevice(char* data, qint64 size);
    [[noreturn]] void ThrowEndOfFile(const char* what) const;
    std::uint32_t ReadStringLength(bool& wide);
    void ReadUnits(char16_t* units, std::uint32_t count, bool wide);

    QIODevice* device;
    Mode mode;
    std::unique_ptr<char[]> storage;
    // Store mode: free space [writePos, writeEnd); both null when loading.
    char* writePos = nullptr;
    char* writeEnd = nullptr;
    // Load mode: unread bytes [readPos, readEnd); both null when storing.
    const char* readPos = nullptr;
    const char* readEnd = nullptr;
    // Load: the bytes the device still holds past what it has handed over,
    // asked once; `sequential` when it cannot tell.
    static constexpr qint64 unknown = -1;
    static constexpr qint64 sequential = -2;
    mutable qint64 deviceLeft = unknown;
    // Smallest size of the records that enclosing levels announced and
    // PendingRecords holds for them.
    std::uint64_t pendingBytes = 0;
    int depth = 0;
};
