#pragma once

#include <QString>

// The part of a stored path after its last backslash; the whole path when it
// has none.
QString FileNameOfPath(const QString& path);

// Creates every directory along a local path ("/"-separated), ignoring
// failures on the way (a directory may exist already). Returns whether
// creating the last one succeeded; an existing one counts as a failure.
bool CreateDirectoryPath(const QString& path);
