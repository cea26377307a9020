#pragma once

#include "editor/MenuBarItemArray.h"

#include <QString>

class CArchive;

// One record of the menu clipboard payload: the five texts of a menu item and
// nested records. It carries no color.
class CMenuBarItem
{
public:
    CMenuBarItem() = default;
    CMenuBarItem(const CMenuBarItem& other) = default;
    CMenuBarItem(CMenuBarItem&& other) noexcept = default;
    CMenuBarItem& operator=(const CMenuBarItem& other);
    CMenuBarItem& operator=(CMenuBarItem&& other) noexcept = default;
    ~CMenuBarItem() = default;

    void Serialize(CArchive& ar);

    friend bool operator==(const CMenuBarItem& a, const CMenuBarItem& b);

    QString text;
    QString url;
    QString target;
    QString reservedText;
    QString title;
    CMenuBarItemArray subItems;
};

// CMenuBarItemArray's element access, now that the element type is complete.
int CMenuBarItemArray::GetSize() const
{
    return static_cast<int>(items.size());
}
bool CMenuBarItemArray::IsEmpty() const
{
    return items.empty();
}
CMenuBarItem& CMenuBarItemArray::operator[](int index)
{
    return items[static_cast<std::size_t>(index)];
}
const CMenuBarItem& CMenuBarItemArray::operator[](int index) const
{
    return items[static_cast<std::size_t>(index)];
}
std::vector<CMenuBarItem>::const_iterator CMenuBarItemArray::begin() const
{
    return items.begin();
}
std::vector<CMenuBarItem>::const_iterator CMenuBarItemArray::end() const
{
    return items.end();
}

// The five texts a record shares with a menu item, either way.
template<class From, class To> void CopyMenuTexts(const From& from, To& to)
{
    to.text = from.text;
    to.url = from.url;
    to.target = from.target;
    to.reservedText = from.reservedText;
    to.title = from.title;
}
