/*
 * Owns one descriptor, with -1 standing for none. Moving passes ownership on through Release,
 * while Reset, which the destructor also runs, closes what is held before taking the new value.
 */
#pragma once

#include <unistd.h>

// An open file descriptor that closes itself.
class CFileDescriptor
{
public:
    CFileDescriptor() = default;
    explicit CFileDescriptor(int value) : fd(value) {}
    CFileDescriptor(CFileDescriptor&& other) noexcept : fd(other.Release()) {}
    CFileDescriptor& operator=(CFileDescriptor&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    CFileDescriptor(const CFileDescriptor&) = delete;
    CFileDescriptor& operator=(const CFileDescriptor&) = delete;
    ~CFileDescriptor() { Reset(); }

    int Get() const { return fd; }
    bool IsOpen() const { return fd >= 0; }
    // The caller must close what this returns.
    int Release()
    {
        const int value = fd;
        fd = -1;
        return value;
    }
    // The value must not be the descriptor already held.
    void Reset(int value = -1)
    {
        if (fd >= 0)
            ::close(fd);
        fd = value;
    }

private:
    int fd = -1;
};
