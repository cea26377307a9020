#pragma once

#include "model/MenuJsonForm.h"

struct CMenuSettings;

// The JSON form of the stored settings: the id, the style fields grouped as
// the Style page groups them ("general", "mainButton", "menuItems",
// "animation"), the fields kept for the file format ("reserved"), the font
// size per breakpoint ("breakpoints") and the items. Colors are "#RRGGBB",
// enumerations their names on the Style page, the automatic font size
// "auto". Fields not stored (rect, publishFolders, currentBreakpoint) are not
// part of it.

QByteArray WriteMenuJson(const CMenuSettings& settings, const CMenuJsonOptions& options);

// Reads a JSON form into `settings`: what the text leaves out takes a new
// menu's value, and its breakpoint entries are set over a new menu's, as
// loading an archive into a new object does. False with the fault, leaving
// `settings` unchanged, when the text is not a menu.
bool ReadMenuJson(QByteArrayView text, CMenuSettings& settings, CJsonError& error);
