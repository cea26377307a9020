#include "publish/SitePublisher.h"

#include "module/TessalyExtension.h"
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

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString jQueryName = QStringLiteral("jquery-1.12.4.min.js");
// Fewer pages than this publish quickly enough to need no progress line.
constexpr int progressThreshold = 300;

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
    const QString markup = request.withPlaceholders(object.GetHtml(u""));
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
    QString path = out;
    for (const QString& part : relative.split(u'/', Qt::SkipEmptyParts)) {
        path += u'/' + part;
        struct stat info
        {
        };
        if (::lstat(QFile::encodeName(path).constData(), &info) == 0) {
            if (S_ISDIR(info.st_mode))
                continue;
            report.Error(QStringLiteral("cannot write into %1: %2")
                             .arg(path, S_ISLNK(info.st_mode)
                                            ? QStringLiteral("it is a symbolic link")
                                            : QStringLiteral("it is not a folder")));
            return false;
        }
        if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0) {
            report.Error(
                QStringLiteral("cannot create the folder %1: %2").arg(path, ErrnoText(errno)));
            return false;
        }
    }
    return true;
}

bool CSitePublisher::CopyEntry(const CSiteFolder::Entry& entry)
{
    if (!MakeFolder(entry.path.section(u'/', 0, -2)))
        return false;
    QString error;
    if (!CopyFileWhole(entry.absolute, out + u'/' + entry.path, &error)) {
        report.Error(error);
        return false;
    }
    return true;
}

bool CSitePublisher::PublishPage(const CSiteFolder::Entry& entry)
{
    QByteArray page;
    QString error;
    if (!ReadFileBounded(entry.absolute, CSiteFolder::pageLimit, page, &error)) {
        report.Error(error);
        return false;
    }
    QByteArray published;
    QString reason;
    const CHtmlPage* parsed = entry.Parsed(page) ? entry.page.get() : nullptr;
    if (!CMenuInjector(request.elementId)
             .Inject(page, InsertionForDepth(entry.depth), published, &reason, parsed)) {
        report.Warning(QStringLiteral("%1: no menu put in: %2").arg(entry.path, reason));
        published = page;
    } else if (parsed) {
        const QString covered = CoveredControlsWarning(
            entry.path, PinnedCorner(request.stylesheet, request.elementId), parsed->TopControls());
        if (!covered.isEmpty())
            report.Warning(covered);
    }
    if (inPlace && published == page)
        return true;
    if (!MakeFolder(entry.path.section(u'/', 0, -2)))
        return false;
    // A page published before is left as it is (and keeps its time).
    const QString target = out + u'/' + entry.path;
    if (const QFileInfo existing(target);
        !existing.isSymLink() && existing.isFile() && existing.size() == published.size()) {
        QFile old(target);
        if (old.open(QIODevice::ReadOnly) && old.readAll() == published)
            return true;
    }
    if (!WriteFileWhole(target, published, &error)) {
        report.Error(error);
        return false;
    }
    return true;
}

bool CSitePublisher::CopyJQuery()
{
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
    if (!WriteFileWhole(out + u'/' + jQueryName, bytes, &error)) {
        report.Error(error);
        return false;
    }
    return true;
}

void CSitePublisher::Progress(int done, int total, bool last)
{
    if (total > progressThreshold && request.progress)
        request.progress(done, total, last);
}

int CSitePublisher::Run()
{
    // A wrong folder name leaves no empty OUT behind.
    if (const QFileInfo siteInfo(request.siteDir); !siteInfo.isDir()) {
        report.Error(QStringLiteral("%1: %2").arg(
            request.siteDir,
            siteInfo.exists() ? QStringLiteral("not a folder") : QStringLiteral("no such folder")));
        return 1;
    }
    const QFileInfo outInfo(request.outDir);
    if (outInfo.exists() && !outInfo.isDir()) {
        report.Error(
            QStringLiteral("cannot publish into %1: it is not a folder").arg(request.outDir));
        return 1;
    }
    if (!QDir().mkpath(request.outDir)) {
        report.Error(QStringLiteral("cannot create the folder %1").arg(request.outDir));
        return 1;
    }
    out = QFileInfo(request.outDir).canonicalFilePath();

    CSiteFolder site;
    QString error;
    if (!site.Scan(request.siteDir, &error, out)) {
        report.Error(error);
        return 1;
    }
    inPlace = out == site.Root();
    for (const QString& problem : site.Problems())
        report.Error(problem);
    failures += int(site.Problems().size());

    const QString description = site.Description(QStringLiteral("index.html"));
    object.SetSiteStructure(reinterpret_cast<const char16_t*>(description.utf16()));

    int pages = 0;
    int done = 0;
    for (const CSiteFolder::Entry& entry : site.Entries()) {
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
            if (Matches(entry.path, request.pageGlobs)) {
                if (PublishPage(entry))
                    ++pages;
                else
                    ++failures;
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

    if (request.resources.contains(jQueryName) && !request.light && !CopyJQuery())
        ++failures;
    for (const QString& resource : request.resources) {
        if (resource != jQueryName)
            report.Warning(
                QStringLiteral("the pages name %1, which this host cannot provide").arg(resource));
    }
    // The linked files go to OUT's top, never over a file of the site.
    QStringList hostFiles{out + u'/' + jQueryName};
    for (const CPageFile& file : request.enhancement) {
        hostFiles << out + u'/' + file.name;
        if (!WriteFileWhole(out + u'/' + file.name, file.bytes, &error)) {
            report.Error(error);
            ++failures;
        }
    }
    for (const CSiteFolder::Entry& entry : site.Entries()) {
        if (entry.kind == CSiteFolder::Entry::Kind::Page ||
            entry.kind == CSiteFolder::Entry::Kind::File)
            hostFiles << out + u'/' + entry.path;
    }
    if (!request.objectFile.isEmpty())
        hostFiles << request.objectFile;
    for (const QString& line : PublishLinkedFiles(object, out, request.publishFolders, hostFiles)) {
        if (line.startsWith(u"linked file copied"))
            report.Copied(line);
        else
            report.Warning(line);
    }

    summary = QStringLiteral("published %1 of %2 pages into %3")
                  .arg(pages)
                  .arg(site.PageCount())
                  .arg(out);
    return failures > 0 ? 1 : 0;
}
