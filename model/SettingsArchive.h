#pragma once

class CArchive;
struct CMenuSettings;

// The archive layout of the settings (format version 100), byte for byte the
// host's project format: version, id, items, the style and reserved fields in
// their fixed order, then the breakpoint map. rect, publishFolders and
// currentBreakpoint are not stored.
// Stores the settings when the archive is storing; otherwise reads the layout
// over them: the items are replaced, map entries are set or replaced (others
// stay). On an archive error the fields read before keep their new values,
// the rest their old ones.
void SerializeSettings(CArchive& ar, CMenuSettings& settings);
