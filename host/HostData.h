#pragma once

#include <QString>

// The host's data files (the jQuery file, the page enhancement files) live in
// <directory of the host executable>/../share/orvalle/: the build copies them
// to build/share/orvalle/ beside build/bin/, and an install puts them in
// PREFIX/share/orvalle/ beside PREFIX/bin/. Nothing is read from the source
// tree at run time.
QString HostDataPath(const QString& fileName);
