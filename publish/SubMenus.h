#pragma once

#include "platform/ColorRef.h"
#include "publish/MenuContrast.h"
#include "publish/PageEnhancement.h"

#include <QList>
#include <QString>
#include <QStringList>

class CMenuItem;
class CTessalyExtension;

// The menu's sub-items, which the module's markup leaves out: every item that
// has sub-items gets one level of real links, written after the module's
// markup and hidden until the page enhancement (orvalle-submenu.js) shows the
// level in place of the rings above it.
//
// The interface gives only the links of the sub-items, so the rest (captions,
// targets, colors, nesting) is read from the object's stored record with the
// core's archive layout, once, before a publisher rewrites any link.
class CSubMenus
{
public:
    // The files the levels need besides the page enhancement's, in the same
    // folder.
    static QStringList Files();

    // Reads the object's record. False with the reason when it cannot be read
    // or does not match the object's links; the menu is then empty.
    bool Read(CTessalyExtension& object, QString* error);

    // The enhancement's files this menu's pages name: without sub-items, not
    // the levels' own, so that a page never carries what it does not use.
    QList<CPageFile> FilesUsed(const QList<CPageFile>& enhancement) const;

    // No item has sub-items: nothing is written.
    bool IsEmpty() const { return levels.isEmpty(); }

    // The block for right after the module's markup, with "$ID$" for the
    // menu's id as the module's markup has it. The links are asked for now
    // (GetURL), so a publisher that rewrote them for a page gets them as
    // rewritten; file links become their published address as the module's
    // markup makes them. `dataPath` is where the files lie, relative to the
    // page ("" beside it, "../" one folder up). Empty when IsEmpty().
    QString Html(CTessalyExtension& object, const QString& dataPath,
                 const QStringList& publishFolders) const;

    // The sub-items whose caption color against their ring falls below the
    // minimum, named by their place ("2.1" is item 2's first sub-item).
    QList<CCaptionContrast> LowContrastCaptions() const;

private:
    struct Entry
    {
        int link = 0; // the item's link number, counted over every level
        QString path; // "2.1"
        QString caption;
        QString target;
        COLORREF color = 0;
        int opens = -1; // the level of its own sub-items, or -1
    };
    struct Level
    {
        int topItem = 0; // 1-based number of the top-level item it belongs to; 0 deeper down
        QList<Entry> entries;
    };

    void AddLevel(const CMenuItem& parent, const QString& path, int topItem, int& link);

    QList<Level> levels;
    COLORREF textColor = 0;
};
