/*
 * Reads, writes, copies and compares files and makes folders through POSIX calls. The whole-file
 * writers each run a CFileBatch of one entry, queued first and then committed. The bounded readers
 * open a file, ask fstat on the open descriptor what kind it is, and only then read, so the checks
 * and the bytes concern the same file. The folder makers work from the top level down and have
 * each new folder's parent synced. Functions that take an `error` report through Fail, while the
 * two comparisons answer false for a difference and for a failure alike.
 */
#include "platform/SafeFiles.h"

#include "platform/FileName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A null `error` drops the message. The constant false lets a caller report and leave in one
// return statement.
bool Fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

QByteArray NativePath(const QString& path)
{
    return EncodeFileName(path);
}

// `code` is a copy of errno taken at the call, so the string work here cannot change the error
// being reported.
QString CannotCreate(const QString& path, int code)
{
    return QStringLiteral("cannot create the folder %1: %2").arg(path, ErrnoText(code));
}

// A new folder's name lasts once its parent is synced.
void SyncFolder(const QString& folder)
{
    // Neither a failed open nor a failed fsync is reported: the folder exists by then, and the
    // callers carry on.
    const int fd = ::open(NativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        DurabilityCalls().fsync(fd);
        ::close(fd);
    }
}

// A descriptor closed however the function ends.
struct CDescriptor
{
    // Holds the raw result of open, so -1 is a legal value and is skipped at the end. Copying the
    // struct would close the same descriptor twice.
    int fd;
    ~CDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// `size` bytes read from `fd` into `into`; false on an error or an early end.
bool ReadExactly(int fd, char* into, qint64 size)
{
    // One read may bring less than asked: of 65536 bytes wanted, 40000 may arrive, and the next
    // round asks for the remaining 25536. A signal (EINTR) repeats the read with nothing moved on.
    while (size > 0) {
        const ssize_t got = ::read(fd, into, size_t(size));
        if (got < 0 && errno == EINTR)
            continue;
        // Zero is the end of the file before `size` bytes came, as when it shrank after its size
        // was taken.
        if (got <= 0)
            return false;
        into += got;
        size -= got;
    }
    return true;
}

} // namespace

QString SizeText(qint64 bytes)
{
    // A larger unit is used only when it divides evenly, so no text is rounded: 1572864 is not a
    // whole number of MiB and gives "1536 KiB", and 1500 gives "1500 bytes".
    if (bytes >= mebibyte && bytes % mebibyte == 0)
        return QStringLiteral("%1 MiB").arg(bytes / mebibyte);
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 KiB").arg(bytes / 1024);
    return QStringLiteral("%1 bytes").arg(bytes);
}

bool WriteFileWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    CFileBatch batch;
    if (!batch.Write(path, bytes, error))
        return false;
    // Commit reports a list, and with a single file its first entry is the message. value(0) gives
    // an empty string should the list be empty.
    QStringList errors;
    if (batch.Commit(&errors))
        return true;
    return Fail(error, errors.value(0));
}

bool CopyFileWhole(const QString& source, const QString& target, QString* error)
{
    CFileBatch batch;
    if (!batch.Copy(source, target, error))
        return false;
    QStringList errors;
    if (batch.Commit(&errors))
        return true;
    return Fail(error, errors.value(0));
}

bool CopyOpenFileWhole(int fd, const QString& source, const QString& target, QString* error)
{
    CFileBatch batch;
    if (!batch.CopyOpen(fd, source, target, error))
        return false;
    QStringList errors;
    if (batch.Commit(&errors))
        return true;
    return Fail(error, errors.value(0));
}

bool MakeFolderPath(const QString& path, QString* error, bool* made)
{
    // Cleared before the first check, so a failure on any level leaves it false.
    if (made)
        *made = false;
    if (path.isEmpty())
        return Fail(error, QStringLiteral("an empty folder name cannot be made"));
    // Cleaning turns "/a//b/../c/" into "/a/c", so the loop below meets no empty level, no ".."
    // and no trailing slash.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The search starts at 1 to skip the root slash. "/a/b/c" gives "/a" (slash at 2), "/a/b"
    // (slash at 4), then -1, which stands for the whole path and the last round.
    for (qsizetype at = absolute.indexOf(u'/', 1);; at = absolute.indexOf(u'/', at + 1)) {
        const QString level = at < 0 ? absolute : absolute.left(at);
        struct stat info
        {
        };
        // The path is the user's own: links on it are followed.
        if (::stat(NativePath(level).constData(), &info) == 0) {
            if (!S_ISDIR(info.st_mode))
                return Fail(error, QStringLiteral("%1: not a folder").arg(level));
        } else if (errno != ENOENT) {
            return Fail(error, CannotCreate(level, errno));
        } else if (::mkdir(NativePath(level).constData(), 0777) != 0) {
            // EEXIST right after ENOENT means another process made the level in between. A folder
            // there is accepted, but `made` stays false because this call did not make it.
            if (errno != EEXIST || !QFileInfo(level).isDir())
                return Fail(error, CannotCreate(level, errno));
        } else {
            // The parent is synced before the next level is made inside the new folder.
            SyncFolder(QFileInfo(level).absolutePath());
            if (made && at < 0)
                *made = true;
        }
        if (at < 0)
            return true;
    }
}

bool MakeFoldersInside(const QString& top, const QString& relative, LinksOnTheWay links,
                       QString* error, CFileBatch* batch)
{
    const QString canonicalTop = QFileInfo(top).canonicalFilePath();
    if (canonicalTop.isEmpty() || !QFileInfo(canonicalTop).isDir())
        return Fail(error, QStringLiteral("cannot write into %1: no such folder").arg(top));
    // The slash in the prefix keeps "/srv/out2" from counting as inside "/srv/out". A top of "/"
    // needs its own case, since the prefix would become "//", which no canonical path starts with.
    const auto inside = [&](const QString& canonical) {
        return canonical == canonicalTop || canonical.startsWith(canonicalTop + u'/') ||
               canonicalTop == u"/";
    };
    QString current = top;
    // "out//" becomes "out", while a lone "/" is kept.
    while (current.size() > 1 && current.endsWith(u'/'))
        current.chop(1);
    for (const QString& part : relative.split(u'/', Qt::SkipEmptyParts)) {
        const QString next = current + u'/' + part;
        const auto refuse = [&](const QString& why) {
            return Fail(error, QStringLiteral("cannot write into %1: %2").arg(next, why));
        };
        if (part == u"..")
            return refuse(QStringLiteral("it climbs out of %1").arg(top));
        if (part == u".")
            continue;
        struct stat info
        {
        };
        // lstat looks at the entry itself. With stat, a link to a folder would pass as a folder
        // and skip the link rules below.
        if (::lstat(NativePath(next).constData(), &info) == 0) {
            if (S_ISDIR(info.st_mode)) {
                current = next;
                continue;
            }
            if (!S_ISLNK(info.st_mode))
                return refuse(QStringLiteral("it is not a folder"));
            if (links == LinksOnTheWay::Refuse)
                return refuse(QStringLiteral("it is a symbolic link"));
            // The canonical path is empty for a link whose target does not exist, so a dangling
            // link is refused along with those that lead out.
            const QFileInfo followed(next);
            const QString canonical = followed.canonicalFilePath();
            if (canonical.isEmpty() || !followed.isDir() || !inside(canonical))
                return refuse(
                    QStringLiteral("it is a symbolic link that leads out of %1").arg(top));
            // The walk goes on from the resolved folder, so the next levels are made under its
            // real path and not through the link.
            current = canonical;
            continue;
        }
        if (errno != ENOENT)
            return Fail(error, CannotCreate(next, errno));
        // On EEXIST the whole walk starts again from `top`: levels already made are found as
        // folders and passed over, and the contested one goes through the same checks as any other
        // entry.
        if (::mkdir(NativePath(next).constData(), 0777) != 0) {
            // Made at the same moment by another writer: look at it again.
            if (errno == EEXIST)
                return MakeFoldersInside(top, relative, links, error, batch);
            return Fail(error, CannotCreate(next, errno));
        }
        // `current` is still the parent here, and it is the parent that holds the new name, so
        // this comes before the step down.
        if (batch)
            batch->FolderChanged(NativePath(current));
        else
            SyncFolder(current);
        current = next;
    }
    return true;
}

bool FileHolds(const QString& path, const QByteArray& bytes)
{
    // O_NOFOLLOW makes the open fail on a link, and O_NONBLOCK keeps it from waiting on a FIFO
    // that has no writer.
    const CDescriptor file{
        ::open(NativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC)};
    struct stat info
    {
    };
    // A different size settles the answer before anything is read.
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size != bytes.size())
        return false;
    // Compared in pieces of 64 KiB: 150000 bytes take rounds of 65536, 65536 and 18928.
    std::vector<char> chunk(std::size_t(1) << 16);
    for (qint64 at = 0; at < bytes.size();) {
        const qint64 size = std::min<qint64>(qint64(chunk.size()), bytes.size() - at);
        if (!ReadExactly(file.fd, chunk.data(), size) ||
            std::memcmp(chunk.data(), bytes.constData() + at, size_t(size)) != 0)
            return false;
        at += size;
    }
    return true;
}

bool SameFileBytes(const QString& a, const QString& b)
{
    // Links are followed here, unlike in FileHolds, so a link and its target compare as equal.
    const CDescriptor first{::open(NativePath(a).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    const CDescriptor second{::open(NativePath(b).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    struct stat infoA
    {
    };
    struct stat infoB
    {
    };
    if (first.fd < 0 || second.fd < 0 || ::fstat(first.fd, &infoA) != 0 ||
        ::fstat(second.fd, &infoB) != 0 || !S_ISREG(infoA.st_mode) || !S_ISREG(infoB.st_mode) ||
        infoA.st_size != infoB.st_size)
        return false;
    std::vector<char> chunkA(std::size_t(1) << 16);
    std::vector<char> chunkB(chunkA.size());
    // Two empty files skip the loop and count as the same.
    for (qint64 left = infoA.st_size; left > 0;) {
        const qint64 size = std::min<qint64>(left, qint64(chunkA.size()));
        if (!ReadExactly(first.fd, chunkA.data(), size) ||
            !ReadExactly(second.fd, chunkB.data(), size) ||
            std::memcmp(chunkA.data(), chunkB.data(), size_t(size)) != 0)
            return false;
        left -= size;
    }
    return true;
}

bool ReadFileBounded(const QString& path, const CReadLimit& limit, QByteArray& bytes,
                     QString* error)
{
    // Non-blocking, so that opening a FIFO without a writer does not hang
    // before the kind of file is known.
    const int fd = ::open(NativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Fail(error, QStringLiteral("%1: cannot open: %2").arg(path, ErrnoText(errno)));
    // ReadOpenFileBounded leaves the descriptor open, so it is closed here, after the result is
    // ready.
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    return ReadOpenFileBounded(fd, path, limit, bytes, error);
}

bool ReadOpenFileBounded(int fd, const QString& path, const CReadLimit& limit, QByteArray& bytes,
                         QString* error)
{
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0)
        return Fail(error, QStringLiteral("%1: cannot open: %2").arg(path, ErrnoText(errno)));
    // A socket counts as a pipe: both deliver bytes without a size known beforehand.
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
    // A file already too large is refused before any memory is set aside for it. One of exactly
    // maxBytes passes.
    if (S_ISREG(info.st_mode) && info.st_size > limit.maxBytes)
        return tooLarge();
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    // A regular file may still grow while it is read, and a pipe tells no
    // size: the limit holds for what actually arrives.
    QByteArray data;
    data.reserve(S_ISREG(info.st_mode) ? qsizetype(info.st_size) : 0);
    char chunk[1 << 16];
    for (;;) {
        // O_NONBLOCK was cleared above, so a slow pipe is waited for instead of failing with
        // EAGAIN. The descriptor stays blocking for the caller afterwards.
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Fail(error, QStringLiteral("%1: read error: %2").arg(path, ErrnoText(errno)));
        }
        if (got == 0)
            break;
        // Tested before the append, so `data` never grows past the limit.
        if (data.size() + got > limit.maxBytes)
            return tooLarge();
        data.append(chunk, got);
    }
    // Set only on success: after a failure the caller's `bytes` are as they were.
    bytes = std::move(data);
    return true;
}

bool OpenStreamFile(QFile& file, const QString& path, QString* error)
{
    struct stat info
    {
    };
    // A failed stat is left to the open below, whose error text gives the cause.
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

CFileDescriptor OpenFolder(const QByteArray& path)
{
    return CFileDescriptor(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

CFileDescriptor OpenBelow(int folderFd, const QByteArray& relative, bool folder)
{
    // The walk starts on a duplicate, so the caller keeps `folderFd` while `at` moves down.
    CFileDescriptor at(::dup(folderFd));
    // An empty `relative` or a doubled slash gives an empty part, which openat refuses with
    // ENOENT.
    const QList<QByteArray> parts = relative.split('/');
    for (qsizetype i = 0; i < parts.size() && at.IsOpen(); ++i) {
        const bool last = i + 1 == parts.size();
        // For "docs/api/x.html", "docs" and "api" must be folders, and only "x.html" is opened
        // with O_NONBLOCK.
        const int flags =
            O_RDONLY | O_NOFOLLOW | O_CLOEXEC | (last && !folder ? O_NONBLOCK : O_DIRECTORY);
        at = CFileDescriptor(::openat(at.Get(), parts[i].constData(), flags));
    }
    return at;
}

// A file that is already gone is a failure too, and so is a folder, which unlink does not remove.
bool RemoveFile(const QString& path, QString* error)
{
    if (::unlink(NativePath(path).constData()) == 0)
        return true;
    return Fail(error, QStringLiteral("%1: cannot remove: %2").arg(path, ErrnoText(errno)));
}
