#pragma once

// A real, small file system that can be filled: a tmpfs mounted on a
// temporary folder for the life of the object. Mounting needs root (the
// test machines run tests as root); where it is not permitted, Mounted()
// says why and the test skips.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

class CFullDisk
{
public:
    explicit CFullDisk(const char* size = "4m")
    {
        const QByteArray path = QFile::encodeName(dir.path());
        const QByteArray options = QByteArray("size=") + size + ",mode=0777";
        if (::mount("tmpfs", path.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    options.constData()) == 0)
            mounted = true;
        else
            why = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~CFullDisk()
    {
        if (mounted)
            ::umount2(QFile::encodeName(dir.path()).constData(), MNT_DETACH);
    }
    CFullDisk(const CFullDisk&) = delete;
    CFullDisk& operator=(const CFullDisk&) = delete;

    bool Mounted() const { return mounted; }
    QString WhyNot() const { return QStringLiteral("cannot mount a tmpfs here: ") + why; }
    QString Path(const QString& name) const { return dir.filePath(name); }
    // Every file and folder on it, with paths relative to it.
    QStringList Entries() const
    {
        QStringList names;
        QDirIterator it(dir.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            names << QDir(dir.path()).relativeFilePath(it.next());
        names.sort();
        return names;
    }

    // Fills the file system with the file "filler" until a write fails for
    // want of space, then gives `leave` bytes back (whole pages).
    void Fill(qint64 leave = 0)
    {
        const QByteArray name = QFile::encodeName(Path(QStringLiteral("filler")));
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        static const QByteArray page(4096, 'f');
        qint64 size = 0;
        for (;;) {
            const ssize_t written = ::write(fd, page.constData(), size_t(page.size()));
            if (written <= 0)
                break;
            size += written;
        }
        if (leave > 0)
            ::ftruncate(fd, std::max<qint64>(0, size - leave));
        ::close(fd);
    }

    qint64 Free() const
    {
        struct statvfs info
        {
        };
        if (::statvfs(QFile::encodeName(dir.path()).constData(), &info) != 0)
            return 0;
        return qint64(info.f_bavail) * qint64(info.f_frsize);
    }

private:
    QTemporaryDir dir;
    bool mounted = false;
    QString why;
};
