/*
 * Converts a menu object between its archive bytes and its JSON text by loading it into a settings
 * object from one form and storing it in the other.
 */
#include "model/MenuJsonForm.h"

#include "model/MenuJson.h"
#include "model/MenuSettings.h"
#include "model/SettingsArchive.h"
#include "platform/ObjectBytes.h"

QByteArray MenuJsonFromObjectBytes(const QByteArray& bytes, const CMenuJsonOptions& options)
{
    // Loaded over a new menu, as the module loads an object file.
    CMenuSettings settings = NewMenuSettings();
    const qint64 left =
        LoadFromBytes(bytes, [&settings](CArchive& ar) { SerializeSettings(ar, settings); });
    // Leftover bytes mean the data is not exactly one object, so it is refused rather than
    // converted in part.
    if (left > 0)
        throw CArchiveException(CArchiveException::genericException,
                                QStringLiteral("%1 unexpected bytes after the object").arg(left));
    return WriteMenuJson(settings, options);
}

bool ObjectBytesFromMenuJson(QByteArrayView text, QByteArray& bytes, CJsonError& error)
{
    // Needs no new menu's values, since ReadMenuJson replaces the whole object on success. On
    // failure `bytes` is left as it was.
    CMenuSettings settings;
    if (!ReadMenuJson(text, settings, error))
        return false;
    bytes = StoreToBytes([&settings](CArchive& ar) { SerializeSettings(ar, settings); });
    return true;
}
