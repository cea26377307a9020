#pragma once

#include "platform/FileBatch.h"
#include "publish/MenuInjector.h"
#include "publish/PageEnhancement.h"
#include "publish/PublishCache.h"
#include "publish/PublishReport.h"
#include "publish/PublishRequest.h"
#include "publish/SiteFolder.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

class CPageBuilder;
class CTessalyExtension;

// The pages of `publish --site-dir`: writes the whole tree of a folder into
// OUT, every page that --pages matches with the menu in it (blocks from the
// page builder, links right from each page's own folder), every other file
// copied. Nothing is written outside OUT or through a symbolic link; every
// file is staged in one batch (platform/FileBatch), made durable once and
// put in place at the end; every problem is one line of the report and the
// other files are still written. A page the publish record shows unchanged,
// with the same blocks, is neither parsed nor written.
class CSitePublisher
{
public:
    CSitePublisher(CTessalyExtension& object, const CPublishRequest& request, CPageBuilder& builder,
                   CPublishCache& cache, CPublishReport& report);

    // Reads the site, leaving out `out` (canonical) when it lies inside, and
    // hands the object its description. False when the folder cannot be read.
    bool Scan(const QString& out);
    // Stages the files every page names (jQuery, the page enhancement) at
    // OUT's top. A file of the site by the same name that holds other bytes
    // stops the run before anything is written.
    bool StageSharedFiles(const QList<CPageFile>& shared);
    // Writes the pages and files into `out`; the number of failures.
    int Publish();

    // OUT's path of every page and file of the site: no linked file's copy
    // may replace one.
    QStringList SiteFiles() const;
    // "published 3 of 4 pages into OUT", once Publish is done.
    QString Summary() const;

    // Whether a page's path matches one of the globs: a glob without "/"
    // is matched against the file name, one with "/" against the whole path.
    static bool Matches(const QString& path, const QStringList& globs);

private:
    // A page read and given its menu, by one of the workers.
    struct Prepared
    {
        QString error;
        QByteArray read;
        CInjection injection;
    };
    // Whether the record shows the page as this run would leave it.
    bool UpToDate(const CSiteFolder::Entry& entry, quint64 blocks) const;
    void Prepare(const QList<CSiteFolder::Entry>& entries, qsizetype from,
                 std::map<qsizetype, Prepared>& prepared);
    bool PublishPage(const CSiteFolder::Entry& entry, qsizetype index,
                     std::map<qsizetype, Prepared>& prepared);
    bool CopyEntry(const CSiteFolder::Entry& entry);
    bool MakeFolder(const QString& relative);
    void Progress(int done, int total, bool last = false);
    // A file this run stages: on record once it is in place.
    void Staged(CPublishCache::Entry entry);

    CTessalyExtension& object;
    const CPublishRequest& request;
    CPageBuilder& builder;
    CPublishCache& cache;
    CPublishReport& report;
    CSiteFolder site;
    QString out; // canonical, no trailing "/"
    bool inPlace = false;
    int pages = 0;
    QString pageToOpen;
    std::optional<QString> pinnedCorner; // of the menu's button, read once
    CFileBatch files;                    // every page and copy, synced once at the end
    QList<CPublishCache::Entry> staged;
};
