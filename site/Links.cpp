// Link numbering and the resolution of file links to published addresses.
// The markup and the copying of linked files both go through
// GetPublishSubFolder, so a link and its copy always agree on the folder.
#include "module/MenuSettings.h"

#include <algorithm>

namespace {

const QString fileScheme = QStringLiteral("file://");

// The file name's extension with its dot, as the run-time library splits a
// path: after the last separator, with a drive prefix never part of the name.
QString ExtensionOf(const QString& path)
{
    qsizetype nameStart = 0;
    if (path.size() >= 2 && path.at(1) == u':')
        nameStart = 2;
    const qsizetype lastSeparator = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    if (lastSeparator >= nameStart)
        nameStart = lastSeparator + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < nameStart)
        return QString();
    return path.mid(dot);
}

} // namespace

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
    const QString extension = ExtensionOf(path);
    if (extension.isEmpty())
        return QString();
    const QString key = extension.toLower().remove(u'.');

    // Later entries override earlier ones, so the host's last word wins.
    QString result;
    for (const QString& entry : publishFolders) {
        const QString lower = entry.toLower();
        const qsizetype bar = lower.indexOf(u'|');
        if (lower.left(bar < 0 ? lower.size() : bar) != key)
            continue;
        if (bar < 0) {
            result.clear();
            continue;
        }
        const qsizetype secondBar = lower.indexOf(u'|', bar + 1);
        result = lower.mid(bar + 1, secondBar < 0 ? -1 : secondBar - bar - 1);
    }
    return result;
}

QString CMenuSettings::GetRealURL(const QString& url) const
{
    QString copy = url;
    const qsizetype schemeAt = copy.indexOf(fileScheme);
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
