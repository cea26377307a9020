#include "site/LinkCursor.h"

#include "model/MenuItemArray.h"

void CLinkCursor::Restart(CMenuItemArray* items)
{
    root = items;
    generation = CMenuItemArray::StructureGeneration();
    path.clear();
    current = -1;
}

CMenuItem* CLinkCursor::Find(CMenuItemArray& items, int index)
{
    if (index < 0)
        return nullptr;
    if (root != &items || generation != CMenuItemArray::StructureGeneration() || index < current)
        Restart(&items);
    while (current < index) {
        if (!Advance()) {
            Restart(nullptr); // past the end: the next call starts over
            return nullptr;
        }
    }
    const Level& at = path.back();
    return &(*at.array)[at.position];
}

bool CLinkCursor::Advance()
{
    if (path.empty()) {
        if (current >= 0 || root->IsEmpty())
            return false;
        path.push_back({root, 0});
        current = 0;
        return true;
    }
    CMenuItem& item = (*path.back().array)[path.back().position];
    if (!item.subItems.IsEmpty()) {
        path.push_back({&item.subItems, 0});
        ++current;
        return true;
    }
    while (!path.empty()) {
        Level& level = path.back();
        if (++level.position < level.array->GetSize()) {
            ++current;
            return true;
        }
        path.pop_back();
    }
    return false;
}
