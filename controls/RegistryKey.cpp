/*
 * Presents a QSettings group as a registry key with Windows-style result codes. CreateKey must
 * succeed before values can be read or written; without an open key both return invalidHandle.
 */
#include "controls/RegistryKey.h"

#include <QSettings>

// Defined here because the header only forward-declares QSettings, which unique_ptr needs complete
// to destroy.
CRegistryKey::CRegistryKey() = default;

CRegistryKey::~CRegistryKey()
{
    CloseKey();
}

long CRegistryKey::CreateKey(const QString& subkeyPath, bool* created)
{
    const QStringList parts = subkeyPath.split(u'\\');
    if (parts.size() < 4 || parts.front().compare(u"Software", Qt::CaseInsensitive) != 0 ||
        parts[3].isEmpty())
        return badPath;

    auto opened = std::make_unique<QSettings>(parts[1], parts[2]);
    if (opened->status() != QSettings::NoError)
        return accessDenied;
    opened->beginGroup(parts.mid(3).join(u'/'));
    if (created)
        *created = opened->childKeys().isEmpty() && opened->childGroups().isEmpty();
    // Replacing the old settings last means a failed call leaves the previously open key in use.
    settings = std::move(opened);
    return success;
}

long CRegistryKey::CloseKey()
{
    if (settings)
        settings->sync();
    settings.reset();
    return success;
}

long CRegistryKey::ReadValue(QString& text, const QString& valueName, qsizetype& byteCount) const
{
    if (!settings)
        return invalidHandle;
    const QVariant value = settings->value(valueName);
    if (!value.isValid())
        return fileNotFound;
    const QString stored = value.toString();
    const qsizetype needed = (stored.size() + 1) * qsizetype(sizeof(char16_t));
    const qsizetype room = byteCount;
    byteCount = needed;
    // Text stays untouched here, while byteCount already holds the need: 260 characters require
    // 522 bytes.
    if (needed > room)
        return moreData;
    text = stored;
    return success;
}

long CRegistryKey::WriteString(const QString& text, const QString& valueName)
{
    if (!settings)
        return invalidHandle;
    settings->setValue(valueName, text);
    // setValue only changes the cached copy; syncing first lets status reflect the actual write.
    settings->sync();
    return settings->status() == QSettings::NoError ? success : accessDenied;
}
