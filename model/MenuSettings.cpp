/*
 * Builds the starting state of a menu. NewMenuSettings fixes the breakpoint first and then calls
 * SetDefaults, whose last step files the font size under that breakpoint.
 */
#include "model/MenuSettings.h"

#include "model/BreakpointStore.h"

void SetDefaults(CMenuSettings& settings)
{
    // A freshly constructed value supplies the defaults, so the initializers in the header stay
    // their only source.
    const CMenuSettings fresh;
    settings.id = fresh.id;
    settings.style = fresh.style;
    settings.reservedFlag1 = fresh.reservedFlag1;
    settings.reservedFlag2 = fresh.reservedFlag2;
    settings.reservedValue2 = fresh.reservedValue2;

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
        // Appends without clearing: a second call on the same settings would leave ten items.
        settings.menuItems.Add(item);
    }

    StoreBreakpointData(settings);
}

CMenuSettings NewMenuSettings()
{
    CMenuSettings settings;
    settings.currentBreakpoint = -1;
    SetDefaults(settings);
    return settings;
}
