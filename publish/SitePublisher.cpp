#include "publish/SitePublisher.h"

#include "module/TessalyExtension.h"
#include "platform/SafeFiles.h"
#include "publish/HtmlPage.h"
#include "publish/PageBuilder.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>

#include <sys/stat.h>

namespace {

// Fewer pages than this publish quickly enough to need no progress line.
constexpr int progressThreshold = 300;

} // namespace

CSitePublisher::CSitePublisher(CTessalyExtension& objectValue, const CPublishRequest& requestValue,
                               CPageBuilder& builderValue, CPublishCache& cacheValue,
                               CPublishReport& reportValue)
    : object(objectValue), request(requestValue), builder(builderValue), cache(cacheValue),
      report(reportValue)
{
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
    cache.RecordWritten(CPublishCache::Kind::Copy, entry.path, entry.absolute);
    return true;
}

bool CSitePublisher::PublishPage(const CSiteFolder::Entry& entry)
{
    const QString target = out + u'/' + entry.path;
    CPublishCache::Entry record;
    record.kind = CPublishCache::Kind::Page;
    record.path = entry.path;
    record.blocks = builder.InsertionHash(entry.depth);
    CPublishCache::PageSource source;
    source.stamp = entry.stamp;
    source.hash = entry.pageHash;
    source.scanned = true;
    source.tooDeep = entry.tooDeep;
    source.title = entry.page ? entry.page->Title() : QString();
    source.bookmarks = entry.bookmarks;

    // The same bytes with the same blocks, and OUT's page as this publisher
    // left it: the page it would write is the one there.
    const CPublishCache::Entry* last = cache.Last(entry.path);
    if (last && last->page && last->blocks == record.blocks && last->page->stamp == entry.stamp &&
        last->page->hash == entry.pageHash && (inPlace || StampOf(target) == last->written)) {
        record.written = last->written;
        if (!entry.page) // nothing new was read: what the record knew stands
            source = *last->page;
        record.page = source;
        cache.Record(std::move(record));
        return true;
    }

    QByteArray page;
    QString error;
    if (!ReadFileBounded(entry.absolute, CSiteFolder::pageLimit, page, &error)) {
        report.Error(error);
        return false;
    }
    // Only bytes that are the ones scanned go on record.
    const bool scanned = page.size() == entry.pageSize && ContentHash(page) == entry.pageHash;
    QByteArray published;
    QString reason;
    if (!CMenuInjector(request.elementId)
             .Inject(page, builder.Insertion(entry.depth), published, &reason,
                     entry.Parsed(page) ? entry.page.get() : nullptr)) {
        report.Warning(QStringLiteral("%1: no menu put in: %2").arg(entry.path, reason));
        published = page;
    }
    const bool unchanged = published == page;
    if (inPlace && unchanged) {
        if (scanned && reason.isEmpty()) {
            record.written = entry.stamp;
            record.page = source;
            cache.Record(std::move(record));
        }
        return true;
    }
    if (!MakeFolder(entry.path.section(u'/', 0, -2)))
        return false;
    // A page published before is left as it is (and keeps its time).
    bool same = false;
    if (const QFileInfo existing(target);
        !existing.isSymLink() && existing.isFile() && existing.size() == published.size()) {
        QByteArray old;
        same = ReadFileBounded(target, CSiteFolder::pageLimit, old, &error) && old == published;
    }
    if (!same && !WriteFileWhole(target, published, &error)) {
        report.Error(error);
        return false;
    }
    if (!scanned || !reason.isEmpty())
        return true;
    record.written = StampOf(target);
    if (inPlace) {
        // The page is now what was written; what reading it finds is not
        // known until it is read.
        source.stamp = record.written;
        source.hash = ContentHash(published);
        source.scanned = false;
        source.title.clear();
        source.bookmarks.clear();
    }
    record.page = source;
    cache.Record(std::move(record));
    return true;
}

void CSitePublisher::Progress(int done, int total, bool last)
{
    if (total > progressThreshold && request.progress)
        request.progress(done, total, last);
}

bool CSitePublisher::Scan(const QString& outValue)
{
    out = outValue;
    // What the record knew of a page read before stands for a parse of the
    // same bytes; in place the record's page is the site's own.
    const auto known = [this](const CSiteFolder::Entry& entry) -> const CPublishCache::PageSource* {
        const CPublishCache::Entry* last = cache.Last(entry.path);
        if (!last || !last->page || !last->page->scanned || last->page->stamp != entry.stamp ||
            last->page->hash != entry.pageHash)
            return nullptr;
        return &*last->page;
    };
    QString error;
    if (!site.Scan(request.siteDir, &error, out, known)) {
        report.Error(error);
        return false;
    }
    inPlace = out == site.Root();
    for (const QString& problem : site.Problems())
        report.Error(problem);

    const QString description = site.Description(QStringLiteral("index.html"));
    object.SetSiteStructure(reinterpret_cast<const char16_t*>(description.utf16()));
    return true;
}

int CSitePublisher::Publish()
{
    int failures = int(site.Problems().size());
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
    return failures;
}

QStringList CSitePublisher::SiteFiles() const
{
    QStringList files;
    for (const CSiteFolder::Entry& entry : site.Entries()) {
        if (entry.kind == CSiteFolder::Entry::Kind::Page ||
            entry.kind == CSiteFolder::Entry::Kind::File)
            files << out + u'/' + entry.path;
    }
    return files;
}

QString CSitePublisher::Summary() const
{
    return QStringLiteral("published %1 of %2 pages into %3")
        .arg(pages)
        .arg(site.PageCount())
        .arg(out);
}
