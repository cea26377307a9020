// Archive layout of the settings record.
#include "model/SettingsArchive.h"

#include "model/MenuItemArchive.h"
#include "model/MenuSettings.h"
#include "platform/Archive.h"

namespace {
// Written at the head of a record. Raising it alone changes nothing on reading, where the number
// is consumed and dropped.
constexpr std::int32_t formatVersion = 100;
// Smallest encoded map entry: two 8-bit empty strings.
constexpr std::uint64_t minEntryBytes = 2;
} // namespace

// Both directions are spelled out as two parallel sequences. The calls here write no field names,
// so a field is known only by its place: adding, dropping or moving a call in one branch needs the
// same change in the other, and records saved earlier would then be read out of step.
void SerializeSettings(CArchive& ar, CMenuSettings& settings)
{
    if (ar.IsStoring()) {
        ar.WriteInt(formatVersion);
        ar.WriteInt(settings.id);
        SerializeMenuItems(ar, settings.menuItems);
        ar.WriteString(settings.style.fontName);
        ar.WriteInt(settings.style.fontSize);
        ar.WriteInt(settings.style.alignment);
        ar.WriteInt(settings.style.fontStyle);
        ar.WriteUInt(settings.style.textColor);
        ar.WriteUInt(settings.style.textHoverColor);
        ar.WriteUInt(settings.style.reservedColor1);
        ar.WriteUInt(settings.style.reservedColor2);
        // The reserved values sit between style fields and must still be written, or each later
        // field would be read from the wrong place.
        ar.WriteInt(settings.reservedFlag1);
        ar.WriteInt(settings.style.duration);
        ar.WriteInt(settings.style.easing);
        ar.WriteInt(settings.reservedFlag2);
        ar.WriteInt(settings.style.iconSize);
        ar.WriteUInt(settings.style.iconColor);
        ar.WriteUInt(settings.style.backgroundColor);
        ar.WriteUInt(settings.style.iconHoverColor);
        ar.WriteUInt(settings.style.backgroundHoverColor);
        ar.WriteInt(settings.reservedValue2);
        ar.WriteInt(settings.style.startAngle);
        ar.WriteString(settings.style.triggerText);
        ar.WriteString(settings.style.startScale);
        ar.WriteInt(settings.style.extraOffset);
        ar.WriteString(settings.style.endScale);
        ar.WriteInt(settings.style.shape);
        // The count goes ahead of the pairs because the reader loops by it. QMap iterates in
        // ascending key order, compared as strings ("10" before "9"), so equal maps are written in
        // the same order.
        ar.WriteCount(static_cast<std::uint32_t>(settings.breakpointData.size()));
        for (auto it = settings.breakpointData.cbegin(); it != settings.breakpointData.cend();
             ++it) {
            ar.WriteString(it.key());
            ar.WriteString(it.value());
        }
        return;
    }

    // Emptied before the first read, so loaded items do not join the five defaults of a new
    // object. Even a read that fails at once leaves the list empty.
    settings.menuItems.RemoveAll();
    // Read but not checked: every version is read with this one layout.
    (void)ar.ReadInt();
    settings.id = ar.ReadInt();
    SerializeMenuItems(ar, settings.menuItems);
    settings.style.fontName = ar.ReadString();
    settings.style.fontSize = ar.ReadInt();
    settings.style.alignment = ar.ReadInt();
    settings.style.fontStyle = ar.ReadInt();
    settings.style.textColor = ar.ReadUInt();
    settings.style.textHoverColor = ar.ReadUInt();
    settings.style.reservedColor1 = ar.ReadUInt();
    settings.style.reservedColor2 = ar.ReadUInt();
    settings.reservedFlag1 = ar.ReadInt();
    settings.style.duration = ar.ReadInt();
    settings.style.easing = ar.ReadInt();
    settings.reservedFlag2 = ar.ReadInt();
    settings.style.iconSize = ar.ReadInt();
    settings.style.iconColor = ar.ReadUInt();
    settings.style.backgroundColor = ar.ReadUInt();
    settings.style.iconHoverColor = ar.ReadUInt();
    settings.style.backgroundHoverColor = ar.ReadUInt();
    settings.reservedValue2 = ar.ReadInt();
    settings.style.startAngle = ar.ReadInt();
    settings.style.triggerText = ar.ReadString();
    settings.style.startScale = ar.ReadString();
    settings.style.extraOffset = ar.ReadInt();
    settings.style.endScale = ar.ReadString();
    settings.style.shape = ar.ReadInt();
    const std::uint32_t entries = ar.ReadRecordCount(minEntryBytes, "breakpoint entries");
    for (std::uint32_t i = 0; i < entries; ++i) {
        // Key and value are read in separate statements on purpose: as two arguments of one insert
        // call their order of evaluation would be unspecified, and they could be swapped.
        QString key = ar.ReadString();
        QString value = ar.ReadString();
        // Replaces the value of a key already present, so of duplicate keys in a record the last
        // one wins. A new object's "-1" entry survives if the record has none.
        settings.breakpointData.insert(key, value);
    }
}
