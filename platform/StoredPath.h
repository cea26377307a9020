#pragma once

// Links keep the Windows form of the file format: "file://" followed by a
// path with backslashes ("file://C:\pics\a.jpg"). This is the one place that
// maps between that form and local paths, and that decides whether a linked
// file may be copied into a publish folder.

#include <QString>

// Dynamic property of the QCoreApplication (a QString) naming the local
// folder that stands for a drive ("C:\" and any other letter). Unset or
// empty: paths with a drive cannot be mapped.
inline constexpr char driveRootProperty[] = "orvalle.driveRoot";

// What a link to a local file starts its path with (anywhere in the link).
inline const QString fileLinkScheme = QStringLiteral("file://");

// The local path of a stored path: every "\" read as "/", a drive prefix
// replaced by the drive root. An absolute path without a drive is the local
// form the item dialog stores and keeps its form. Empty when the path cannot
// be mapped: a relative path (it would mean something else in every folder),
// a drive without a root, a ".." above the top of the drive, a
// drive-relative path ("C:a.jpg"), a network path ("\\server\share").
QString LocalPathFromStored(const QString& stored);

// The part of a stored path after its last backslash; the whole path when it
// has none.
QString FileNameOfPath(const QString& path);

// The stored form of a local path: every "/" written as "\".
QString StoredPathFromLocal(const QString& local);

// A publish folder argument as a local folder ending with "/" ("out",
// "out/" and "out\" all give "out/"). Empty for an empty argument.
QString LocalPublishFolder(const QString& folder);

// A publish subfolder from the host's layout as a relative local path
// ("img\big" gives "img/big", "" stays ""). False when it would leave the
// publish folder: absolute, with a drive, or with a ".." component (or a NUL
// character, which would cut the path short).
bool LocalSubFolder(const QString& subFolder, QString& local);

// What copying a file link needs, once the link has passed the rules.
struct LinkedFile
{
    QString source;    // local path of the linked file
    QString root;      // the drive root the source must stay inside, or empty
    QString subFolder; // relative local subfolder of the publish folder, or empty
    QString fileName;  // plain file name of the copy
};

// Resolves a link for copying into the publish subfolder `subFolder` (the
// host's folder for the file's type, as the module looks it up). False, with
// the reason for people, when the link is no file link or breaks a rule: the
// path must map to a local path, its file name (after the last "\") must be a
// plain name, and the subfolder must stay inside the publish folder. The
// source is not looked at.
bool ResolveLinkedFile(const QString& url, const QString& subFolder, LinkedFile& file,
                       QString* reason = nullptr);

// Whether `path`, with every symbolic link resolved, is `folder` or lies
// below it. False when either does not exist.
bool InsideFolder(const QString& path, const QString& folder);

// Empty when the source of a resolved link may be copied, else why not: it
// must be a readable regular file (a device or a pipe would never end or
// never begin) and, for a drive path, stay inside the drive root once its
// links are followed.
QString CheckLinkedSource(const LinkedFile& file);

// For a host that lists what publishing could not copy: empty when the link
// is no file link (there is nothing to copy) or will be copied, else why it
// will not (the rules of ResolveLinkedFile and CheckLinkedSource).
QString CheckLinkedFile(const QString& url, const QString& subFolder = QString());
