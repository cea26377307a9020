#pragma once

#include <QString>

class CTessalyExtension;

// An object file (.orv) holds one object's archive bytes exactly as Serialize
// wrote them.

// Loads the file into the object. False with a message naming the file and the
// cause (unreadable, truncated, malformed) when it cannot.
bool LoadObjectFile(CTessalyExtension& object, const QString& path, QString* error);

// Stores the object through a temporary file renamed over the target, so a
// failure never leaves a damaged file. False with a message when it cannot.
bool SaveObjectFile(CTessalyExtension& object, const QString& path, QString* error);
