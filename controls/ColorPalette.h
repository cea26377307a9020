#pragma once

#include "platform/ColorRef.h"

#include <QColor>
#include <QString>

#include <array>

// The popup's palette: the CSS named colors in grid order (14 per row). Fuchsia and
// Aqua are nudged off Magenta and Cyan so that every cell has its own value and a
// stored color finds exactly one cell.
struct NamedColor
{
    COLORREF color;
    const char16_t* name;

    QString Name() const { return QString::fromUtf16(name); }
};

inline constexpr int namedColorCount = 140;
extern const std::array<NamedColor, namedColorCount> namedColors;

inline QColor ToQColor(COLORREF color)
{
    return QColor(int(GetRValue(color)), int(GetGValue(color)), int(GetBValue(color)));
}

inline COLORREF ToColorRef(const QColor& color)
{
    const QColor rgb = color.toRgb();
    return RGB(unsigned(rgb.red()), unsigned(rgb.green()), unsigned(rgb.blue()));
}
