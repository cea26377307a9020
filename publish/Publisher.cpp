#include "publish/Publisher.h"

#include "module/TessalyExtension.h"
#include "platform/SafeFiles.h"
#include "platform/StoredPath.h"
#include "publish/LocalFileLinks.h"
#include "publish/MenuContrast.h"
#include "publish/MenuGeometry.h"
#include "publish/OutFolder.h"
#include "publish/PublishedLinks.h"
#include "publish/SitePublisher.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <optional>

namespace {

const QString pageName = QStringLiteral("index.html");

// A shared file already there with these bytes is left as it is (and keeps
// its time): a republish writes nothing it need not.
bool WriteUnlessSame(const QString& path, const QByteArray& bytes, QString* error)
{
    const CFileStamp stamp = StampOf(path);
    QByteArray old;
    QString ignored;
    if (stamp.size == bytes.size() && ReadFileBounded(path, textFileLimit, old, &ignored) &&
        old == bytes)
        return true;
    return WriteFileWhole(path, bytes, error);
}

} // namespace

CPublisher::CPublisher(CTessalyExtension& objectValue, CPublishRequest requestValue)
    : object(objectValue), request(std::move(requestValue)), builder(object, request)
{
    report.Limit(request.linesPerSort);
}

bool CPublisher::PrepareOut()
{
    out = PrepareOutFolder(request.siteDir, request.outDir, QStringLiteral("publish"), report);
    return !out.isEmpty();
}

// The files every page names, read and checked before anything is written.
bool CPublisher::ReadSharedFiles(QList<CPageFile>& shared)
{
    QString error;
    for (const QString& resource : builder.Resources()) {
        if (resource != CPageBuilder::JQueryName()) {
            report.Warning(
                QStringLiteral("the page names %1, which this host cannot provide").arg(resource));
            continue;
        }
        // A light page's ready script runs on the enhancement alone.
        if (request.light)
            continue;
        QByteArray bytes;
        if (!ReadFileBounded(request.jQuerySource, textFileLimit, bytes, &error)) {
            report.Error(error);
            return false;
        }
        // The page names the file by its version; another version under that
        // name would break the menu in ways hard to trace.
        if (!bytes.left(200).contains("v1.12.4")) {
            report.Error(QStringLiteral("%1 is not jQuery 1.12.4").arg(request.jQuerySource));
            return false;
        }
        shared.append({CPageBuilder::JQueryName(), bytes});
    }
    shared += request.enhancement;
    return true;
}

// The first writes of the generated page's OUT: a folder that cannot be
// written fails here, before the page lands in it.
bool CPublisher::WriteSharedFiles(const QList<CPageFile>& shared)
{
    QString error;
    for (const CPageFile& file : shared) {
        if (!WriteUnlessSame(QDir(request.outDir).filePath(file.name), file.bytes, &error)) {
            report.Error(error);
            return false;
        }
        cache.RecordWritten(CPublishCache::Kind::Shared, file.name,
                            file.name == CPageBuilder::JQueryName() ? request.jQuerySource
                                                                    : QString());
    }
    return true;
}

bool CPublisher::PublishGeneratedPage()
{
    const QString path = QDir(request.outDir).filePath(pageName);
    QString error;
    const std::optional<QByteArray> page = builder.GeneratedPage(path, &error);
    if (!page || !WriteFileWhole(path, *page, &error)) {
        report.Error(error);
        return false;
    }
    cache.RecordWritten(CPublishCache::Kind::Page, pageName);
    return true;
}

// An OUT inside the site is the site itself, a new or empty folder, or one
// that holds only what an earlier publish wrote there: otherwise its files
// would be the site's own pages, overwritten by copies of the top.
bool CPublisher::OutHoldsNoPagesOfTheSite()
{
    if (request.siteDir.isEmpty())
        return true;
    const QString siteRoot = QFileInfo(request.siteDir).canonicalFilePath();
    if (out == siteRoot || !out.startsWith(siteRoot + u'/'))
        return true;
    QDirIterator files(out, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString relative = QDir(out).relativeFilePath(files.next());
        if (relative == CPublishCache::FileName() || cache.Wrote(relative))
            continue;
        report.Error(QStringLiteral("cannot publish into %1: it is a folder of the site %2 with "
                                    "files of its own (%3); choose an OUT outside the site, the "
                                    "site itself, or a new folder")
                         .arg(request.outDir, request.siteDir, relative));
        return false;
    }
    return true;
}

// The linked files go to OUT's top, never over a file this run writes or
// reads.
void CPublisher::PublishLinkedFiles(const QStringList& runFiles)
{
    // A copy this publisher made of a linked file is no file of the site,
    // even where it now stands in the site (in place): it follows its source.
    QStringList hostFiles;
    for (const QString& file : runFiles) {
        const CPublishCache::Entry* last = cache.Last(QDir(out).relativeFilePath(file));
        if (!last || last->kind != CPublishCache::Kind::Linked)
            hostFiles << file;
    }
    hostFiles << out + u'/' + CPublishCache::FileName();
    if (!request.light)
        hostFiles << out + u'/' + CPageBuilder::JQueryName();
    for (const CPageFile& file : request.enhancement)
        hostFiles << out + u'/' + file.name;
    if (!request.objectFile.isEmpty())
        hostFiles << request.objectFile;
    const CLinkedFilesReport linked =
        ::PublishLinkedFiles(object, out, request.publishFolders, hostFiles, linkTexts);
    // A link whose file is not in OUT leads nowhere: the run fails.
    for (const QString& line : linked.lines) {
        if (line.startsWith(u"linked file copied"))
            report.Copied(line);
        else
            report.Error(line);
    }
    failures += linked.notCopied;
    for (const CLinkedCopy& copy : linked.copies) {
        const QString relative = QDir(out).relativeFilePath(copy.copy);
        if (!relative.startsWith(u"../"))
            cache.RecordWritten(CPublishCache::Kind::Linked, relative, copy.source);
    }
}

// From the module's own texts: the same warnings whatever the form.
void CPublisher::WarnOfContrast()
{
    const QString topic =
        QStringLiteral("items below %1:1").arg(QString::number(minimumCaptionContrast, 'f', 1));
    const QString hoverTopic = QStringLiteral("hovered ") + topic;
    // Past what the report keeps, a line is counted, never worded.
    for (const CCaptionContrast& caption :
         LowContrastCaptions(builder.ModuleCss(), builder.ModuleMarkup()))
        report.Warning(report.Full(CPublishLine::Kind::Warning, topic)
                           ? QString()
                           : CaptionContrastWarning(caption),
                       topic);
    for (const CCaptionContrast& caption :
         LowContrastHoverCaptions(builder.ModuleCss(), builder.ModuleMarkup()))
        report.Warning(report.Full(CPublishLine::Kind::Warning, hoverTopic)
                           ? QString()
                           : HoverContrastWarning(caption),
                       hoverTopic);
    for (const CCaptionContrast& caption : request.subMenus.LowContrastCaptions())
        report.Warning(report.Full(CPublishLine::Kind::Warning, topic)
                           ? QString()
                           : CaptionContrastWarning(caption),
                       topic);
}

// Where the open menu would leave a phone's screen or a caption its ring.
void CPublisher::WarnOfGeometry()
{
    for (const QString& line : MenuGeometryWarnings(
             builder.WithPlaceholders(builder.ModuleCss()),
             builder.WithPlaceholders(builder.ModuleMarkup()), request.elementId, !request.plain))
        report.Warning(line);
}

void CPublisher::SaveRecord()
{
    // Without the record the next run publishes every page again; nothing
    // of this one is lost.
    QString error;
    if (!cache.Save(&error))
        report.Warning(QStringLiteral("the record of this publish is not kept: %1").arg(error));
}

int CPublisher::Run()
{
    if (!PrepareOut())
        return 1;
    cache.Load(out);
    if (!OutHoldsNoPagesOfTheSite())
        return 1;

    QString siteText;
    if (request.siteDir.isEmpty() && !request.siteFile.isEmpty()) {
        QByteArray site;
        QString error;
        if (!ReadFileBounded(request.siteFile, textFileLimit, site, &error)) {
            report.Error(QStringLiteral("cannot read the site file: %1").arg(error));
            return 1;
        }
        siteText = QString::fromUtf8(site);
    }

    if (!request.driveRoot.isEmpty())
        QCoreApplication::instance()->setProperty(driveRootProperty,
                                                  QFileInfo(request.driveRoot).absoluteFilePath());
    object.Move(&request.rect);
    QStringList folders = request.publishFolders;
    object.SetPublishFolders(folders);

    // A link into this disk in a form the module does not copy is given the
    // stored form for the run (and its own text back at the end): the pages
    // never name the disk.
    const CLocalFileLinks localLinks(object, request.siteDir.isEmpty()
                                                 ? QString()
                                                 : QFileInfo(request.siteDir).absoluteFilePath());
    for (const QString& line : localLinks.Refused())
        report.Error(line);
    failures += int(localLinks.Refused().size());
    linkTexts = localLinks.OwnTexts();

    // Without them the menu is published with its top level alone.
    if (QString error; !request.plain && !request.subMenus.Read(object, &error))
        report.Warning(QStringLiteral("warning: sub-menus left out: %1").arg(error));
    request.enhancement = request.subMenus.FilesUsed(request.enhancement);

    QString error;
    const QString firstPage =
        request.siteDir.isEmpty() ? QDir(request.outDir).filePath(pageName) : request.outDir;
    if (!builder.Prepare(firstPage, &error)) {
        report.Error(error);
        return 1;
    }

    QList<CPageFile> shared;
    if (!ReadSharedFiles(shared))
        return 1;
    QStringList runFiles;
    QString summary;
    if (request.siteDir.isEmpty()) {
        if (!request.siteFile.isEmpty())
            object.SetSiteStructure(reinterpret_cast<const char16_t*>(siteText.utf16()));
        if (!WriteSharedFiles(shared) || !PublishGeneratedPage())
            return 1;
        runFiles << out + u'/' + pageName;
        summary = QStringLiteral("published %1 (open it in a browser)")
                      .arg(QFileInfo(QDir(request.outDir).filePath(pageName)).absoluteFilePath());
    } else {
        CSitePublisher site(object, request, builder, cache, report);
        // The files every page names are staged first: a page that got out
        // before a full disk stopped the run still has a working menu.
        if (!site.Scan(out) || !site.StageSharedFiles(shared))
            return 1;
        failures += site.Publish();
        runFiles = site.SiteFiles();
        summary = site.Summary();
    }
    PublishLinkedFiles(runFiles);
    WarnOfContrast();
    WarnOfGeometry();
    SaveRecord();

    report.Done(summary);
    // A family name is no file to copy: the page leaves those to the system.
    QStringList fonts;
    object.IncludeFonts(fonts);
    fonts.removeAll(QString());
    if (!fonts.isEmpty())
        report.Done(
            QStringLiteral("fonts used from the visitor's system: %1").arg(fonts.join(u", ")));
    return failures > 0 ? 1 : 0;
}
