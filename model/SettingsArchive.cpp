// Archive layout of the settings record.
#include "module/MenuSettings.h"

#include "platform/Archive.h"

namespace {
constexpr std::int32_t formatVersion = 100;
// Smallest encoded map entry: two 8-bit empty strings.
constexpr std::uint64_t minEntryBytes = 2;
} // namespace

void CMenuSettings::SerializeSettings(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteInt(formatVersion);
        ar.WriteInt(id);
        menuItems.Serialize(ar);
        ar.WriteString(fontName);
        ar.WriteInt(fontSize);
        ar.WriteInt(alignment);
        ar.WriteInt(fontStyle);
        ar.WriteUInt(textColor);
        ar.WriteUInt(textHoverColor);
        ar.WriteUInt(reservedColor1);
        ar.WriteUInt(reservedColor2);
        ar.WriteInt(reservedFlag1);
        ar.WriteInt(duration);
        ar.WriteInt(easing);
        ar.WriteInt(reservedFlag2);
        ar.WriteInt(iconSize);
        ar.WriteUInt(iconColor);
        ar.WriteUInt(backgroundColor);
        ar.WriteUInt(iconHoverColor);
        ar.WriteUInt(backgroundHoverColor);
        ar.WriteInt(reservedValue2);
        ar.WriteInt(startAngle);
        ar.WriteString(triggerText);
        ar.WriteString(startScale);
        ar.WriteInt(extraOffset);
        ar.WriteString(endScale);
        ar.WriteInt(shape);
        ar.WriteCount(static_cast<std::uint32_t>(breakpointData.size()));
        for (auto it = breakpointData.cbegin(); it != breakpointData.cend(); ++it) {
            ar.WriteString(it.key());
            ar.WriteString(it.value());
        }
        return;
    }

    menuItems.RemoveAll();
    // Read but not checked: every version is read with this one layout.
    (void)ar.ReadInt();
    id = ar.ReadInt();
    menuItems.Serialize(ar);
    fontName = ar.ReadString();
    fontSize = ar.ReadInt();
    alignment = ar.ReadInt();
    fontStyle = ar.ReadInt();
    textColor = ar.ReadUInt();
    textHoverColor = ar.ReadUInt();
    reservedColor1 = ar.ReadUInt();
    reservedColor2 = ar.ReadUInt();
    reservedFlag1 = ar.ReadInt();
    duration = ar.ReadInt();
    easing = ar.ReadInt();
    reservedFlag2 = ar.ReadInt();
    iconSize = ar.ReadInt();
    iconColor = ar.ReadUInt();
    backgroundColor = ar.ReadUInt();
    iconHoverColor = ar.ReadUInt();
    backgroundHoverColor = ar.ReadUInt();
    reservedValue2 = ar.ReadInt();
    startAngle = ar.ReadInt();
    triggerText = ar.ReadString();
    startScale = ar.ReadString();
    extraOffset = ar.ReadInt();
    endScale = ar.ReadString();
    shape = ar.ReadInt();
    const std::uint32_t entries = ar.ReadRecordCount(minEntryBytes, "breakpoint entries");
    for (std::uint32_t i = 0; i < entries; ++i) {
        QString key = ar.ReadString();
        QString value = ar.ReadString();
        breakpointData.insert(key, value);
    }
}
