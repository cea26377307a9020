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

// The script, for after the menus' own document-ready script.
QString PageEnhancementBodyTags(const QString& dataPath, const QString& menuLabel);

// `page` with the head tags before its first </head> and the body tags before
// its last </body>, matched without regard to case; a page that lacks one of
// them gets both appended at its end, where they still follow the menus.
QString InsertPageEnhancement(const QString& page, const QString& dataPath,
                              const QString& menuLabel);
