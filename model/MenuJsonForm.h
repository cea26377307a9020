#pragma once

// The JSON form of a menu object, for programs that hold the object only as
// its archive bytes (the host): a readable text with every stored field,
// which reads back to the same bytes.
#include "model/JsonError.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

struct CMenuJsonOptions
{
    // Leave out what equals a new menu's settings (reading puts it back).
    bool omitDefaults = false;
    // The address of the schema, written as "$schema"; none when empty.
    QString schema;
};

// The name of the form's JSON Schema among the installed data files.
inline constexpr char menuJsonSchemaFileName[] = "menu.schema.json";

// The JSON text of the object whose archive bytes are given. Throws
// CArchiveException when they do not load as one whole object.
QByteArray MenuJsonFromObjectBytes(const QByteArray& bytes, const CMenuJsonOptions& options);

// The archive bytes of the object a JSON text describes. False with the
// fault (where and what) when the text is not a menu in this form.
bool ObjectBytesFromMenuJson(QByteArrayView text, QByteArray& bytes, CJsonError& error);
