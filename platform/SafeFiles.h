#pragma once

#include <QByteArray>
#include <QString>

// Every file the host and the publisher write or read goes through these
// functions.
//
// A write lands whole or not at all: the bytes go to a new temporary file in
// the target's folder; every write, the sync and the close are checked, and
// only then is the temporary renamed over the target. On any failure the old
// file stays as it was, the temporary is removed, and the message names the
// file and the cause. The rename replaces a symbolic link standing at the
// target; it never writes through one.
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
// pieces (a file of any size), with the source's mode and modification time.
bool CopyFileWhole(const QString& source, const QString& target, QString* error);

// The file's bytes. False with a message naming the file when it is missing,
// a folder, a device, larger than the limit, or unreadable.
bool ReadFileBounded(const QString& path, const CReadLimit& limit, QByteArray& bytes,
                     QString* error);

class QFile;

// Opens a file that is read as it arrives (a script): a regular file or a
// pipe, never a device or a folder. False with a message naming the file.
bool OpenStreamFile(QFile& file, const QString& path, QString* error);
