#include "publish/SiteUnpublisher.h"

#include "platform/FileName.h"
#include "platform/SafeFiles.h"
#include "publish/HtmlPage.h"
#include "publish/OutFolder.h"
#include "publish/PublishCache.h"

#include <algorithm>

CSiteUnpublisher::CSiteUnpublisher(CSiteUnpublishRequest requestValue)
    : request(std::move(requestValue))
{
}

bool CSiteUnpublisher::MakeFolder(const QString& relative)
{
    QString error;
    if (MakeFoldersInside(out, relative, LinksOnTheWay::Refuse, &error))
        return true;
    report.Error(error);
    return false;
}

bool CSiteUnpublisher::Unpublish(const CSiteFolder::Entry& entry, bool& changed, bool& stillMenus)
{
    QByteArray bytes;
    QString error;
    const CFileDescriptor source = site.Open(entry, &error);
    if (!source.IsOpen() ||
        !ReadOpenFileBounded(source.Get(), entry.path, CSiteFolder::pageLimit, bytes, &error)) {
        report.Error(error);
        return false;
    }
    const CHtmlPage page(bytes);
    // Blocks that cannot be told apart from the page's own content are not
    // cut: the page is kept as it is, and the run fails.
    const QString unsafe = page.Refused() ? page.Refusal() : page.MarkerProblem();
    if (!unsafe.isEmpty()) {
        report.Error(QStringLiteral("%1: left as it is: %2").arg(entry.path, unsafe));
        stillMenus = true; // it may still load the shared files
    }
    QList<CHtmlPage::Block> ours;
    for (const CHtmlPage::Block& block : page.Blocks()) {
        if (block.id == request.elementId)
            ours.append(block);
        else
            stillMenus = true;
    }
    const QByteArray without = ours.isEmpty() ? bytes : CHtmlPage::WithoutBlocks(bytes, ours);
    changed = without != bytes;
    if (inPlace && !changed)
        return unsafe.isEmpty();
    if (!MakeFolder(entry.path.section(u'/', 0, -2)))
        return false;
    if (!WriteFileWhole(out + u'/' + entry.path, without, &error)) {
        report.Error(error);
        return false;
    }
    return unsafe.isEmpty();
}

// A shared file goes once no page needs it, and only while it is still the
// host's own: a file the user changed or wrote stays (and is copied).
void CSiteUnpublisher::SharedFile(const CSiteFolder::Entry& entry, bool needed)
{
    QString error;
    const CFileDescriptor source = site.Open(entry, &error);
    QByteArray bytes;
    if (!source.IsOpen() ||
        !ReadOpenFileBounded(source.Get(), entry.path, textFileLimit, bytes, &error)) {
        report.Error(error);
        ++failures;
        return;
    }
    // The host's own bytes, or a file the publisher's record says it wrote and
    // that is as it was left (another version of the host wrote other bytes).
    const CPublishCache::Entry* written = record.Last(entry.path);
    const bool ours = std::any_of(request.sharedFiles.begin(), request.sharedFiles.end(),
                                  [&](const CPageFile& file) {
                                      return file.name == entry.path && file.bytes == bytes;
                                  }) ||
                      (written && written->kind == CPublishCache::Kind::Shared &&
                       record.Wrote(entry.path) && written->written == StampOfOpen(source.Get()));
    if (needed || !ours) {
        if (!ours && !needed)
            report.Skipped(
                QStringLiteral("%1: kept: it is not the file this host wrote").arg(entry.path));
        if (!inPlace && !WriteFileWhole(out + u'/' + entry.path, bytes, &error)) {
            report.Error(error);
            ++failures;
        }
        return;
    }
    if (!inPlace)
        return;
    if (!RemoveFile(out + u'/' + entry.path, &error)) {
        report.Error(error);
        ++failures;
        return;
    }
    report.Copied(QStringLiteral("removed %1: no page needs it any more").arg(entry.path));
}

int CSiteUnpublisher::Run()
{
    out = PrepareOutFolder(request.siteDir, request.outDir, QStringLiteral("write"), report);
    if (out.isEmpty())
        return 1;
    QString error;
    if (!site.Scan(request.siteDir, &error, out)) {
        report.Error(error);
        return 1;
    }
    inPlace = out == site.Root();
    record.Load(site.Root());
    for (const QString& line : site.Skipped())
        report.Skipped(line);
    for (const QString& problem : site.Problems())
        report.Error(problem);
    failures += int(site.Problems().size());

    const auto isShared = [&](const CSiteFolder::Entry& entry) {
        return std::any_of(request.sharedFiles.begin(), request.sharedFiles.end(),
                           [&](const CPageFile& file) { return file.name == entry.path; });
    };
    int changedPages = 0;
    int done = 0;
    bool stillMenus = false;
    QList<const CSiteFolder::Entry*> sharedEntries;
    for (const CSiteFolder::Entry& entry : site.Entries()) {
        using Kind = CSiteFolder::Entry::Kind;
        if (inPlace && entry.linked && entry.kind != Kind::LinkOut)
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
            if (!entry.unreadable) {
                bool changed = false;
                if (!Unpublish(entry, changed, stillMenus))
                    ++failures;
                else if (changed)
                    ++changedPages;
            }
            ++done;
            if (request.progress && site.PageCount() > progressThreshold)
                request.progress(done, site.PageCount(), false);
            break;
        case Kind::File:
            // Decided once every page is read.
            if (isShared(entry)) {
                sharedEntries.append(&entry);
                break;
            }
            if (!inPlace) {
                const CFileDescriptor source = site.Open(entry, &error);
                if (!source.IsOpen() || !MakeFolder(entry.path.section(u'/', 0, -2)) ||
                    !CopyOpenFileWhole(source.Get(), entry.path, out + u'/' + entry.path, &error)) {
                    report.Error(error);
                    ++failures;
                }
            }
            break;
        }
    }
    if (request.progress && site.PageCount() > progressThreshold)
        request.progress(done, site.PageCount(), true);

    // Another menu may still name them.
    for (const CSiteFolder::Entry* entry : sharedEntries)
        SharedFile(*entry, stillMenus);
    // With the last menu gone, so is the publisher's record of it (a record
    // left while menus remain only makes their pages be read again). One in
    // another OUT describes pages this run has just rewritten.
    if (!stillMenus) {
        const QString record = out + u'/' + CPublishCache::FileName();
        if (StampOf(record).size >= 0 && !RemoveFile(record, &error)) {
            report.Error(error);
            ++failures;
        }
    }
    report.Done(QStringLiteral("took %1 out of %2 of %3 pages in %4")
                    .arg(request.elementId)
                    .arg(changedPages)
                    .arg(site.PageCount())
                    .arg(out));
    return failures > 0 ? 1 : 0;
}
