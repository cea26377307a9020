#pragma once

#include "publish/PageBuilder.h"
#include "publish/PublishCache.h"
#include "publish/PublishReport.h"
#include "publish/PublishRequest.h"

#include <QHash>
#include <QString>

class CTessalyExtension;

// tessaly-host publish, both forms: one generated page (OUT/index.html), or
// the pages of a folder (CSitePublisher), made by one page builder, with the
// files every page names (the jQuery file, the page enhancement) at OUT's top
// and the files the menu links to copied there, none of them replacing a
// file of the site, of the run or the object file. The publisher never
// prints: Run returns the exit status and Report() says what happened.
class CPublisher
{
public:
    CPublisher(CTessalyExtension& object, CPublishRequest request);

    // 0 done, 1 when something could not be read or written.
    int Run();
    const CPublishReport& Report() const { return report; }

private:
    bool PrepareOut();
    bool ReadSharedFiles(QList<CPageFile>& shared);
    bool WriteSharedFiles(const QList<CPageFile>& shared);
    bool PublishGeneratedPage();
    bool OutHoldsNoPagesOfTheSite();
    void PublishLinkedFiles(const QStringList& runFiles);
    void WarnOfContrast();
    void WarnOfGeometry();
    void SaveRecord();

    CTessalyExtension& object;
    CPublishRequest request;
    CPageBuilder builder;
    CPublishCache cache;
    CPublishReport report;
    QString out;                   // canonical, no trailing "/"
    QHash<int, QString> linkTexts; // the links' own texts where the run changed them
    int failures = 0;
};
