#pragma once

#include "controls/RegistryKey.h"

#include <QComboBox>

// An editable address box whose list offers the addresses confirmed before, oldest
// first. The list lives in the per-user settings of the host application
// (organization and application name of the QCoreApplication), in the group of the
// section, as values "<section>0", "<section>1", ... holding "text|data".
class CHistoryComboBox : public QComboBox
{
    Q_OBJECT

public:
    static constexpr int bufferLength = 260; // a stored value holds at most 259 characters

    // Editable; entries come only from the history, so Enter in the field adds none.
    explicit CHistoryComboBox(QWidget* parent = nullptr);

    // Opens the history key and appends the stored entries, stopping at the first
    // missing, empty or over-long value.
    void LoadFromRegistry(const QString& section);
    // Remembers the edit field's text (trimmed) and stores the list; returns the entry's
    // index, or -1 for an empty text, one containing "./" or exactly "http://".
    int AddCurrentText();
    // Writes every entry; failures are ignored (the list in memory stays as it is).
    void SaveToRegistry();
    bool ReadEntry(int position, QString& text) const;
    bool WriteEntry(int position, const QString& text);

    QString EntryData(int index) const;
    QString ValuePrefix() const { return valuePrefix; }

private:
    void AppendEntry(const QString& text, const QString& entryData);

    QString valuePrefix;
    CRegistryKey registryKey;
    int maxEntries = 16;
};
