// Copying of the files that menu items link with "file://" into the publish
// folder. The subfolder comes from GetPublishSubFolder, as in the markup, so
// a link and its copy always agree. Nothing is reported to the host: a link
// that cannot be copied is left out (CheckLinkedFile tells a host why).
#include "site/Publishing.h"

#include "model/MenuSettings.h"
#include "platform/StoredPath.h"
#include "site/Links.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// write(2) until every byte is out; false with errno set when one fails.
bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= std::size_t(written);
    }
    return true;
}

class CFileDescriptor
{
public:
    explicit CFileDescriptor(int descriptor) : fd(descriptor) {}
    ~CFileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    CFileDescriptor(const CFileDescriptor&) = delete;
    CFileDescriptor& operator=(const CFileDescriptor&) = delete;
    int Get() const { return fd; }
    // close(2), checked: the last place a delayed write error shows.
    bool Close()
    {
        const int closing = fd;
        fd = -1;
        return ::close(closing) == 0;
    }

private:
    int fd;
};

// Copies a regular file as a file copy does, keeping its permission bits
// and modification time. The copy goes to a temporary file beside the target
// that replaces it only when every step (write, sync, close, rename) has
// succeeded; on any failure the temporary file goes and an earlier copy stays.
// Renaming replaces a symbolic link at the target itself, never what it
// points to. At most the size the source had when opened is copied, so a
// file that grows while it is read cannot fill the disk.
bool CopyReplacing(const QString& sourcePath, const QString& targetPath)
{
    const QByteArray sourceName = QFile::encodeName(sourcePath);
    const QByteArray targetName = QFile::encodeName(targetPath);
    // Opening without blocking: a pipe put in place after the checks must
    // not hang the host.
    CFileDescriptor source(::open(sourceName.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (source.Get() < 0)
        return false;
    struct stat status = {};
    if (::fstat(source.Get(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    // Publishing a file into the place it is in already: nothing to do, and
    // the file stays the one it is (its links, its owner).
    struct stat existing = {};
    if (::stat(targetName.constData(), &existing) == 0 && existing.st_dev == status.st_dev &&
        existing.st_ino == status.st_ino)
        return true;

    const QFileInfo target(targetPath);
    // A fixed short name: the file's own name may use all a name can hold.
    QByteArray temporaryName = QFile::encodeName(target.absolutePath()) + "/.orvalle-XXXXXX";
    const int temporaryFd = ::mkostemp(temporaryName.data(), O_CLOEXEC);
    if (temporaryFd < 0)
        return false;
    CFileDescriptor temporary(temporaryFd);
    bool ok = true;
    std::vector<char> buffer(std::size_t(1) << 20);
    for (off_t left = status.st_size; ok && left > 0;) {
        const ssize_t got = ::read(source.Get(), buffer.data(),
                                   std::size_t(std::min<off_t>(left, off_t(buffer.size()))));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ok = false;
        if (got <= 0)
            break; // at an end earlier than its size said: copy what there is
        ok = WriteAll(temporary.Get(), buffer.data(), std::size_t(got));
        left -= got;
    }
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    ok = ok && ::fchmod(temporary.Get(), status.st_mode & 0777) == 0 &&
         ::futimens(temporary.Get(), times) == 0 && ::fsync(temporary.Get()) == 0;
    ok = temporary.Close() && ok;
    ok = ok && ::rename(temporaryName.constData(), targetName.constData()) == 0;
    if (!ok)
        ::unlink(temporaryName.constData());
    return ok;
}

// Creates the subfolder `sub` (relative, "/"-separated, already free of
// "..") of `folder` one level at a time, each level only inside a folder
// already known to lie in `folder` once links are resolved: a symbolic link
// inside the publish folder that leads out never gets folders made through
// it.
void CreateInside(const QString& folder, const QString& sub)
{
    QString current = QFileInfo(folder).canonicalFilePath();
    if (current.isEmpty())
        return;
    const QString top = current;
    QDir dir;
    for (const QString& component : sub.split(u'/', Qt::SkipEmptyParts)) {
        const QString next = current + u'/' + component;
        const QFileInfo info(next);
        if (!info.exists() && !info.isSymLink()) {
            if (!dir.mkdir(next))
                return;
        } else if (!info.isDir() || !InsideFolder(next, top)) {
            return;
        }
        current = QFileInfo(next).canonicalFilePath();
    }
}

} // namespace

bool CreateDirectoryPath(const QString& path)
{
    QDir dir;
    for (qsizetype at = path.indexOf(u'/', 1); at >= 0; at = path.indexOf(u'/', at + 1))
        dir.mkdir(path.left(at));
    return dir.mkdir(path);
}

QString PrepareImagesFolder(const CMenuSettings& settings, const QString& folder,
                            const QString& path)
{
    const QString sub = GetPublishSubFolder(settings, path);
    QString localSub;
    if (!LocalSubFolder(sub, localSub))
        return QString(); // never create anything outside the publish folder
    const QString localFolder = LocalPublishFolder(folder);
    if (!localFolder.isEmpty()) {
        CreateDirectoryPath(localFolder);
        CreateInside(localFolder, localSub);
    }
    return sub.isEmpty() ? QString() : sub + u'\\';
}

void CopyLinkedFiles(const CMenuSettings& settings, const QString& folder, const CMenuItem& item)
{
    const QString localFolder = LocalPublishFolder(folder);
    if (localFolder.isEmpty())
        return;

    // Pre-order over the item and its sub-items at any depth, without
    // recursion.
    std::vector<const CMenuItem*> pending{&item};
    while (!pending.empty()) {
        const CMenuItem& current = *pending.back();
        pending.pop_back();
        for (int i = current.subItems.GetSize(); i-- > 0;)
            pending.push_back(&current.subItems[i]);

        const qsizetype scheme = current.url.indexOf(fileLinkScheme);
        if (scheme < 0)
            continue;
        const QString stored = current.url.mid(scheme + fileLinkScheme.size());
        LinkedFile file;
        if (!ResolveLinkedFile(current.url, GetPublishSubFolder(settings, stored), file))
            continue;
        PrepareImagesFolder(settings, folder, stored);

        const QString target = localFolder +
                               (file.subFolder.isEmpty() ? QString() : file.subFolder + u'/') +
                               file.fileName;
        // A missing source leaves an earlier copy alone.
        if (!CheckLinkedSource(file).isEmpty())
            continue;
        // A subfolder that is a link out of the publish folder is not used.
        if (!InsideFolder(QFileInfo(target).absolutePath(), localFolder))
            continue;
        CopyReplacing(file.source, target);
    }
}

void CopyFiles(const CMenuSettings& settings, const QString& folder)
{
    for (const CMenuItem& item : settings.menuItems)
        CopyLinkedFiles(settings, folder, item);
}
