#include "publish/SitePublisher.h"

#include "module/TessalyExtension.h"
#include "platform/SafeFiles.h"
#include "publish/HtmlPage.h"
#include "publish/PageBuilder.h"
#include "publish/PageControls.h"
#include "publish/Publisher.h"
#include "publish/SideBySide.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <vector>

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
    QString error;
    if (MakeFoldersInside(out, relative, LinksOnTheWay::Refuse, &error, &files))
        return true;
    report.Error(error);
    return false;
}

void CSitePublisher::Staged(CPublishCache::Entry entry)
{
    staged.append(std::move(entry));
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
    CPublishCache::Entry record;
    record.kind = CPublishCache::Kind::Copy;
    record.path = entry.path;
    record.source = site.Root() + u'/' + entry.path;
    Staged(std::move(record));
    return true;
}

// A file of the site by the same name as one of the host's is never
// replaced: the same bytes are left alone (in place) or copied, different
// ones stop the run before anything is written. Unchanged since the last
// run: not written again.
bool CSitePublisher::StageSharedFiles(const QList<CPageFile>& shared)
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
    bool written = true;
    for (const CPageFile* file : toWrite) {
        QString error;
        const QString target = out + u'/' + file->name;
        if (!FileHolds(target, file->bytes) && !files.Write(target, file->bytes, &error)) {
            report.Error(error);
            written = false;
            continue;
        }
        CPublishCache::Entry record;
        record.kind = CPublishCache::Kind::Shared;
        record.path = file->name;
        record.source = file->name == CPageBuilder::JQueryName() ? request.jQuerySource : QString();
        Staged(std::move(record));
    }
    return written;
}

// The same bytes with the same blocks, and OUT's page as this publisher
// left it: the page it would write is the one there.
bool CSitePublisher::UpToDate(const CSiteFolder::Entry& entry, quint64 blocks) const
{
    const CPublishCache::Entry* last = cache.Last(entry.path);
    return last && last->page && last->blocks == blocks && last->page->stamp == entry.stamp &&
           last->page->hash == entry.pageHash &&
           (inPlace || StampOf(out + u'/' + entry.path) == last->written);
}

// The pages from `from` on that the loop will publish next, read and given
// their menu side by side: parsing is most of the work. The insertions come
// from the object through the builder, so they are made here first; pages
// the record shows up to date are left to the loop.
void CSitePublisher::Prepare(const QList<CSiteFolder::Entry>& entries, qsizetype from,
                             std::map<qsizetype, Prepared>& prepared)
{
    constexpr qsizetype batch = 64;
    QList<qsizetype> pages;
    std::map<int, CMenuInsertion> insertions;
    for (qsizetype i = from; i < entries.size() && pages.size() < batch; ++i) {
        const CSiteFolder::Entry& entry = entries[i];
        if (entry.kind != CSiteFolder::Entry::Kind::Page || entry.unreadable ||
            (inPlace && entry.linked) || !Matches(entry.path, request.pageGlobs) ||
            prepared.count(i) || UpToDate(entry, builder.InsertionHash(entry.depth)))
            continue;
        pages.append(i);
        if (!insertions.count(entry.depth))
            insertions.emplace(entry.depth, builder.Insertion(entry.depth));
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
            page.injection = injector.Put(page.read, insertions.at(entry.depth),
                                          entry.Parsed(page.read) ? entry.page.get() : nullptr);
        }
    };
    RunSideBySide(pages.size(), work);
    for (qsizetype k = 0; k < pages.size(); ++k)
        prepared.emplace(pages[k], std::move(done[size_t(k)]));
}

bool CSitePublisher::PublishPage(const CSiteFolder::Entry& entry, qsizetype index,
                                 std::map<qsizetype, Prepared>& preparedPages)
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
    source.headings = entry.headings;

    if (UpToDate(entry, record.blocks)) {
        const CPublishCache::Entry* last = cache.Last(entry.path);
        record.written = last->written;
        if (!entry.page) // nothing new was read: what the record knew stands
            source = *last->page;
        record.page = source;
        cache.Record(std::move(record));
        return true;
    }

    auto found = preparedPages.find(index);
    if (found == preparedPages.end()) {
        Prepare(site.Entries(), index, preparedPages);
        found = preparedPages.find(index);
    }
    Prepared prepared = std::move(found->second);
    preparedPages.erase(found);
    if (!prepared.error.isEmpty()) {
        report.Error(prepared.error);
        return false;
    }
    const QByteArray& page = prepared.read;
    CInjection& injection = prepared.injection;
    // Only bytes that are the ones scanned go on record.
    const bool scanned = page.size() == entry.pageSize && ContentHash(page) == entry.pageHash;
    // A page warned about stays off the record, so that the next run warns
    // again rather than skipping it.
    bool warned = !injection.warnings.isEmpty();
    for (const QString& warning : injection.warnings)
        report.Warning(QStringLiteral("%1: %2").arg(entry.path, warning));
    bool refused = false;
    switch (injection.outcome) {
    case CInjection::Outcome::Injected:
        if (const CHtmlPage* parsed = entry.Parsed(page) ? entry.page.get() : nullptr) {
            if (!pinnedCorner)
                pinnedCorner = PinnedCorner(builder.Blocks(0).stylesheet, request.elementId);
            const QString covered =
                CoveredControlsWarning(entry.path, *pinnedCorner, parsed->TopControls());
            if (!covered.isEmpty()) {
                report.Warning(covered);
                warned = true;
            }
        }
        break;
    case CInjection::Outcome::NoBody:
        report.Warning(QStringLiteral("%1: no menu put in: %2").arg(entry.path, injection.reason));
        injection.page = page;
        warned = true;
        break;
    case CInjection::Outcome::Refused:
        // Copied as it is; the run fails so that someone looks at it.
        report.Error(QStringLiteral("%1: left as it is: %2").arg(entry.path, injection.reason));
        injection.page = page;
        refused = true;
        break;
    }
    const QByteArray& published = injection.page;
    const bool onRecord = scanned && !warned && !refused;
    if (inPlace && published == page) {
        if (onRecord) {
            record.written = entry.stamp;
            record.page = source;
            cache.Record(std::move(record));
        }
        return !refused;
    }
    if (!MakeFolder(entry.path.section(u'/', 0, -2)))
        return false;
    // A page published before is left as it is (and keeps its time).
    QString error;
    if (!FileHolds(target, published) && !files.Write(target, published, &error)) {
        report.Error(error);
        return false;
    }
    if (!onRecord) {
        // Still written by the publisher (an OUT inside the site may hold
        // it), but never taken as up to date: no source is recorded.
        record.page.reset();
        Staged(std::move(record));
        return !refused;
    }
    if (inPlace) {
        // The page is now what was written; what reading it finds is not
        // known until it is read (its stamp is taken once it is in place).
        source.hash = ContentHash(published);
        source.scanned = false;
        source.title.clear();
        source.bookmarks.clear();
        source.headings.clear();
    }
    record.page = source;
    Staged(std::move(record));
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
    for (const QString& line : site.Skipped())
        report.Skipped(line);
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
    std::map<qsizetype, Prepared> prepared;
    // The page to open to see the menu: the site's front page, else the
    // first that got the menu.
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
                if (PublishPage(entry, index, prepared)) {
                    ++pages;
                    if (pageToOpen.isEmpty() ||
                        (isFrontPage(entry.path) && !isFrontPage(pageToOpen)))
                        pageToOpen = entry.path;
                } else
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

    // Every page and copy made durable at once, then put in place; only
    // then do they go on record, and only when every one of them did.
    QStringList notWritten;
    if (!files.Commit(&notWritten)) {
        for (const QString& line : notWritten)
            report.Error(line);
        failures += int(notWritten.size());
        return failures;
    }
    for (CPublishCache::Entry& entry : staged) {
        entry.written = StampOf(out + u'/' + entry.path);
        if (entry.page && inPlace)
            entry.page->stamp = entry.written;
        cache.Record(std::move(entry));
    }
    staged.clear();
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
    QString summary = QStringLiteral("published %1 of %2 pages into %3")
                          .arg(pages)
                          .arg(site.PageCount())
                          .arg(out);
    if (!pageToOpen.isEmpty())
        summary += QStringLiteral("; open %1/%2 in a browser").arg(out, pageToOpen);
    return summary;
}
