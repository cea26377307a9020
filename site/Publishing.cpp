// Copying of the files that menu items link with "file://" into the publish
// folder. The subfolder comes from GetPublishSubFolder, as in the markup, so
// a link and its copy always agree. Nothing is reported to the host: a link
// that cannot be copied is left out (CheckLinkedFile tells a host why).
#include "site/Publishing.h"

#include "model/MenuSettings.h"
#include "platform/SafeFiles.h"
#include "platform/StoredPath.h"
#include "site/Links.h"

#include <QFileInfo>

#include <vector>

bool CreateDirectoryPath(const QString& path)
{
    bool made = false;
    return MakeFolderPath(path, nullptr, &made) && made;
}

QString PrepareImagesFolder(const CMenuSettings& settings, const QString& folder,
                            const QString& path)
{
    const QString sub = GetPublishSubFolder(settings, path);
    QString localSub;
    if (!LocalSubFolder(sub, localSub))
        return QString(); // never create anything outside the publish folder
    const QString localFolder = LocalPublishFolder(folder);
    if (!localFolder.isEmpty()) {
        // Each level of the subfolder only inside the publish folder once
        // links are resolved: a link inside it that leads out never gets
        // folders made through it.
        MakeFolderPath(localFolder, nullptr);
        MakeFoldersInside(localFolder, localSub, LinksOnTheWay::FollowInside, nullptr);
    }
    return sub.isEmpty() ? QString() : sub + u'\\';
}

void CopyLinkedFiles(const CMenuSettings& settings, const QString& folder, const CMenuItem& item)
{
    const QString localFolder = LocalPublishFolder(folder);
    if (localFolder.isEmpty())
        return;

    // Pre-order over the item and its sub-items at any depth, without
    // recursion.
    std::vector<const CMenuItem*> pending{&item};
    while (!pending.empty()) {
        const CMenuItem& current = *pending.back();
        pending.pop_back();
        for (int i = current.subItems.GetSize(); i-- > 0;)
            pending.push_back(&current.subItems[i]);

        const qsizetype scheme = current.url.indexOf(fileLinkScheme);
        if (scheme < 0)
            continue;
        const QString stored = current.url.mid(scheme + fileLinkScheme.size());
        LinkedFile file;
        if (!ResolveLinkedFile(current.url, GetPublishSubFolder(settings, stored), file))
            continue;
        PrepareImagesFolder(settings, folder, stored);

        const QString target = localFolder +
                               (file.subFolder.isEmpty() ? QString() : file.subFolder + u'/') +
                               file.fileName;
        // A missing source leaves an earlier copy alone.
        if (!CheckLinkedSource(file).isEmpty())
            continue;
        // A subfolder that is a link out of the publish folder is not used.
        if (!InsideFolder(QFileInfo(target).absolutePath(), localFolder))
            continue;
        CopyFileWhole(file.source, target, nullptr);
    }
}

void CopyFiles(const CMenuSettings& settings, const QString& folder)
{
    for (const CMenuItem& item : settings.menuItems)
        CopyLinkedFiles(settings, folder, item);
}
