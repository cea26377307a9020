#pragma once

#include "host/ModuleLoader.h"

#include <QString>

class CTessalyExtension;

// An object file (.orv) holds one object's archive bytes exactly as Serialize
// wrote them.

// Loads the file into the object through Serialize. False with a message
// naming the file and the cause (missing, unreadable, not a file, too large,
// truncated, malformed, bytes after the object) when it cannot; the object
// then holds what Serialize read before it stopped.
bool LoadObjectFile(CTessalyExtension& object, const QString& path, QString* error);

// Stores the object as WriteFileWhole writes: whole or not at all. False with
// a message when it cannot; the old file is then unchanged.
bool SaveObjectFile(CTessalyExtension& object, const QString& path, QString* error);

// A new object of the module, loaded from `path` unless that is empty. Null
// with a message when the module cannot create one or the file does not load.
CModuleLoader::ExtensionPtr OpenObject(const CModuleLoader& module, const QString& path,
                                       QString* error);
