#pragma once

#include <QString>

struct CMenuItem;
class CMenuItemArray;
struct CMenuSettings;

// The host reads and rewrites a menu's links by number: every item at any
// depth, numbered in pre-order from 0. File links are published under the
// folder that the publishing layout gives their file type.

// Number of links: every item and every sub-item at any depth.
int GetURLCount(const CMenuSettings& settings);
// Number of items below `item`, at any depth.
int GetURLCountMenu(const CMenuItem& item);
// The item with link number `index`, or null. `counter` is the number of the
// item visited last (-1 before the first); `parent` null starts at the top.
CMenuItem* GetMenuItem(CMenuSettings& settings, int index, int& counter, CMenuItem* parent);
// The link with number `index`; empty when there is no such item.
QString GetURL(CMenuSettings& settings, int index);
// Replaces the link with number `index`; no change when there is no such item.
void SetURL(CMenuSettings& settings, int index, const QString& url);

// The publish folder for the file type of `path`, from settings.publishFolders.
QString GetPublishSubFolder(const CMenuSettings& settings, const QString& path);
// A "file://" link as the published page refers to it: its folder part
// replaced by "./" and the publish folder for its type.
QString GetRealURL(const CMenuSettings& settings, const QString& url);
