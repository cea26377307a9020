#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

// Converts dialog-template units to pixels. A horizontal unit is a quarter of
// the template font's average character width, a vertical unit an eighth of
// its height, so a dialog keeps its proportions whatever font it gets.
class CDialogUnits
{
public:
    explicit CDialogUnits(const QFont& font);
    CDialogUnits(int baseX, int baseY);

    // The font a template names. The Windows logical dialog faces have no
    // meaning here, so they stand for the desktop's own UI face.
    static QFont TemplateFont(const QString& face, int pointSize);

    int BaseX() const { return baseX; }
    int BaseY() const { return baseY; }

    int X(int units) const;
    int Y(int units) const;
    // Edges are converted one by one, so neighbouring controls stay flush.
    QRect MapRect(const QRect& units) const;
    QSize MapSize(const QSize& units) const;

private:
    int baseX;
    int baseY;
};
