#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The host's own addition to the pages it publishes: keyboard, screen reader,
// touch and reduced-motion support for the menus on them, in one script and one
// stylesheet that sit beside the page's jQuery file. Both read only the markup
// the module writes, so one copy serves every menu, setting and page, and the
// module's texts stay exactly as the module returns them.

// The files as they are named in the host's data folder and beside a page.
QStringList PageEnhancementFiles();

struct CPageFile
{
    QString name;
    QByteArray bytes;
};

// Where a data file of the host lies, given its name.
using CDataPath = std::function<QString(const QString& fileName)>;

// The files' bytes from the host's data folder, read before anything is
// written so that a host without them fails without a half site. False with
// a message for people naming the missing file.
bool ReadPageEnhancement(const CDataPath& dataPath, QList<CPageFile>& files, QString* error);

// What the trigger is called for assistive technology when no word stands on it.
QString DefaultMenuLabel();

// The stylesheet link, for the end of the page's head. `dataPath` is where the
// files are, relative to the page: empty beside it, "../" one folder up.
QString PageEnhancementHeadTags(const QString& dataPath);

// For the end of the head beside the stylesheet link: the jQuery file that the
// enhancement loads later, fetched while the page is still read.
QString PageEnhancementPreloadTag(const QString& dataPath, const QString& jQueryFile);

// The script tag for one menu, before its ready script: it names the menu by
// the id the host gave it, its label and the jQuery file (empty for a light
// page, whose ready script runs on the enhancement's own few calls). The
// enhancement loads that jQuery once for every menu of the page and takes it
// back out of the page's globals (jQuery.noConflict(true)).
QString PageEnhancementBodyTags(const QString& dataPath, const QString& menuId,
                                const QString& menuLabel, const QString& jQueryFile);

// The module's ready script goes between these, unchanged: they hand it to the
// enhancement, which calls it with its own $ once that is there, so the
// page's $ and jQuery stay its own.
QString EnhancedReadyScriptOpening(const QString& menuId);
QString EnhancedReadyScriptClosing();
