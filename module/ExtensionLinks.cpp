// The host reads and rewrites links by number; the numbering lives in site/Links.cpp.
#include "module/TessalyExtension.h"

#include "site/LinkCursor.h"

int CTessalyExtension::GetURLCount()
{
    int count = menuItems.GetSize();
    for (const CMenuItem& item : menuItems)
        count += GetURLCountMenu(item);
    return count;
}

// Both find the item GetMenuItem would find, through a cursor that continues
// from the last item found.
QString CTessalyExtension::GetURL(int index)
{
    const CMenuItem* item = linkCursor->Find(menuItems, index);
    return item ? item->url : QString();
}

void CTessalyExtension::SetURL(int index, const char16_t* url)
{
    if (CMenuItem* item = linkCursor->Find(menuItems, index))
        item->url = url ? QString::fromUtf16(url) : QString();
}
