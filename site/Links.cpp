// Link numbering and the resolution of file links to published addresses.
// The markup and the copying of linked files both go through
// GetPublishSubFolder, so a link and its copy always agree on the folder.
#include "module/MenuSettings.h"
#include "platform/PublishLayout.h"
#include "platform/StoredPath.h"

int CMenuSettings::GetURLCountMenu(const CMenuItem& item) const
{
    int count = item.subItems.GetSize();
    for (const CMenuItem& sub : item.subItems)
        count += GetURLCountMenu(sub);
    return count;
}

CMenuItem* CMenuSettings::GetMenuItem(int index, int& counter, CMenuItem* parent)
{
    CMenuItemArray& list = parent ? parent->subItems : menuItems;
    for (CMenuItem& item : list) {
        ++counter;
        if (counter == index)
            return &item;
        if (CMenuItem* found = GetMenuItem(index, counter, &item))
            return found;
    }
    return nullptr;
}

QString CMenuSettings::GetPublishSubFolder(const QString& path) const
{
    return PublishSubFolderFor(path, publishFolders);
}

QString CMenuSettings::GetRealURL(const QString& url) const
{
    QString copy = url;
    const qsizetype schemeAt = copy.indexOf(fileLinkScheme);
    if (schemeAt < 0)
        return copy;
    const qsizetype lastBackslash = copy.lastIndexOf(u'\\');
    if (lastBackslash < schemeAt)
        return copy;

    const QString folderPart = copy.mid(schemeAt, lastBackslash - schemeAt + 1);
    QString replacement = QStringLiteral("./");
    const QString subFolder = GetPublishSubFolder(url);
    if (!subFolder.isEmpty())
        replacement += subFolder + u'/';
    copy.replace(folderPart, replacement);
    return copy;
}
