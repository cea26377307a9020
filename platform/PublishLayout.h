#pragma once

#include <QString>
#include <QStringList>

// The host's publishing layout: one entry per file type, "extension|folder".
// The module and a host both look folders up here, so a link, its copy and a
// host's report of missing copies agree.

// The folder, in lower case, for the file a path names: the last entry whose
// extension (compared without case) is the file's; empty when none matches or
// the name has no extension. Backslashes and slashes both separate; a drive
// prefix is no part of the name.
QString PublishSubFolderFor(const QString& path, const QStringList& publishFolders);

// The address a "file://" link has in the published site, from its top
// folder: the stored folder part becomes "./" and the type's folder. Other
// links come back unchanged.
QString PublishedFileAddress(const QString& link, const QStringList& publishFolders);
