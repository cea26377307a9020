#pragma once

// StoreObject and LoadObject for the settings value, through its archive layout.
#include "model/MenuSettings.h"
#include "model/SettingsArchive.h"
#include "tests/platform/ArchiveBytes.h"

inline void ArchiveObject(CArchive& ar, CMenuSettings& settings)
{
    SerializeSettings(ar, settings);
}
