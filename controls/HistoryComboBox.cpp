/*
 * Keeps a list of confirmed addresses in memory and mirrors it to numbered values in the settings
 * store. LoadFromRegistry has to succeed before anything can be stored, since it opens the key and
 * sets the prefix that reading and writing share. Until then AddCurrentText still updates the
 * list, but its writes fail silently.
 */
#include "controls/HistoryComboBox.h"

#include "platform/DataExchange.h"

#include <QCoreApplication>

CHistoryComboBox::CHistoryComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Offer the old addresses in the list only: the default completer would
    // rewrite a typed address into a remembered one.
    setCompleter(nullptr);
}

QString CHistoryComboBox::EntryData(int index) const
{
    return itemData(index).toString();
}

void CHistoryComboBox::AppendEntry(const QString& text, const QString& entryData)
{
    // Adding or removing entries must not change what the user typed.
    const QString typed = currentText();
    addItem(text, entryData);
    setEditText(typed);
}

void CHistoryComboBox::LoadFromRegistry(const QString& section)
{
    const QString path = QStringLiteral("Software\\%1\\%2\\%3")
                             .arg(QCoreApplication::organizationName(),
                                  QCoreApplication::applicationName(), section);
    if (registryKey.CreateKey(path) != CRegistryKey::success)
        return;
    valuePrefix = section;

    QString value;
    for (int position = 0; ReadEntry(position, value); ++position) {
        // A value without a separator still loads: value(1) then gives an empty string as its
        // data.
        const QStringList parts = value.split(u'|');
        AppendEntry(parts.value(0), parts.value(1));
    }
}

bool CHistoryComboBox::ReadEntry(int position, QString& text) const
{
    text.clear();
    qsizetype byteCount = bufferLength * qsizetype(sizeof(char16_t));
    // The result code can be ignored because text was cleared above and is filled only on success.
    // The room is 260 * 2 = 520 bytes, including the terminating zero.
    registryKey.ReadValue(text, valuePrefix + QString::number(position), byteCount);
    return !text.isEmpty();
}

bool CHistoryComboBox::WriteEntry(int position, const QString& text)
{
    return registryKey.WriteString(text, valuePrefix + QString::number(position)) ==
           CRegistryKey::success;
}

int CHistoryComboBox::AddCurrentText()
{
    const QString text = currentText().trimmed();
    if (text.isEmpty() || text.contains(u"./") || text == u"http://")
        return -1;

    int index = ComboFindStringExact(this, 0, text);
    if (index < 0) {
        const QString typed = currentText();
        // With 16 entries the oldest, at index 0, makes way, so the new one lands at index 15. A
        // text already listed keeps its place.
        if (count() >= maxEntries)
            removeItem(0);
        addItem(text, QString());
        setEditText(typed);
        index = count() - 1;
    }
    SaveToRegistry();
    return index;
}

void CHistoryComboBox::SaveToRegistry()
{
    // Removing the first entry shifts all the others down, so every position is rewritten, not
    // just the new one.
    for (int position = 0; position < count(); ++position)
        WriteEntry(position, itemText(position) + u'|' + EntryData(position));
}
