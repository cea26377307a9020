// The host reads and rewrites links by number; the numbering lives in site/Links.cpp.
#include "module/TessalyExtension.h"

int CTessalyExtension::GetURLCount()
{
    int count = menuItems.GetSize();
    for (const CMenuItem& item : menuItems)
        count += GetURLCountMenu(item);
    return count;
}

QString CTessalyExtension::GetURL(int index)
{
    int counter = -1;
    const CMenuItem* item = GetMenuItem(index, counter, nullptr);
    return item ? item->url : QString();
}

void CTessalyExtension::SetURL(int index, const char16_t* url)
{
    int counter = -1;
    if (CMenuItem* item = GetMenuItem(index, counter, nullptr))
        item->url = url ? QString::fromUtf16(url) : QString();
}
