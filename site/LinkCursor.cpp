#include "site/LinkCursor.h"

#include "model/MenuItem.h"

void CLinkCursor::Restart(const CMenuItemArray* items)
{
    root = items;
    revision = items ? items->Revision() : 0;
    path.clear();
    current = -1;
}

CMenuItem* CLinkCursor::Find(CMenuItemArray& items, int index)
{
    if (index < 0)
        return nullptr;
    // The walk reads through const access, which leaves the revision alone.
    const CMenuItemArray& tree = items;
    if (root != &tree || revision != tree.Revision() || index < current)
        Restart(&tree);
    while (current < index) {
        if (!Advance()) {
            Restart(nullptr); // past the end: the next call starts over
            return nullptr;
        }
    }
    const Level& at = path.back();
    // The tree is the caller's to change: it handed it over non-const.
    return const_cast<CMenuItem*>(&(*at.array)[at.position]);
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
    const CMenuItem& item = (*path.back().array)[path.back().position];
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
