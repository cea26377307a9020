/*
 * Brings a menu record to its starting state. Construction alone leaves the style numbers at 0 and
 * the strings empty, so the real defaults hold only after SetDefaults has run.
 */
#include "module/MenuSettings.h"

CMenuSettings::CMenuSettings() = default;
CMenuSettings::~CMenuSettings() = default;

// Meant for a record without items: menuItems is appended to, not cleared, so a second call would
// give ten.
void CMenuSettings::SetDefaults()
{
    id = 0;
    textColor = 0x00FFFFFF;
    reservedColor1 = 0x00424242;
    textHoverColor = 0x00000000;
    reservedColor2 = 0x00A9A9A9;
    fontName = QStringLiteral("Arial");
    fontSize = -1;
    alignment = 2;
    fontStyle = 0;
    triggerText = QStringLiteral("=");
    reservedFlag1 = 1;
    duration = 500;
    easing = 5;
    reservedFlag2 = 1;
    iconSize = 32;
    extraOffset = 0;
    endScale = QStringLiteral("1.0");
    shape = 0;
    iconColor = 0x00FFFFFF;
    backgroundColor = 0x00424242;
    iconHoverColor = 0x00FFFFFF;
    backgroundHoverColor = 0x00424242;
    reservedValue2 = 0;
    startAngle = 200;
    startScale = QStringLiteral("0.5");

    // One working item, changed before each append, so all five share their
    // empty link, target and texts.
    static const struct
    {
        const char16_t* text;
        COLORREF color;
    } defaults[] = {
        {u"Email", 0x00C0C0C0},   {u"Facebook", 0x00949494}, {u"Instagram", 0x00808080},
        {u"Twitter", 0x00606060}, {u"YouTube", 0x00383838},
    };
    CMenuItem item;
    for (const auto& d : defaults) {
        item.text = QString::fromUtf16(d.text);
        item.color = d.color;
        menuItems.Add(item);
    }

    // Comes last because it records fontSize, by now -1, under currentBreakpoint. This method does
    // not set that breakpoint, so the caller chooses it beforehand.
    StoreBreakpointData();
}
