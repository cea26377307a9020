#pragma once

#include "model/MenuItem.h"
#include "model/MenuItemArray.h"
#include "platform/ColorRef.h"
#include "platform/Rect.h"
#include "site/SiteStructure.h"

#include <QMap>
#include <QString>
#include <QStringList>

class CArchive;

// The settings record of one menu object: every field the output, the archive
// and the editor work on. The extension object is this record plus the
// host's table of operations; the subsystems implement their members in their
// own folders (archive layout and breakpoints in model/, links and publishing
// in site/, easing in output/).
class CMenuSettings
{
public:
    CMenuSettings();
    ~CMenuSettings();
    CMenuSettings(const CMenuSettings&) = delete;
    CMenuSettings& operator=(const CMenuSettings&) = delete;

    // Defaults of a new object: style fields, the five items, the "-1" breakpoint.
    void SetDefaults();

    // Archive layout of the record (format version 100).
    void SerializeSettings(CArchive& ar);

    // Breakpoint store: fontSize per breakpoint in breakpointData.
    void StoreBreakpointData();
    void LoadBreakpoint(int breakpoint);
    // The font size stored for a breakpoint; false when it has no entry.
    bool FindBreakpointFontSize(int breakpoint, int& size) const;

    // CSS timing function for easing (output/Easing.cpp); empty when out of range.
    QString GetEasing() const;

    // Link exchange (site/Links.cpp): links are numbered in pre-order over
    // all items; file links resolve through the publish folders.
    int GetURLCountMenu(const CMenuItem& item) const;
    CMenuItem* GetMenuItem(int index, int& counter, CMenuItem* parent);
    QString GetPublishSubFolder(const QString& path) const;
    QString GetRealURL(const QString& url) const;

    // Publishing of linked files (site/Publishing.cpp): the file an item links
    // with "file://" is copied into the publish folder for its type.
    void CopyLinkedFiles(const QString& folder, const CMenuItem& item) const;
    QString PrepareImagesFolder(const QString& folder, const QString& path) const;

    RECT rect;
    int id = 0;
    CSiteStructure siteStructure;
    CMenuItemArray menuItems;
    QStringList publishFolders;
    COLORREF textColor = 0;
    COLORREF reservedColor1 = 0;
    COLORREF textHoverColor = 0;
    COLORREF reservedColor2 = 0;
    QString fontName;
    int fontSize = 0;
    int alignment = 0;
    int fontStyle = 0;
    QString triggerText;
    int reservedFlag1 = 0;
    int duration = 0;
    int easing = 0;
    int reservedFlag2 = 0;
    int iconSize = 0;
    int extraOffset = 0;
    QString endScale;
    int shape = 0;
    COLORREF iconColor = 0;
    COLORREF backgroundColor = 0;
    COLORREF iconHoverColor = 0;
    COLORREF backgroundHoverColor = 0;
    int reservedValue2 = 0;
    int startAngle = 0;
    QString startScale;
    int currentBreakpoint = -1;
    QMap<QString, QString> breakpointData;
};
