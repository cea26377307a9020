// Link numbering and the resolution of file links to published addresses.
// The markup and the copying of linked files both go through
// GetPublishSubFolder, so a link and its copy always agree on the folder.
#include "site/Links.h"

#include "model/MenuSettings.h"
#include "platform/PublishLayout.h"
#include "platform/StoredPath.h"

int GetURLCountMenu(const CMenuItem& item)
{
    // The item itself is not counted. With two sub-items, one of which holds three more, the
    // result is 2 + 3 = 5.
    int count = item.subItems.GetSize();
    for (const CMenuItem& sub : item.subItems)
        count += GetURLCountMenu(sub);
    return count;
}

// The counter is shared by reference through the recursion, so numbering runs on across levels.
// For A holding B and C, followed by D, the numbers are A 0, B 1, C 2, D 3.
CMenuItem* GetMenuItem(CMenuSettings& settings, int index, int& counter, CMenuItem* parent)
{
    CMenuItemArray& list = parent ? parent->subItems : settings.menuItems;
    for (CMenuItem& item : list) {
        ++counter;
        if (counter == index)
            return &item;
        // Descending before the next sibling is what makes the order pre-order.
        if (CMenuItem* found = GetMenuItem(settings, index, counter, &item))
            return found;
    }
    return nullptr;
}

QString GetPublishSubFolder(const CMenuSettings& settings, const QString& path)
{
    return PublishSubFolderFor(path, settings.publishFolders);
}

QString GetRealURL(const CMenuSettings& settings, const QString& url)
{
    QString copy = url;
    const qsizetype schemeAt = copy.indexOf(fileLinkScheme);
    if (schemeAt < 0)
        return copy;
    const qsizetype lastBackslash = copy.lastIndexOf(u'\\');
    // Also covers a link without any backslash, where the position is -1; it comes back unchanged.
    if (lastBackslash < schemeAt)
        return copy;

    const QString folderPart = copy.mid(schemeAt, lastBackslash - schemeAt + 1);
    QString replacement = QStringLiteral("./");
    const QString subFolder = GetPublishSubFolder(settings, url);
    if (!subFolder.isEmpty())
        replacement += subFolder + u'/';
    copy.replace(folderPart, replacement);
    return copy;
}

int GetURLCount(const CMenuSettings& settings)
{
    int count = settings.menuItems.GetSize();
    for (const CMenuItem& item : settings.menuItems)
        count += GetURLCountMenu(item);
    return count;
}

QString GetURL(CMenuSettings& settings, int index)
{
    // Starts at -1 so that the first item visited gets number 0.
    int counter = -1;
    const CMenuItem* item = GetMenuItem(settings, index, counter, nullptr);
    return item ? item->url : QString();
}

void SetURL(CMenuSettings& settings, int index, const QString& url)
{
    int counter = -1;
    if (CMenuItem* item = GetMenuItem(settings, index, counter, nullptr))
        item->url = url;
}
