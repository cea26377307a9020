#include "platform/FileBatch.h"

#include "platform/FileName.h"

#include "platform/SafeFiles.h"

#include <QFile>

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Up to this many files, each is synced on its own: cheaper than syncing a
// whole file system that other programs write to as well.
constexpr std::size_t syncEachUpTo = 8;

const CDurabilityCalls systemCalls{::fsync, ::syncfs, ::rename};
std::atomic<const CDurabilityCalls*> durability{&systemCalls};

bool Fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

QString CannotWrite(const QString& path, int code)
{
    return QStringLiteral("%1: cannot write: %2").arg(path, ErrnoText(code));
}

// write() until every byte is out; 0 or the errno value.
int WriteAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return EIO;
        data += written;
        size -= written;
    }
    return 0;
}

// What the umask leaves of rw-rw-rw-, read once: umask() can only be read
// by setting it, which races with files other threads create.
mode_t DefaultMode()
{
    static const mode_t mode = [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return 0666 & ~mask;
    }();
    return mode;
}

// The mode a new file gets: that of the regular file it replaces, else the
// default. Set-id bits are never carried over to what the host writes.
mode_t ModeForTarget(const QByteArray& target)
{
    struct stat info
    {
    };
    if (::lstat(target.constData(), &info) == 0 && S_ISREG(info.st_mode))
        return info.st_mode & 0777;
    return DefaultMode();
}

// 0 once the file open as `fd` is on the disk, else the errno value; `fd`
// is closed.
int SyncAndClose(int fd)
{
    int code = DurabilityCalls().fsync(fd) == 0 ? 0 : errno;
    // A close error is a lost write too (network file systems report there).
    if (::close(fd) != 0 && code == 0)
        code = errno;
    return code;
}

// 0 once the file at `path` is on the disk, else the errno value.
int SyncFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int code = DurabilityCalls().fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return code;
}

} // namespace

const CDurabilityCalls& DurabilityCalls()
{
    return *durability.load(std::memory_order_acquire);
}

void SetDurabilityCallsForTesting(const CDurabilityCalls* calls)
{
    durability.store(calls ? calls : &systemCalls, std::memory_order_release);
}

CFileBatch::~CFileBatch()
{
    for (const Staged& file : staged) {
        if (file.fd >= 0)
            ::close(file.fd);
        ::unlink(file.temporary.constData());
    }
    for (const auto& [device, fd] : fileSystems)
        ::close(fd);
}

void CFileBatch::FolderChanged(const QByteArray& folder)
{
    const std::lock_guard lock(mutex);
    changedFolders.insert(folder);
}

void CFileBatch::NoteFileSystem(dev_t device, const QByteArray& folder)
{
    const std::lock_guard lock(mutex);
    if (fileSystems.count(device))
        return;
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
        fileSystems.emplace(device, fd);
}

bool CFileBatch::Stage(const QString& path, mode_t mode, const struct timespec* times,
                       const std::function<int(int)>& fill, QString* error)
{
    if (path.isEmpty())
        return Fail(error, QStringLiteral("an empty file name cannot be written"));
    // By the bytes of the name: a name need not be UTF-8.
    const QByteArray target = EncodeFileName(path);
    struct stat existing
    {
    };
    if (::lstat(target.constData(), &existing) == 0 && S_ISDIR(existing.st_mode))
        return Fail(error, QStringLiteral("%1: is a directory").arg(path));

    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0    ? QByteArray(".")
                              : slash == 0 ? QByteArray("/")
                                           : target.left(slash);
    // Beside the target, so that the rename stays within one file system;
    // a short fixed name, as the target's own may use all a name can hold.
    QByteArray temporary = folder + "/.orvalle-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return Fail(error, CannotWrite(path, errno));

    int code = 0;
    struct stat created
    {
    };
    if (::fstat(fd, &created) != 0)
        code = errno;
    if (code == 0)
        NoteFileSystem(created.st_dev, folder);
    if (code == 0 && ::fchmod(fd, mode) != 0)
        code = errno;
    if (code == 0)
        code = fill(fd);
    if (code == 0 && times && ::futimens(fd, times) != 0)
        code = errno;
    bool keep = false;
    if (code == 0) {
        const std::lock_guard lock(mutex);
        keep = staged.size() < syncEachUpTo;
    }
    // A close error is a lost write too (network file systems report there).
    if (!keep && ::close(fd) != 0 && code == 0)
        code = errno;
    if (code != 0) {
        ::unlink(temporary.constData());
        return Fail(error, CannotWrite(path, code));
    }
    const std::lock_guard lock(mutex);
    staged.push_back(
        {path, std::move(temporary), EncodeFileName(path), created.st_dev, keep ? fd : -1});
    return true;
}

bool CFileBatch::Write(const QString& path, const QByteArray& bytes, QString* error)
{
    return Stage(
        path, ModeForTarget(EncodeFileName(path)), nullptr,
        [&bytes](int fd) { return WriteAll(fd, bytes.constData(), bytes.size()); }, error);
}

bool CFileBatch::Copy(const QString& source, const QString& target, QString* error)
{
    // Opened without blocking: a pipe put in place after the caller's checks
    // must not hang the host.
    const int in = ::open(EncodeFileName(source).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return Fail(error, QStringLiteral("%1: cannot open: %2").arg(source, ErrnoText(errno)));
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{in};
    return CopyOpen(in, source, target, error);
}

bool CFileBatch::CopyOpen(int in, const QString& source, const QString& target, QString* error)
{
    struct stat info
    {
    };
    if (::fstat(in, &info) != 0)
        return Fail(error, QStringLiteral("%1: cannot open: %2").arg(source, ErrnoText(errno)));
    if (!S_ISREG(info.st_mode))
        return Fail(error, QStringLiteral("%1: not a regular file").arg(source));
    // A file copied onto itself stays the file it is (its links, its owner).
    struct stat existing
    {
    };
    if (::stat(EncodeFileName(target).constData(), &existing) == 0 &&
        existing.st_dev == info.st_dev && existing.st_ino == info.st_ino)
        return true;
    ::fcntl(in, F_SETFL, ::fcntl(in, F_GETFL) & ~O_NONBLOCK);

    bool readFailed = false;
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    const bool written = Stage(
        target, info.st_mode & 0777, times,
        [&](int fd) {
            char chunk[1 << 16];
            for (off_t left = info.st_size; left > 0;) {
                const ssize_t got = ::read(in, chunk, size_t(std::min<off_t>(left, sizeof chunk)));
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0) {
                    readFailed = true;
                    return errno;
                }
                if (got == 0)
                    break; // ended before its size said: what there is
                if (const int code = WriteAll(fd, chunk, got))
                    return code;
                left -= got;
            }
            return 0;
        },
        error);
    if (!written && readFailed && error)
        *error = QStringLiteral("%1: read error, not copied: %2").arg(source, *error);
    return written;
}

bool CFileBatch::Commit(QStringList* errors)
{
    const std::lock_guard lock(mutex);
    std::vector<int> codes(staged.size(), 0);
    if (staged.size() <= syncEachUpTo) {
        for (std::size_t i = 0; i < staged.size(); ++i) {
            codes[i] =
                staged[i].fd >= 0 ? SyncAndClose(staged[i].fd) : SyncFile(staged[i].temporary);
            staged[i].fd = -1;
        }
    } else {
        for (std::size_t i = 0; i < staged.size(); ++i) {
            if (staged[i].fd >= 0 && ::close(staged[i].fd) != 0)
                codes[i] = errno;
            staged[i].fd = -1;
        }
        std::set<dev_t> unsure;
        for (const auto& [device, fd] : fileSystems) {
            if (DurabilityCalls().syncfs(fd) != 0)
                unsure.insert(device);
        }
        // A file system this batch could not open a folder of, or whose sync
        // reported an error (perhaps another program's): file by file.
        for (std::size_t i = 0; i < staged.size(); ++i) {
            if (codes[i] == 0 &&
                (!fileSystems.count(staged[i].device) || unsure.count(staged[i].device)))
                codes[i] = SyncFile(staged[i].temporary);
        }
    }
    for (std::size_t i = 0; i < staged.size(); ++i) {
        if (codes[i] == 0 && DurabilityCalls().rename(staged[i].temporary.constData(),
                                                      staged[i].target.constData()) != 0)
            codes[i] = errno;
        if (codes[i] == 0)
            changedFolders.insert(staged[i].temporary.left(staged[i].temporary.lastIndexOf('/')));
    }
    bool all = true;
    for (std::size_t i = 0; i < staged.size(); ++i) {
        if (codes[i] == 0)
            continue;
        ::unlink(staged[i].temporary.constData());
        if (errors)
            *errors << CannotWrite(staged[i].path, codes[i]);
        all = false;
    }
    staged.clear();
    // The renames (and new folders) are durable once their folders are
    // synced; a folder that cannot be leaves complete files in place.
    for (const QByteArray& folder : changedFolders) {
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            DurabilityCalls().fsync(fd);
            ::close(fd);
        }
    }
    changedFolders.clear();
    for (const auto& [device, fd] : fileSystems)
        ::close(fd);
    fileSystems.clear();
    return all;
}
