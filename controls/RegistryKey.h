#pragma once

#include <QString>

#include <memory>

class QSettings;

// One open key of the per-user settings store. On this platform the registry path
// "Software\<organization>\<application>\<section...>" is the QSettings of that
// organization and application, with the section as its group.
class CRegistryKey
{
public:
    enum Error : long
    {
        success = 0,
        fileNotFound = 2,
        accessDenied = 5,
        invalidHandle = 6,
        badPath = 161,
        moreData = 234,
    };

    CRegistryKey();
    ~CRegistryKey();
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    // Opens (creating on first write) the key of that path; on success the key held
    // before is closed. created, when given, tells whether the key had no values yet.
    long CreateKey(const QString& subkeyPath, bool* created = nullptr);
    long CloseKey();

    // Reads a string value. byteCount: in, the room for the text and its terminating
    // zero in UTF-16 bytes; out, the bytes the value needs. moreData when it does not
    // fit (text is then left empty).
    long ReadValue(QString& text, const QString& valueName, qsizetype& byteCount) const;
    // Writes a string value and makes it durable; accessDenied when it cannot be stored.
    long WriteString(const QString& text, const QString& valueName);

private:
    std::unique_ptr<QSettings> settings;
};
