#pragma once

#include "publish/PageEnhancement.h"
#include "publish/PublishCache.h"
#include "publish/PublishReport.h"
#include "publish/SiteFolder.h"

#include <QList>
#include <QString>

#include <functional>

struct CSiteUnpublishRequest
{
    QString siteDir;
    QString outDir; // may be siteDir itself: the pages are then changed in place
    QString elementId;
    // The files the host puts beside the pages, as this host writes them:
    // one that is still the same is removed once no page needs it.
    QList<CPageFile> sharedFiles;
    std::function<void(int done, int total, bool last)> progress;
};

// tessaly-host unpublish: takes one menu's blocks out of every page of a
// folder again, so that each page is byte for byte what it was before the
// menu was published into it, and removes the shared files the host wrote
// that no page needs any more. A page whose markers do not pair is left as
// it is and reported. Nothing outside OUT is written.
class CSiteUnpublisher
{
public:
    explicit CSiteUnpublisher(CSiteUnpublishRequest request);

    // 0 done, 1 when something could not be read, written or removed.
    int Run();
    // Its done line: "took menu1 out of 3 of 4 pages in OUT".
    const CPublishReport& Report() const { return report; }

private:
    bool MakeFolder(const QString& relative);
    bool Unpublish(const CSiteFolder::Entry& entry, bool& changed, bool& stillMenus);
    void SharedFile(const CSiteFolder::Entry& entry, bool needed);

    CSiteUnpublishRequest request;
    CSiteFolder site;
    CPublishCache record; // the publisher's record in the site folder, if any
    QString out;
    bool inPlace = false;
    int failures = 0;
    CPublishReport report;
};
