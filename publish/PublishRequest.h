#pragma once

#include "platform/Rect.h"
#include "publish/PageEnhancement.h"
#include "publish/SubMenus.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Breakpoint `number`'s rules apply to viewports up to `width` pixels.
struct CBreakpointWidth
{
    int number = 0;
    int width = 0;
};

// Everything a publish run needs besides the object, as the command line
// gives it. One generated page (siteDir empty) or a folder of pages.
struct CPublishRequest
{
    QString outDir;
    QString objectFile;    // no linked file's copy replaces it; empty for a new object
    QString siteDir;       // empty: one generated page, OUT/index.html
    QStringList pageGlobs; // with siteDir: only the pages these match; empty: all
    QString siteFile;      // without siteDir: the site description the links refer to
    // Where the page of a menu without a file of its own sits: the objects of
    // a design surface are 64 × 64 when dropped, and far enough from the
    // corner that a menu placed freely (alignment none) keeps its rings on
    // the page.
    RECT rect{192, 192, 256, 256};
    QStringList publishFolders;
    QList<CBreakpointWidth> breakpoints;
    QString elementId = QStringLiteral("menu1");
    QString driveRoot;
    QString jQuerySource;
    // Only what the module's operations return, as a Tessaly host writes it:
    // no page enhancement and no landmark of the generated page's own.
    bool plain = false;
    // The host's page enhancement, copied to OUT's top and named on every
    // page; none when plain.
    QList<CPageFile> enhancement;
    QString menuLabel = DefaultMenuLabel();
    // The menu's ready script on the enhancement's own calls: no jQuery file
    // read or written (never with plain).
    bool light = false;
    // The levels of the items' sub-items, read by the publisher before any
    // link is rewritten; empty when plain.
    CSubMenus subMenus;
    // The report keeps this many lines of each sort and counts the rest;
    // negative: all (publish --verbose).
    int linesPerSort = -1;
    // Called as pages are done on sites large enough to take a while.
    std::function<void(int done, int total, bool last)> progress;
};
