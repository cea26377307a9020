#include "model/MenuItemArchive.h"

#include "model/MenuItem.h"
#include "platform/Archive.h"

namespace {

// Smallest encoded item: five 8-bit empty strings, the color and an empty count.
constexpr std::uint64_t minItemBytes = 5 * 1 + 4 + 2;
// A record is an item less its color.
constexpr std::uint64_t minRecordBytes = 5 * 1 + 2;

void SerializeTexts(CArchive& ar, CMenuItem& item)
{
    if (ar.IsStoring()) {
        ar.WriteString(item.text);
        ar.WriteString(item.url);
        ar.WriteString(item.target);
        ar.WriteString(item.reservedText);
        ar.WriteString(item.title);
    } else {
        item.text = ar.ReadString();
        item.url = ar.ReadString();
        item.target = ar.ReadString();
        item.reservedText = ar.ReadString();
        item.title = ar.ReadString();
    }
}

void SerializeRecord(CArchive& ar, CMenuItem& record)
{
    // Records come from the clipboard, i.e. from any program: bound the
    // recursion like the project file's items.
    CArchive::Nesting level(ar);
    SerializeTexts(ar, record);
    SerializeMenuRecords(ar, record.subItems);
}

} // namespace

void SerializeMenuItem(CArchive& ar, CMenuItem& item)
{
    CArchive::Nesting level(ar);
    SerializeTexts(ar, item);
    if (ar.IsStoring())
        ar.WriteUInt(item.color);
    else
        item.color = ar.ReadUInt();
    SerializeMenuItems(ar, item.subItems);
}

void SerializeMenuItems(CArchive& ar, CMenuItemArray& items)
{
    if (ar.IsStoring()) {
        ar.WriteCount(std::uint32_t(items.GetSize()));
        for (CMenuItem& item : items)
            SerializeMenuItem(ar, item);
        return;
    }
    const std::uint32_t count = ar.ReadRecordCount(minItemBytes, "menu items");
    if (ar.BytesRemaining() >= 0) {
        // As the format's readers always did: the array takes the count
        // first, then each item is loaded in turn. The items not read yet
        // keep their bytes from the counts inside the ones before them, so
        // the arrays sized on all levels together never hold more items than
        // the data can.
        items.SetSize(int(count));
        CArchive::PendingRecords pending(ar, count, minItemBytes);
        for (CMenuItem& item : items) {
            pending.Next();
            SerializeMenuItem(ar, item);
        }
        return;
    }
    // Unknown length: grow as items arrive rather than trusting the count.
    items.RemoveAll();
    for (std::uint32_t i = 0; i < count; ++i) {
        CMenuItem& item = items[items.Add(CMenuItem())];
        SerializeMenuItem(ar, item);
    }
}

void SerializeMenuRecords(CArchive& ar, CMenuItemArray& records)
{
    if (ar.IsStoring()) {
        ar.WriteCount(std::uint32_t(records.GetSize()));
        for (CMenuItem& record : records)
            SerializeRecord(ar, record);
        return;
    }
    const std::uint32_t count = ar.ReadRecordCount(minRecordBytes, "menu records");
    CMenuItemArray decoded;
    for (std::uint32_t i = 0; i < count; ++i) {
        CMenuItem& record = decoded[decoded.Add(CMenuItem())];
        SerializeRecord(ar, record);
    }
    records = std::move(decoded);
}
