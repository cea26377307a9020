#include "publish/SitePublisher.h"

#include "module/TessalyExtension.h"
#include "platform/FileName.h"
#include "platform/PublishLayout.h"
#include "platform/SafeFiles.h"
#include "platform/StoredPath.h"
#include "publish/HtmlPage.h"
#include "publish/PageControls.h"
#include "publish/PublishedLinks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

const QString jQueryName = QStringLiteral("jquery-1.12.4.min.js");

QString Climb(int depth)
{
    return QStringLiteral("../").repeated(depth);
}

} // namespace

CSitePublisher::CSitePublisher(CTessalyExtension& objectValue, CSitePublishRequest requestValue)
    : object(objectValue), request(std::move(requestValue))
{
}

QString CSitePublisher::LinkFromFolder(const QString& link, int depth,
                                       const QStringList& publishFolders)
{
    if (depth == 0)
        return link;
    if (link.startsWith(u"./"))
        return Climb(depth) + link.mid(2);
    if (link.contains(fileLinkScheme)) {
        const QString published = PublishedFileAddress(link, publishFolders);
        if (published.startsWith(u"./"))
            return Climb(depth) + published.mid(2);
    }
    return link;
}

bool CSitePublisher::Matches(const QString& path, const QStringList& globs)
{
    if (globs.isEmpty())
        return true;
    const QString fileName = path.section(u'/', -1);
    for (const QString& glob : globs) {
        const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(glob));
        if (pattern.match(glob.contains(u'/') ? path : fileName).hasMatch())
            return true;
    }
    return false;
}

// The object's own links are given back right after its markup is taken, so
// its stored bytes never change by publishing.
QString CSitePublisher::MarkupForDepth(int depth)
{
    if (auto found = markupByDepth.find(depth); found != markupByDepth.end())
        return found->second;
    QList<std::pair<int, QString>> changed;
    const int count = object.GetURLCount();
    for (int i = 0; i < count; ++i) {
        const QString link = object.GetURL(i);
        const QString relative = LinkFromFolder(link, depth, request.publishFolders);
        if (relative != link) {
            changed.append({i, link});
            object.SetURL(i, reinterpret_cast<const char16_t*>(relative.utf16()));
        }
    }
    const QString markup = request.withPlaceholders(
        object.GetHtml(u"") + request.subMenus.Html(object, Climb(depth), request.publishFolders));
    for (const auto& [index, link] : changed)
        object.SetURL(index, reinterpret_cast<const char16_t*>(link.utf16()));
    markupByDepth.emplace(depth, markup);
    return markup;
}

CMenuInsertion CSitePublisher::InsertionForDepth(int depth)
{
    using Escape = CPageCharset::Escape;
    CMenuInsertion insertion;
    insertion.head = {{QStringLiteral("<style>\r\n"), Escape::Markup},
                      {request.stylesheet, Escape::Css},
                      {QStringLiteral("</style>\r\n"), Escape::Markup},
                      {request.headerHtml, Escape::Markup}};
    insertion.bodyStart = {{request.startOfPage, Escape::Markup},
                           {request.beginOfBody, Escape::Markup},
                           {MarkupForDepth(depth), Escape::Markup}};
    if (request.enhancement.isEmpty()) {
        for (const QString& resource : request.resources)
            insertion.bodyEnd.append({QStringLiteral("<script src=\"%1\"></script>\r\n")
                                          .arg((Climb(depth) + resource).toHtmlEscaped()),
                                      Escape::Markup});
        insertion.bodyEnd.append(
            {QStringLiteral("<script>\r\n$(document).ready(function()\r\n{\r\n"), Escape::Markup});
        insertion.bodyEnd.append({request.readyScript, Escape::Script});
        insertion.bodyEnd.append({QStringLiteral("});\r\n</script>\r\n"), Escape::Markup});
    } else {
        // The enhancement loads jQuery (or stands in for it) for the ready script.
        const QString jQuery =
            request.light || !request.resources.contains(jQueryName) ? QString() : jQueryName;
        insertion.head.append({PageEnhancementHeadTags(Climb(depth)), Escape::Markup});
        if (!jQuery.isEmpty())
            insertion.head.append(
                {PageEnhancementPreloadTag(Climb(depth), jQuery), Escape::Markup});
        insertion.bodyEnd.append(
            {PageEnhancementBodyTags(Climb(depth), request.elementId, request.menuLabel, jQuery),
             Escape::Markup});
        insertion.bodyEnd.append({EnhancedReadyScriptOpening(request.elementId), Escape::Markup});
        insertion.bodyEnd.append({request.readyScript, Escape::Script});
        insertion.bodyEnd.append({EnhancedReadyScriptClosing(), Escape::Markup});
    }
    insertion.bodyEnd.append({request.endOfBody, Escape::Markup});
    return insertion;
}

// Creates OUT's folder for `relative` ("docs/api"), one level at a time; an
// existing symbolic link on the way is refused, so nothing lands outside OUT.
bool CSitePublisher::MakeFolder(const QString& relative)
{
    QString error;
    if (MakeFoldersInside(out, relative, LinksOnTheWay::Refuse, &error, &files))
        return true;
    report.Error(error);
    return false;
}

bool CSitePublisher::CopyEntry(const CSiteFolder::Entry& entry)
{
    if (!MakeFolder(entry.path.section(u'/', 0, -2)))
        return false;
    QString error;
    const CFileDescriptor source = site.Open(entry, &error);
    if (!source.IsOpen() ||
        !files.CopyOpen(source.Get(), entry.path, out + u'/' + entry.path, &error)) {
        report.Error(error);
        return false;
    }
    return true;
}

// The pages from `from` on that the loop will publish next, read and given
// their menu side by side: parsing is most of the work. The insertions come
// from the object, so they are made here first, one depth at a time.
void CSitePublisher::Prepare(const QList<CSiteFolder::Entry>& entries, qsizetype from,
                             std::map<qsizetype, Prepared>& prepared)
{
    constexpr qsizetype batch = 64;
    QList<qsizetype> pages;
    for (qsizetype i = from; i < entries.size() && pages.size() < batch; ++i) {
        const CSiteFolder::Entry& entry = entries[i];
        if (entry.kind != CSiteFolder::Entry::Kind::Page || entry.unreadable ||
            (inPlace && entry.linked) || !Matches(entry.path, request.pageGlobs))
            continue;
        pages.append(i);
        if (!insertionByDepth.count(entry.depth))
            insertionByDepth.emplace(entry.depth, InsertionForDepth(entry.depth));
    }
    std::vector<Prepared> done(size_t(pages.size()));
    std::atomic<qsizetype> next{0};
    const CMenuInjector injector(request.elementId);
    const auto work = [&] {
        for (qsizetype k = next++; k < pages.size(); k = next++) {
            const CSiteFolder::Entry& entry = entries[pages[k]];
            Prepared& page = done[size_t(k)];
            const CFileDescriptor source = site.Open(entry, &page.error);
            if (!source.IsOpen() ||
                !ReadOpenFileBounded(source.Get(), entry.path, CSiteFolder::pageLimit, page.read,
                                     &page.error))
                continue;
            page.injection = injector.Put(page.read, insertionByDepth.at(entry.depth),
                                          entry.Parsed(page.read) ? entry.page.get() : nullptr);
        }
    };
    const qsizetype workers =
        std::min<qsizetype>(std::clamp(QThread::idealThreadCount(), 1, 8), pages.size());
    std::vector<std::thread> threads;
    for (qsizetype i = 1; i < workers; ++i)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
    for (qsizetype k = 0; k < pages.size(); ++k)
        prepared.emplace(pages[k], std::move(done[size_t(k)]));
}

bool CSitePublisher::PublishPage(const CSiteFolder::Entry& entry, Prepared& prepared)
{
    if (!prepared.error.isEmpty()) {
        report.Error(prepared.error);
        return false;
    }
    const QByteArray& page = prepared.read;
    CInjection& injection = prepared.injection;
    for (const QString& warning : injection.warnings)
        report.Warning(QStringLiteral("%1: %2").arg(entry.path, warning));
    bool refused = false;
    switch (injection.outcome) {
    case CInjection::Outcome::Injected:
        if (const CHtmlPage* parsed = entry.Parsed(page) ? entry.page.get() : nullptr) {
            if (!pinnedCorner)
                pinnedCorner = PinnedCorner(request.stylesheet, request.elementId);
            const QString covered =
                CoveredControlsWarning(entry.path, *pinnedCorner, parsed->TopControls());
            if (!covered.isEmpty())
                report.Warning(covered);
        }
        break;
    case CInjection::Outcome::NoBody:
        report.Warning(QStringLiteral("%1: no menu put in: %2").arg(entry.path, injection.reason));
        injection.page = page;
        break;
    case CInjection::Outcome::Refused:
        // Copied as it is; the run fails so that someone looks at it.
        report.Error(QStringLiteral("%1: left as it is: %2").arg(entry.path, injection.reason));
        injection.page = page;
        refused = true;
        break;
    }
    const QByteArray& published = injection.page;
    if (inPlace && published == page)
        return !refused;
    if (!MakeFolder(entry.path.section(u'/', 0, -2)))
        return false;
    // A page published before is left as it is (and keeps its time).
    const QString target = out + u'/' + entry.path;
    if (FileHolds(target, published))
        return !refused;
    QString error;
    if (!files.Write(target, published, &error)) {
        report.Error(error);
        return false;
    }
    return !refused;
}

bool CSitePublisher::ReadSharedFiles(QList<CPageFile>& shared)
{
    // A light page's ready script runs on the enhancement alone.
    if (request.resources.contains(jQueryName) && !request.light) {
        QByteArray bytes;
        QString error;
        if (!ReadFileBounded(request.jQuerySource, textFileLimit, bytes, &error)) {
            report.Error(error);
            return false;
        }
        // The pages name the file by its version.
        if (!bytes.left(200).contains("v1.12.4")) {
            report.Error(QStringLiteral("%1 is not jQuery 1.12.4").arg(request.jQuerySource));
            return false;
        }
        shared.append({jQueryName, bytes});
    }
    shared += request.enhancement;
    return true;
}

// A file of the site by the same name as one of the host's is never
// replaced: the same bytes are left alone (in place) or copied, different
// ones stop the run before anything is written.
bool CSitePublisher::WriteSharedFiles(const QList<CPageFile>& shared)
{
    QList<const CPageFile*> toWrite;
    for (const CPageFile& file : shared) {
        const auto own =
            std::find_if(site.Entries().begin(), site.Entries().end(),
                         [&](const CSiteFolder::Entry& entry) { return entry.path == file.name; });
        if (own == site.Entries().end()) {
            toWrite.append(&file);
            continue;
        }
        QByteArray bytes;
        QString error;
        const CFileDescriptor source = site.Open(*own, &error);
        if (own->kind == CSiteFolder::Entry::Kind::Folder || !source.IsOpen() ||
            !ReadOpenFileBounded(source.Get(), own->path, textFileLimit, bytes, &error) ||
            bytes != file.bytes) {
            report.Error(QStringLiteral("%1: the site has a file of this name that is not the "
                                        "host's; nothing was published (rename the site's file, "
                                        "or remove it to take the host's)")
                             .arg(own->path));
            return false;
        }
        if (!inPlace)
            toWrite.append(&file);
    }
    // Unchanged since the last run: not written again.
    bool written = true;
    for (const CPageFile* file : toWrite) {
        QString error;
        if (const QString target = out + u'/' + file->name;
            !FileHolds(target, file->bytes) && !files.Write(target, file->bytes, &error)) {
            report.Error(error);
            written = false;
        }
    }
    return written;
}

void CSitePublisher::Progress(int done, int total, bool last)
{
    if (total > progressThreshold && request.progress)
        request.progress(done, total, last);
}

int CSitePublisher::Run()
{
    // A wrong folder name leaves no empty OUT behind.
    const QFileInfo siteInfo(request.siteDir);
    if (!siteInfo.isDir()) {
        report.Error(QStringLiteral("%1: %2").arg(
            request.siteDir,
            siteInfo.exists() ? QStringLiteral("not a folder") : QStringLiteral("no such folder")));
        return 1;
    }
    const QFileInfo outInfo(request.outDir);
    // OUT would take the site itself as part of what it publishes into.
    if (const QString siteRoot = siteInfo.canonicalFilePath(),
        outRoot = outInfo.canonicalFilePath();
        outInfo.isDir() && siteRoot.startsWith(outRoot + u'/')) {
        report.Error(QStringLiteral("cannot publish %1 into %2: the site is inside it; choose an "
                                    "OUT outside the site, or the site itself")
                         .arg(request.siteDir, request.outDir));
        return 1;
    }
    if (outInfo.exists() && !outInfo.isDir()) {
        report.Error(
            QStringLiteral("cannot publish into %1: it is not a folder").arg(request.outDir));
        return 1;
    }
    if (QString error; !MakeFolderPath(request.outDir, &error)) {
        report.Error(error);
        return 1;
    }
    out = QFileInfo(request.outDir).canonicalFilePath();

    QString error;
    if (!site.Scan(request.siteDir, &error, out)) {
        report.Error(error);
        return 1;
    }
    inPlace = out == site.Root();
    for (const QString& line : site.Skipped())
        report.Skipped(line);
    for (const QString& problem : site.Problems())
        report.Error(problem);
    failures += int(site.Problems().size());

    // The files every page names come first: a page that got out before a
    // full disk stopped the run still has a working menu.
    QList<CPageFile> shared;
    if (!ReadSharedFiles(shared) || !WriteSharedFiles(shared))
        return 1;

    const QString description = site.Description(QStringLiteral("index.html"));
    object.SetSiteStructure(reinterpret_cast<const char16_t*>(description.utf16()));

    int pages = 0;
    int done = 0;
    std::map<qsizetype, Prepared> prepared;
    // The page to open to see the menu: the site's front page, else the
    // first that got the menu.
    QString pageToOpen;
    const auto isFrontPage = [](const QString& path) {
        return path.compare(u"index.html", Qt::CaseInsensitive) == 0 ||
               path.compare(u"index.htm", Qt::CaseInsensitive) == 0;
    };
    for (qsizetype index = 0; index < site.Entries().size(); ++index) {
        const CSiteFolder::Entry& entry = site.Entries()[index];
        using Kind = CSiteFolder::Entry::Kind;
        // In place, what a link inside the folder leads to is published
        // under its own name; writing through the link is never done.
        if (inPlace && entry.linked && entry.kind != CSiteFolder::Entry::Kind::LinkOut)
            continue;
        switch (entry.kind) {
        case Kind::LinkOut:
            report.Skipped(QStringLiteral("%1: left out: a symbolic link that leads out of %2")
                               .arg(entry.path, request.siteDir));
            break;
        case Kind::Folder:
            if (!inPlace && !MakeFolder(entry.path))
                ++failures;
            break;
        case Kind::Page:
            // Already reported by the scan.
            if (entry.unreadable) {
                Progress(++done, site.PageCount());
                break;
            }
            if (Matches(entry.path, request.pageGlobs)) {
                if (!prepared.count(index))
                    Prepare(site.Entries(), index, prepared);
                auto page = prepared.find(index);
                if (PublishPage(entry, page->second)) {
                    ++pages;
                    if (pageToOpen.isEmpty() ||
                        (isFrontPage(entry.path) && !isFrontPage(pageToOpen)))
                        pageToOpen = entry.path;
                } else
                    ++failures;
                prepared.erase(page);
                Progress(++done, site.PageCount());
                break;
            }
            [[fallthrough]];
        case Kind::File:
            if (!inPlace && !CopyEntry(entry))
                ++failures;
            if (entry.kind == Kind::Page)
                Progress(++done, site.PageCount());
            break;
        }
    }
    Progress(done, site.PageCount(), true);
    // A glob that matches nothing is most likely mistyped.
    for (const QString& glob : request.pageGlobs) {
        const bool matched =
            std::any_of(site.Entries().begin(), site.Entries().end(), [&](const auto& entry) {
                return entry.kind == CSiteFolder::Entry::Kind::Page && Matches(entry.path, {glob});
            });
        if (!matched) {
            report.Error(
                QStringLiteral("--pages %1: matches no page of %2").arg(glob, request.siteDir));
            ++failures;
        }
    }

    for (const QString& resource : request.resources) {
        if (resource != jQueryName)
            report.Warning(
                QStringLiteral("the pages name %1, which this host cannot provide").arg(resource));
    }
    // The linked files go to OUT's top, never over a file of the site.
    QStringList hostFiles{out + u'/' + jQueryName};
    for (const CPageFile& file : shared)
        hostFiles << out + u'/' + file.name;
    // Every page and copy made durable at once, then put in place.
    QStringList notWritten;
    if (!files.Commit(&notWritten)) {
        for (const QString& line : notWritten)
            report.Error(line);
        failures += int(notWritten.size());
    }
    for (const CSiteFolder::Entry& entry : site.Entries()) {
        if (entry.kind == CSiteFolder::Entry::Kind::Page ||
            entry.kind == CSiteFolder::Entry::Kind::File)
            hostFiles << out + u'/' + entry.path;
    }
    if (!request.objectFile.isEmpty())
        hostFiles << request.objectFile;
    const CLinkedFilesReport linked =
        PublishLinkedFiles(object, out, request.publishFolders, hostFiles, request.linkTexts);
    for (const QString& line : linked.lines) {
        if (line.startsWith(u"linked file copied"))
            report.Copied(line);
        else
            report.Error(line);
    }
    failures += linked.notCopied;

    summary = QStringLiteral("published %1 of %2 pages into %3")
                  .arg(pages)
                  .arg(site.PageCount())
                  .arg(out);
    if (!pageToOpen.isEmpty())
        summary += QStringLiteral("; open %1/%2 in a browser").arg(out, pageToOpen);
    return failures > 0 ? 1 : 0;
}
