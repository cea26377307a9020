#pragma once

#include "host/ModuleLoader.h"

#include <QString>

class CTessalyExtension;

// An object file (.orv) holds one object's archive bytes exactly as Serialize
// wrote them. A JSON menu (a name ending in .json) holds the same object in
// the menu's readable JSON form (model/MenuJsonForm.h): every function here
// that takes an object file takes one of those as well, reading and writing
// it through the archive bytes it stands for.

// Whether the path names a JSON menu rather than an object file.
bool IsJsonMenuPath(const QString& path);

// The address "$schema" names in the JSON menus the host writes: the
// installed schema among the host's data files.
QString MenuJsonSchemaUrl();

// The archive bytes of the JSON menu in the file. False with one line when
// the file cannot be read or is not a menu: "PATH:LINE:COLUMN: what" for the
// grammar, "PATH:LINE: where: what" for a value.
bool ReadJsonMenuFile(const QString& path, QByteArray& bytes, QString* error);

// Loads the file into the object through Serialize. False with a message
// naming the file and the cause (missing, unreadable, not a file, too large,
// truncated, malformed, bytes after the object) when it cannot; the object
// then holds what Serialize read before it stopped.
bool LoadObjectFile(CTessalyExtension& object, const QString& path, QString* error);

// Stores the object as WriteFileWhole writes: whole or not at all, in the
// JSON form for a JSON menu: every setting, or with `shortJson` only those a
// new menu lacks. False with a message when it cannot; the old file is then
// unchanged.
bool SaveObjectFile(CTessalyExtension& object, const QString& path, QString* error,
                    bool shortJson = false);

// Whether `text` is the short JSON form of the object `bytes` hold, as
// export --short writes it.
bool IsShortJsonOf(const QByteArray& text, const QByteArray& bytes);

// A new object of the module, loaded from `path` unless that is empty. Null
// with a message when the module cannot create one or the file does not load.
CModuleLoader::ExtensionPtr OpenObject(const CModuleLoader& module, const QString& path,
                                       QString* error);
