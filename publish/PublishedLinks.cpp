#include "publish/PublishedLinks.h"

#include "module/TessalyExtension.h"
#include "platform/PublishLayout.h"
#include "platform/SafeFiles.h"
#include "platform/StoredPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <vector>

namespace {

struct FileLink
{
    int index = 0;
    QString url;
    LinkedFile file;
    QString reason; // why it is not copied; empty when it is to be copied
    bool heldBack = false;
};

// Gives held-back links their text back, however CopyFiles ends.
class CLinkRestorer
{
public:
    explicit CLinkRestorer(CTessalyExtension& extension) : object(extension) {}
    ~CLinkRestorer()
    {
        for (const FileLink* link : blanked)
            object.SetURL(link->index, reinterpret_cast<const char16_t*>(link->url.utf16()));
    }
    CLinkRestorer(const CLinkRestorer&) = delete;
    CLinkRestorer& operator=(const CLinkRestorer&) = delete;

    void Blank(const FileLink& link)
    {
        blanked.push_back(&link);
        object.SetURL(link.index, u"");
    }

private:
    CTessalyExtension& object;
    std::vector<const FileLink*> blanked;
};

// Where a path ends up once the links of its folder are resolved; the file
// itself need not exist. Empty when the folder does not exist (a folder
// made by the copy holds none of the host's files).
class CLocator
{
public:
    QString Locate(const QString& path)
    {
        const QFileInfo info(path);
        const QString folder = info.absolutePath();
        auto found = folders.constFind(folder);
        if (found == folders.cend())
            found = folders.insert(folder, QFileInfo(folder).canonicalFilePath());
        return found->isEmpty() ? QString() : *found + u'/' + info.fileName();
    }

private:
    QHash<QString, QString> folders; // a few subfolders serve many links
};

QString CopyPath(const QDir& out, const LinkedFile& file)
{
    return out.filePath(file.subFolder.isEmpty() ? file.fileName
                                                 : file.subFolder + u'/' + file.fileName);
}

} // namespace

CLinkedFilesReport PublishLinkedFiles(CTessalyExtension& object, const QString& outDir,
                                      const QStringList& publishFolders,
                                      const QStringList& hostFiles,
                                      const QHash<int, QString>& linkTexts)
{
    CLocator locator;
    QHash<QString, QString> guarded; // located path → the host file's name
    for (const QString& path : hostFiles) {
        const QString name = QFileInfo(path).fileName();
        if (const QString located = locator.Locate(path); !located.isEmpty())
            guarded.insert(located, name);
        if (const QString canonical = QFileInfo(path).canonicalFilePath(); !canonical.isEmpty())
            guarded.insert(canonical, name);
    }

    // One pass over the links: the object finds each next one in a step.
    std::vector<FileLink> links;
    const int count = object.GetURLCount();
    for (int i = 0; i < count; ++i) {
        FileLink link;
        link.url = object.GetURL(i);
        if (!link.url.contains(fileLinkScheme))
            continue;
        link.index = i;
        links.push_back(std::move(link));
    }

    const QDir out(outDir);
    for (FileLink& link : links) {
        // The folder the object looks up for the path, as in CopyFiles.
        const QString stored =
            link.url.mid(link.url.indexOf(fileLinkScheme) + fileLinkScheme.size());
        const QString subFolder = PublishSubFolderFor(stored, publishFolders);
        if (!ResolveLinkedFile(link.url, subFolder, link.file, &link.reason))
            continue;
        const auto hostFile = guarded.constFind(locator.Locate(CopyPath(out, link.file)));
        if (hostFile != guarded.cend()) {
            link.heldBack = true;
            link.reason =
                QStringLiteral("its copy would replace %1, a file this publish run writes or reads")
                    .arg(*hostFile);
        }
    }

    {
        CLinkRestorer restorer(object);
        for (const FileLink& link : links) {
            if (link.heldBack)
                restorer.Blank(link);
        }
        const QString target = out.absolutePath() + u'/';
        object.CopyFiles(reinterpret_cast<const char16_t*>(target.utf16()), u"");
    }

    CLinkedFilesReport report;
    QSet<QString> named; // a file linked twice is copied twice, and named once
    for (FileLink& link : links) {
        // What is there already with the same bytes (a folder published
        // before, published again in place) needs no copy: the link works.
        if (link.heldBack && SameFileBytes(link.file.source, CopyPath(out, link.file)))
            continue;
        QString copy;
        if (link.reason.isEmpty())
            link.reason = CheckLinkedSource(link.file);
        if (link.reason.isEmpty()) {
            copy = CopyPath(out, link.file);
            if (!SameFileBytes(link.file.source, copy))
                link.reason = QStringLiteral("could not be copied to %1").arg(copy);
        }
        if (!link.reason.isEmpty()) {
            report.lines << QStringLiteral("linked file not copied: %1: %2")
                                .arg(linkTexts.value(link.index, link.url), link.reason);
            ++report.notCopied;
            continue;
        }
        const QString line =
            QStringLiteral("linked file copied: \"%1\" to \"%2\"").arg(link.file.source, copy);
        if (!named.contains(line)) {
            named.insert(line);
            report.lines << line;
        }
    }
    return report;
}
