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

// CMenuItemArray's element access, now that the element type is complete.
int CMenuItemArray::GetSize() const
{
    return static_cast<int>(items.size());
}
bool CMenuItemArray::IsEmpty() const
{
    return items.empty();
}
CMenuItem& CMenuItemArray::operator[](int index)
{
    return items[static_cast<std::size_t>(index)];
}
const CMenuItem& CMenuItemArray::operator[](int index) const
{
    return items[static_cast<std::size_t>(index)];
}
std::vector<CMenuItem>::iterator CMenuItemArray::begin()
{
    return items.begin();
}
std::vector<CMenuItem>::iterator CMenuItemArray::end()
{
    return items.end();
}
std::vector<CMenuItem>::const_iterator CMenuItemArray::begin() const
{
    return items.begin();
}
std::vector<CMenuItem>::const_iterator CMenuItemArray::end() const
{
    return items.end();
}
