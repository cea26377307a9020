#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Where the open menu's rings and captions fall on a screen, worked out from
// the module's stylesheet (GetCSS, placeholders replaced) and markup (GetHtml),
// the only view of the menu the host has. It mirrors what the page
// enhancement measures in the browser, with caption widths estimated from
// the font size, so its lines are warnings, never decisions.

struct CMenuGeometry
{
    // Items whose caption would be outside a screen of this size, 1-based.
    QList<int> offScreen;
    // The scale that would bring every caption inside; 1 when all fit.
    double fitScale = 1;
    // Whether that scale still leaves every ring a band of 24 px; when not,
    // the enhancement shows the items as a scrolling list.
    bool scaleKeepsTargets = true;
    struct LongCaption
    {
        int item = 0;
        QString caption;
        int width = 0; // estimated, CSS px
        int room = 0;  // the ring's chord through the caption line
    };
    QList<LongCaption> longCaptions;
};

// The open menu on a `width` × `height` viewport; empty when the texts are
// not the module's (no rule to read).
CMenuGeometry MeasureMenu(const QString& css, const QString& html, int width, int height);

// publish's line for one menu, naming it by `id` (none when all is well):
// items that would leave a 360 × 640 screen, captions longer than their ring.
// `enhanced` says whether the page enhancement is there to fit and shorten them.
QStringList MenuGeometryWarnings(const QString& css, const QString& html, const QString& id,
                                 bool enhanced);
