#pragma once

#include "model/MenuItemArray.h"
#include "platform/ColorRef.h"

#include <QString>

class CArchive;

// One circle of the menu: caption, link and color, with nested sub-items.
class CMenuItem
{
public:
    CMenuItem() = default;
    CMenuItem(const CMenuItem& other) = default;
    CMenuItem(CMenuItem&& other) noexcept = default;
    CMenuItem& operator=(const CMenuItem& other);
    CMenuItem& operator=(CMenuItem&& other) noexcept = default;
    ~CMenuItem() = default;

    void Serialize(CArchive& ar);

    friend bool operator==(const CMenuItem& a, const CMenuItem& b);

    QString text;
    QString url;
    QString target;
    QString reservedText;
    QString title;
    COLORREF color = 0x000000FF;
    CMenuItemArray subItems;
};
