#pragma once

#include <QList>
#include <QRgb>
#include <QString>

// How well the menu's captions read against their rings, worked out from the
// texts the module returns (the host knows the object only through them).

// The contrast ratio of two colors as WCAG 2 defines it, 1 to 21.
double ContrastRatio(QRgb first, QRgb second);

struct CCaptionContrast
{
    int item = 0;    // 1-based, in menu order
    QString caption; // the caption as a visitor reads it, markup removed
    QRgb text = 0;
    QRgb ring = 0;
    double ratio = 0;
    QString path; // a sub-item's place instead of `item`: "2.1" is item 2's first
};

// WCAG AA for normal text: a caption below it is hard to read for many visitors.
inline constexpr double minimumCaptionContrast = 4.5;

// Every item whose caption color against its ring color falls below the
// minimum, read from the module's stylesheet (GetCSS) and markup (GetHtml).
QList<CCaptionContrast> LowContrastCaptions(const QString& css, const QString& html);

// The same for the hovered state: the hover caption color against each item's
// hover ring color (the open menu's ":hover" rule of the item). A focused
// caption keeps its resting colors on an enhanced page, so this is the state
// the user's own colors decide.
QList<CCaptionContrast> LowContrastHoverCaptions(const QString& css, const QString& html);

// One line naming the item, both colors and the ratio (rounded down, so a
// ratio just below the minimum never reads as the minimum).
QString CaptionContrastWarning(const CCaptionContrast& contrast);
// The same line for a hovered caption.
QString HoverContrastWarning(const CCaptionContrast& contrast);
