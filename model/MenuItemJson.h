#pragma once

#include "platform/ColorRef.h"

class CJsonInput;
class CJsonWriter;
class CMenuItemArray;

// The JSON form of menu items: an array of objects with "caption", "link",
// "target", "title", "color", "reservedText" and their sub-items as
// "items", nested to any depth the archive stores.

// Writes the items as an array; with `omitDefaults` an item leaves out the
// fields equal to a new item's (empty texts, red, no sub-items).
void WriteMenuItemsJson(CJsonWriter& out, const CMenuItemArray& items, bool omitDefaults);
// Reads an array of items into `items`, replacing them; a field left out
// takes a new item's value. `level` is the array's nesting (1 for a menu's
// own items): items nested deeper than the archive can store fail.
void ReadMenuItemsJson(CJsonInput& in, CMenuItemArray& items, int level = 1);

// "#RRGGBB", or the stored value as a number when its unused high byte is
// set, which no color of the editor has.
void WriteColorJson(CJsonWriter& out, COLORREF color);
