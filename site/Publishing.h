#pragma once

#include "platform/StoredPath.h" // FileNameOfPath

#include <QString>

struct CMenuItem;
struct CMenuSettings;

// Copies every file that an item links with "file://" into the publish
// folder for its type, below `folder` (the host's publish folder, a local
// path or a "file://" address). Failures are ignored: a link that cannot be
// copied is left out.
void CopyFiles(const CMenuSettings& settings, const QString& folder);
// The same for one item and its sub-items at any depth.
void CopyLinkedFiles(const CMenuSettings& settings, const QString& folder, const CMenuItem& item);
// Creates the publish subfolder for the file type of `path` below `folder`
// and returns it with a trailing backslash, or empty when there is none (or it would
// lie outside the publish folder).
QString PrepareImagesFolder(const CMenuSettings& settings, const QString& folder,
                            const QString& path);

// Creates every directory along a local path ("/"-separated), ignoring
// failures on the way (a directory may exist already). Returns whether
// creating the last one succeeded; an existing one counts as a failure.
bool CreateDirectoryPath(const QString& path);
