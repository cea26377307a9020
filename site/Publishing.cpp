// Copying of the files that menu items link with "file://" into the publish
// folder. The subfolder comes from GetPublishSubFolder, as in the markup, so
// a link and its copy always agree. Nothing is reported to the host: a link
// that cannot be copied is left out (CheckLinkedFile tells a host why).
#include "site/Publishing.h"

#include "model/MenuSettings.h"
#include "platform/StoredPath.h"
#include "site/Links.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <vector>

namespace {

// Whether `dir`, with every link resolved, is `folder` or lies below it.
bool InsideFolder(const QString& dir, const QString& folder)
{
    const QString canonicalDir = QFileInfo(dir).canonicalFilePath();
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonicalDir.isEmpty() || canonicalFolder.isEmpty())
        return false;
    return canonicalDir == canonicalFolder ||
           canonicalDir.startsWith(canonicalFolder.endsWith(u'/') ? canonicalFolder
                                                                  : canonicalFolder + u'/');
}

// Copies through a temporary file renamed over the target, so a source that
// cannot be read, or a copy cut short, leaves an earlier copy as it was.
bool CopyReplacing(const QString& sourcePath, const QString& targetPath)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QSaveFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk;
    while (!source.atEnd()) {
        chunk = source.read(1 << 20);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            return false; // QSaveFile discards what it wrote
        if (target.write(chunk) != chunk.size())
            return false;
    }
    if (source.error() != QFileDevice::NoError)
        return false;
    return target.commit();
}

} // namespace

bool CreateDirectoryPath(const QString& path)
{
    QDir dir;
    for (qsizetype at = path.indexOf(u'/', 1); at >= 0; at = path.indexOf(u'/', at + 1))
        dir.mkdir(path.left(at));
    return dir.mkdir(path);
}

QString PrepareImagesFolder(const CMenuSettings& settings, const QString& folder,
                            const QString& path)
{
    const QString sub = GetPublishSubFolder(settings, path);
    QString localSub;
    if (!LocalSubFolder(sub, localSub))
        return QString(); // never create anything outside the publish folder
    const QString localFolder = LocalPublishFolder(folder);
    if (!localFolder.isEmpty())
        CreateDirectoryPath(localFolder + localSub);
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
        const QFileInfo source(file.source);
        if (!source.isFile())
            continue; // a missing source leaves an earlier copy alone
        // A subfolder that is a link out of the publish folder is not used.
        if (!InsideFolder(QFileInfo(target).absolutePath(), localFolder))
            continue;
        // A file published onto itself would be deleted by the replacement.
        const QFileInfo existing(target);
        if (existing.exists() && existing.canonicalFilePath() == source.canonicalFilePath())
            continue;
        // Replace a symbolic link itself, never what it points to.
        if (existing.isSymLink())
            QFile::remove(target);
        CopyReplacing(file.source, target);
    }
}

void CopyFiles(const CMenuSettings& settings, const QString& folder)
{
    for (const CMenuItem& item : settings.menuItems)
        CopyLinkedFiles(settings, folder, item);
}
