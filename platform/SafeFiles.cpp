#include "platform/SafeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

QByteArray NativePath(const QString& path)
{
    return QFile::encodeName(path);
}

// write() until every byte is out; false with errno set otherwise.
bool WriteAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// The mode a new file gets: that of the file it replaces, else what the
// umask leaves of rw-rw-rw-.
mode_t ModeForTarget(const QByteArray& target)
{
    struct stat info
    {
    };
    if (::lstat(target.constData(), &info) == 0 && S_ISREG(info.st_mode))
        return info.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

QString SizeText(qint64 bytes)
{
    if (bytes >= mebibyte && bytes % mebibyte == 0)
        return QStringLiteral("%1 MiB").arg(bytes / mebibyte);
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 KiB").arg(bytes / 1024);
    return QStringLiteral("%1 bytes").arg(bytes);
}

namespace {

// The write behind WriteFileWhole and CopyFileWhole: `fill` writes the
// content into the temporary's descriptor and returns 0 or an errno value;
// `mode` and, when given, `modified` are the new file's.
bool WriteThroughTemporary(const QString& path, mode_t mode, const struct timespec* modified,
                           const std::function<int(int)>& fill, QString* error)
{
    const auto fail = [&](int code) {
        return Fail(error, QStringLiteral("%1: cannot write: %2").arg(path, ErrnoText(code)));
    };
    if (path.isEmpty())
        return Fail(error, QStringLiteral("an empty file name cannot be written"));
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return Fail(error, QStringLiteral("%1: is a directory").arg(path));

    const QByteArray target = NativePath(path);
    // Beside the target, so that the rename stays within one file system.
    QByteArray temporary =
        NativePath(info.dir().filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(errno);

    int code = 0;
    if (::fchmod(fd, mode) != 0)
        code = errno;
    if (code == 0)
        code = fill(fd);
    if (code == 0 && modified) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, *modified};
        if (::futimens(fd, times) != 0)
            code = errno;
    }
    if (code == 0 && ::fsync(fd) != 0)
        code = errno;
    // A close error is a lost write too (network file systems report there).
    if (::close(fd) != 0 && code == 0)
        code = errno;
    if (code == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        code = errno;
    if (code != 0) {
        ::unlink(temporary.constData());
        return fail(code);
    }
    // The rename itself is durable once the folder is synced; a folder that
    // cannot be opened or synced leaves the complete file in place.
    const int dirFd =
        ::open(NativePath(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

} // namespace

bool WriteFileWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    return WriteThroughTemporary(
        path, ModeForTarget(NativePath(path)), nullptr,
        [&bytes](int fd) { return WriteAll(fd, bytes.constData(), bytes.size()) ? 0 : errno; },
        error);
}

bool CopyFileWhole(const QString& source, const QString& target, QString* error)
{
    const int in = ::open(NativePath(source).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return Fail(error, QStringLiteral("%1: cannot open: %2").arg(source, ErrnoText(errno)));
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{in};
    struct stat info
    {
    };
    if (::fstat(in, &info) != 0)
        return Fail(error, QStringLiteral("%1: cannot open: %2").arg(source, ErrnoText(errno)));
    if (!S_ISREG(info.st_mode))
        return Fail(error, QStringLiteral("%1: not a regular file").arg(source));
    ::fcntl(in, F_SETFL, ::fcntl(in, F_GETFL) & ~O_NONBLOCK);
    bool readFailed = false;
    const bool written = WriteThroughTemporary(
        target, info.st_mode & 07777, &info.st_mtim,
        [&](int fd) {
            char chunk[1 << 16];
            for (;;) {
                const ssize_t got = ::read(in, chunk, sizeof chunk);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0) {
                    readFailed = true;
                    return errno;
                }
                if (got == 0)
                    return 0;
                if (!WriteAll(fd, chunk, got))
                    return errno;
            }
        },
        error);
    if (!written && readFailed && error)
        *error = QStringLiteral("%1: read error, not copied: %2").arg(source, *error);
    return written;
}

bool ReadFileBounded(const QString& path, const CReadLimit& limit, QByteArray& bytes,
                     QString* error)
{
    // Non-blocking, so that opening a FIFO without a writer does not hang
    // before the kind of file is known.
    const int fd = ::open(NativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Fail(error, QStringLiteral("%1: cannot open: %2").arg(path, ErrnoText(errno)));
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0)
        return Fail(error, QStringLiteral("%1: cannot open: %2").arg(path, ErrnoText(errno)));
    const bool pipe = S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode);
    if (S_ISDIR(info.st_mode))
        return Fail(error, QStringLiteral("%1: is a directory").arg(path));
    if (!S_ISREG(info.st_mode) && !(pipe && limit.acceptPipe))
        return Fail(error, QStringLiteral("%1: not a regular file; %2 is read only from one")
                               .arg(path, QLatin1String(limit.what)));
    const auto tooLarge = [&] {
        return Fail(error, QStringLiteral("%1: larger than %2, the most read for %3")
                               .arg(path, SizeText(limit.maxBytes), QLatin1String(limit.what)));
    };
    if (S_ISREG(info.st_mode) && info.st_size > limit.maxBytes)
        return tooLarge();
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    // A regular file may still grow while it is read, and a pipe tells no
    // size: the limit holds for what actually arrives.
    QByteArray data;
    data.reserve(S_ISREG(info.st_mode) ? qsizetype(info.st_size) : 0);
    char chunk[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Fail(error, QStringLiteral("%1: read error: %2").arg(path, ErrnoText(errno)));
        }
        if (got == 0)
            break;
        if (data.size() + got > limit.maxBytes)
            return tooLarge();
        data.append(chunk, got);
    }
    bytes = std::move(data);
    return true;
}

bool OpenStreamFile(QFile& file, const QString& path, QString* error)
{
    struct stat info
    {
    };
    if (::stat(NativePath(path).constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return Fail(error, QStringLiteral("%1: is a directory").arg(path));
        if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode))
            return Fail(error, QStringLiteral("%1: not a regular file or pipe").arg(path));
    }
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(error, QStringLiteral("%1: cannot open: %2").arg(path, file.errorString()));
    return true;
}

QString ErrnoText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}
