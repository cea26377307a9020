#pragma once

#include "platform/FileBatch.h"

#include <QByteArray>
#include <QString>

#include "platform/FileDescriptor.h"

// Every file the host, the publisher and the module write or read, and every
// folder they make, goes through these functions and CFileBatch.
//
// A write lands whole or not at all: the bytes go to a new temporary file in
// the target's folder; every write, the sync and the close are checked, and
// only then is the temporary renamed over the target and its folder synced.
// On any failure the old file stays as it was, the temporary is removed, and
// the message names the file and the cause. The rename replaces a symbolic
// link standing at the target; it never writes through one. Many files at
// once: CFileBatch, which syncs once for all of them.
//
// A read takes what people hand the host: only a regular file (or, where the
// caller allows it, a pipe) and at most a stated size, so a device such as
// /dev/zero or a runaway file is refused with one line instead of filling
// memory.

constexpr qint64 mebibyte = qint64(1) << 20;

struct CReadLimit
{
    // What the file is, for the message: "an object file".
    const char* what;
    qint64 maxBytes;
    bool acceptPipe;
};

// Object files: far above any menu a person builds (100,000 items take
// about 10 MiB); they may come from a pipe (publish /dev/stdin).
inline constexpr CReadLimit objectFileLimit{"an object file", 256 * mebibyte, true};
// Site descriptions, @PATH texts and the jQuery file.
inline constexpr CReadLimit textFileLimit{"a text file", 64 * mebibyte, false};

// "64 MiB", "512 KiB", "100 bytes".
QString SizeText(qint64 bytes);

// The system's words for an errno value: "No space left on device".
QString ErrnoText(int code);

// False with a message ("PATH: cannot write: No space left on device") when
// the file could not be written; the old file is then unchanged.
bool WriteFileWhole(const QString& path, const QByteArray& bytes, QString* error);

// A copy of the regular file `source`, written as WriteFileWhole writes, in
// pieces (a file of any size), as CFileBatch::Copy copies.
bool CopyFileWhole(const QString& source, const QString& target, QString* error);

// Makes the folder `path` and every missing one above it, one level at a
// time (mkdir -p). `made`, when given, tells whether the last level is new.
// False with a message when a level is not a folder or cannot be made.
bool MakeFolderPath(const QString& path, QString* error, bool* made = nullptr);

enum class LinksOnTheWay
{
    Refuse,       // a symbolic link on the way is refused
    FollowInside, // one is followed when it leads to a folder inside the top
};
// Makes `relative` ("docs/api", free of "..") below the existing folder
// `top`, one level at a time, each level only inside `top`: nothing is ever
// made through a link that leads out. The new folders are synced into their
// parents, at once or, given a batch, at its Commit.
bool MakeFoldersInside(const QString& top, const QString& relative, LinksOnTheWay links,
                       QString* error, CFileBatch* batch = nullptr);

// Whether `path` is a regular file (not a link) that holds exactly `bytes`;
// no more than that is read.
bool FileHolds(const QString& path, const QByteArray& bytes);
// Whether two regular files hold the same bytes, read in pieces; a pipe or a
// device is never opened.
bool SameFileBytes(const QString& a, const QString& b);

// The file's bytes. False with a message naming the file when it is missing,
// a folder, a device, larger than the limit, or unreadable.
bool ReadFileBounded(const QString& path, const CReadLimit& limit, QByteArray& bytes,
                     QString* error);

// The same for files already open (opened inside a checked folder, see
// CSiteFolder::Open); `path` only names the file in messages. The
// descriptor stays open and may be non-blocking.
// A folder held open, so that what is inside it can be opened again
// relative to the folder itself, whatever happens to the path above it.
CFileDescriptor OpenFolder(const QByteArray& path);
// `relative` ("docs/api/x.html", bytes) below the open folder, one component
// at a time and never through a symbolic link (O_NOFOLLOW at each step;
// O_DIRECTORY on the way and, with `folder`, at the end). A file is opened
// without blocking, so that a pipe put there cannot hang the caller. Not
// open with errno set otherwise (ELOOP or ENOTDIR for a link on the way).
CFileDescriptor OpenBelow(int folderFd, const QByteArray& relative, bool folder = false);
// Removes the file at `path` (never what a link leads to). False with a
// message naming the file and the cause.
bool RemoveFile(const QString& path, QString* error);

bool ReadOpenFileBounded(int fd, const QString& path, const CReadLimit& limit, QByteArray& bytes,
                         QString* error);
bool CopyOpenFileWhole(int fd, const QString& source, const QString& target, QString* error);

class QFile;

// Opens a file that is read as it arrives (a script): a regular file or a
// pipe, never a device or a folder. False with a message naming the file.
bool OpenStreamFile(QFile& file, const QString& path, QString* error);
