#pragma once

class CArchive;
class CMenuItemArray;
struct CMenuItem;

// The archive forms of menu items, either way by the archive's mode.

// An item: its five texts, its color, then its sub-items. Loading replaces
// the whole item.
void SerializeMenuItem(CArchive& ar, CMenuItem& item);
// The count, then each item in the form above: a tree is written depth-first
// in pre-order. On an archive error the array keeps the count read, the
// items read in full their values and the rest their defaults.
void SerializeMenuItems(CArchive& ar, CMenuItemArray& items);

// The same tree as menu clipboard records: an item without its color, so
// loaded records are items of the default color. Loading replaces the array
// only when every record was read.
void SerializeMenuRecords(CArchive& ar, CMenuItemArray& records);
