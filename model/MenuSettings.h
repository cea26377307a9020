#pragma once

#include "model/MenuItem.h"
#include "platform/ColorRef.h"
#include "platform/Rect.h"

#include <QMap>
#include <QString>
#include <QStringList>

// The look and animation of a menu: the fields the Style page edits, as one
// value so that the page, the sheet and the generators pass it whole. The
// initial values are those of a new menu.
struct CMenuStyle
{
    COLORREF textColor = 0x00FFFFFF;
    // Kept for the file format; no output uses them, the page passes them on.
    COLORREF reservedColor1 = 0x00424242;
    COLORREF textHoverColor = 0x00000000;
    COLORREF reservedColor2 = 0x00A9A9A9;
    QString fontName = QStringLiteral("Arial");
    // Points; -1 is automatic (no size rule). Varies per breakpoint.
    int fontSize = -1;
    // 0 left, 1 center, 2 right, 3 none.
    int alignment = 2;
    // 0 normal, 1 italic, 2 bold, 3 bold italic.
    int fontStyle = 0;
    QString triggerText = QStringLiteral("=");
    int duration = 500;
    int easing = 5;
    int iconSize = 32;
    int extraOffset = 0;
    QString endScale = QStringLiteral("1.0");
    // 0 circle, 1 square.
    int shape = 0;
    COLORREF iconColor = 0x00FFFFFF;
    COLORREF backgroundColor = 0x00424242;
    COLORREF iconHoverColor = 0x00FFFFFF;
    COLORREF backgroundHoverColor = 0x00424242;
    int startAngle = 200;
    QString startScale = QStringLiteral("0.5");

    friend bool operator==(const CMenuStyle&, const CMenuStyle&) = default;
};

// The settings of one menu object: what the generators read, the archive
// stores and the property sheet edits. A plain value; the operations over it
// live in the folder of their concern (archive layout and breakpoints here in
// model/, easing in output/, links and publishing in site/). The site
// structure the host hands in is not part of it: the extension object keeps
// that beside the settings.
struct CMenuSettings
{
    // Bounds on the page as last given by the host; not stored.
    RECT rect;
    int id = 0;
    CMenuItemArray menuItems;
    // "extension|folder" entries from the host's publishing layout; not stored.
    QStringList publishFolders;
    CMenuStyle style;
    // Kept for the file format; nothing reads them.
    int reservedFlag1 = 1;
    int reservedFlag2 = 1;
    int reservedValue2 = 0;
    // The breakpoint whose font size style.fontSize holds; not stored.
    int currentBreakpoint = -1;
    // Font size per breakpoint: "%d" of the breakpoint to "size[|more]".
    QMap<QString, QString> breakpointData;

    friend bool operator==(const CMenuSettings&, const CMenuSettings&) = default;
};

// Gives id, the style and the reserved fields their defaults, appends the
// five default items and records the font size for currentBreakpoint. Leaves
// rect, publishFolders and currentBreakpoint alone.
void SetDefaults(CMenuSettings& settings);

// The settings of a new menu object: the defaults at breakpoint -1.
CMenuSettings NewMenuSettings();
