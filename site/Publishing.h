#pragma once

#include "platform/StoredPath.h" // FileNameOfPath

#include <QString>

// Creates every directory along a local path ("/"-separated), ignoring
// failures on the way (a directory may exist already). Returns whether
// creating the last one succeeded; an existing one counts as a failure.
bool CreateDirectoryPath(const QString& path);
