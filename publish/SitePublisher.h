#pragma once

#include "platform/FileBatch.h"
#include "publish/MenuInjector.h"
#include "publish/PageEnhancement.h"
#include "publish/PublishReport.h"
#include "publish/SiteFolder.h"
#include "publish/SubMenus.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>

class CTessalyExtension;

// What publishing a folder of pages needs besides the object: the texts that
// are the same on every page, with their placeholders already replaced.
struct CSitePublishRequest
{
    QString siteDir;
    QString outDir;     // may be siteDir itself: the pages are then updated in place
    QString objectFile; // no linked file's copy replaces it
    QString elementId;
    QStringList pageGlobs; // empty: every page
    QStringList publishFolders;
    QString jQuerySource;
    QStringList resources; // script files the page names, from IncludeResource
    QString stylesheet;    // base rules and breakpoint media queries
    QString headerHtml;
    QString startOfPage;
    QString beginOfBody;
    QString endOfBody;
    QString readyScript;
    std::function<QString(const QString&)> withPlaceholders;
    // The host's page enhancement, copied to OUT's top and named on every
    // page; none with publish --plain.
    QList<CPageFile> enhancement;
    QString menuLabel;
    // By link number, the text to name a link by in the report where the
    // host gave it another form for the run.
    QHash<int, QString> linkTexts;
    // The ready script on the enhancement's own calls; no jQuery file.
    bool light = false;
    // The levels of the items' sub-items, read before any link is rewritten;
    // empty with publish --plain.
    CSubMenus subMenus;
    // Called as pages are done on sites large enough to take a while.
    std::function<void(int done, int total, bool last)> progress;
};

// tessaly-host publish --site-dir: writes the whole tree of a folder into
// OUT, every page that --pages matches with the menu in it, the links right
// from each page's own folder, the jQuery file and the linked files at OUT's
// top (none of which replaces a file of the site or the object file). Nothing is written outside
// OUT or through a symbolic link; every file is replaced through a temporary file (SafeFiles);
// every problem is one line of the report and the other files are still written.
class CSitePublisher
{
public:
    CSitePublisher(CTessalyExtension& object, CSitePublishRequest request);

    // The exit status: 0 done, 1 when something could not be read or written.
    int Run();
    const CPublishReport& Report() const { return report; }
    // "published 3 of 4 pages into OUT", once Run is done.
    const QString& Summary() const { return summary; }

    // The link as it reads from a page `depth` folders below the top: a page
    // link of the site ("./about.html") and a linked file's published
    // address climb with "../"; anything else stays.
    static QString LinkFromFolder(const QString& link, int depth,
                                  const QStringList& publishFolders);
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
    QString MarkupForDepth(int depth);
    CMenuInsertion InsertionForDepth(int depth);
    void Prepare(const QList<CSiteFolder::Entry>& entries, qsizetype from,
                 std::map<qsizetype, Prepared>& prepared);
    bool PublishPage(const CSiteFolder::Entry& entry, Prepared& prepared);
    bool CopyEntry(const CSiteFolder::Entry& entry);
    bool ReadSharedFiles(QList<CPageFile>& shared);
    bool WriteSharedFiles(const QList<CPageFile>& shared);
    bool MakeFolder(const QString& relative);
    void Progress(int done, int total, bool last = false);

    CTessalyExtension& object;
    CSitePublishRequest request;
    CSiteFolder site;
    QString out; // canonical, no trailing "/"
    bool inPlace = false;
    std::map<int, QString> markupByDepth;
    std::map<int, CMenuInsertion> insertionByDepth;
    std::optional<QString> pinnedCorner; // the same for every page
    CFileBatch files;                    // every page and copy, synced once at the end
    int failures = 0;
    CPublishReport report;
    QString summary;
};
