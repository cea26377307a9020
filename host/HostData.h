#pragma once

#include <QString>

// Where a data file the host ships lives: <folder of the host program>/../share/orvalle/<fileName>.
// The same relative place in the build tree (build/bin, build/share/orvalle) and under any
// install prefix (PREFIX/bin, PREFIX/share/orvalle), so neither needs a configured path.
QString HostDataPath(const QString& fileName);
