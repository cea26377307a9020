#pragma once

// StoreObject and LoadObject for the settings value and menu items, through
// their archive layouts.
#include "model/MenuItemArchive.h"
#include "model/MenuSettings.h"
#include "model/SettingsArchive.h"
#include "tests/platform/ArchiveBytes.h"

inline void ArchiveObject(CArchive& ar, CMenuSettings& settings)
{
    SerializeSettings(ar, settings);
}

inline void ArchiveObject(CArchive& ar, CMenuItem& item)
{
    SerializeMenuItem(ar, item);
}

inline void ArchiveObject(CArchive& ar, CMenuItemArray& items)
{
    SerializeMenuItems(ar, items);
}
