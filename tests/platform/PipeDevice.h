/*
 * Serves a byte array from memory as a read-only sequential QIODevice that is open from
 * construction.
 */
#pragma once

#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <cstring>

// Bytes that, like a pipe, cannot tell their size or seek.
class CPipeDevice : public QIODevice
{
public:
    explicit CPipeDevice(QByteArray bytes) : data(std::move(bytes)) { open(ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* out, qint64 max) override
    {
        // With 10 bytes held and offset at 8, a request for 4 gives 2; at the end n is 0.
        const qint64 n = std::min(max, data.size() - offset);
        std::memcpy(out, data.constData() + offset, size_t(n));
        offset += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray data;
    qint64 offset = 0;
};
