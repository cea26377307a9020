#pragma once

#include "platform/ColorRef.h"

#include <QString>

#include <cstdint>
#include <vector>

struct CMenuItem;

// The items of one level in display order, held by value; copies are deep.
// Besides the items it keeps a revision for what remembers a place in the
// tree (the link cursor): it changes on every change of shape made through
// this array, and on every non-const access, since an item reached that way
// may have its sub-items changed. Reading through a const array keeps it.
class CMenuItemArray
{
public:
    CMenuItemArray() = default;
    CMenuItemArray(const CMenuItemArray& other);
    CMenuItemArray(CMenuItemArray&& other) noexcept;
    CMenuItemArray& operator=(const CMenuItemArray& other);
    CMenuItemArray& operator=(CMenuItemArray&& other) noexcept;
    ~CMenuItemArray();

    // Defined below, where the item type is complete.
    inline int GetSize() const;
    inline bool IsEmpty() const;
    inline CMenuItem& operator[](int index);
    inline const CMenuItem& operator[](int index) const;

    // Items past `count` go; new ones at the end are default items.
    void SetSize(int count);
    void RemoveAll() { SetSize(0); }
    // Appends a copy; returns its index.
    int Add(const CMenuItem& item);
    int Add(CMenuItem&& item);

    inline std::vector<CMenuItem>::iterator begin();
    inline std::vector<CMenuItem>::iterator end();
    inline std::vector<CMenuItem>::const_iterator begin() const;
    inline std::vector<CMenuItem>::const_iterator end() const;

    std::uint64_t Revision() const { return revision; }

    friend bool operator==(const CMenuItemArray& a, const CMenuItemArray& b);

private:
    void Touch() { ++revision; }

    std::vector<CMenuItem> items;
    std::uint64_t revision = 0;
};

// One circle of the menu: caption, link and color, with nested sub-items.
// A plain value; its archive and JSON forms are free functions beside it
// (model/MenuItemArchive.h, model/MenuItemJson.h), and the menu clipboard
// carries it without its color.
struct CMenuItem
{
    QString text;
    QString url;
    QString target;
    // Kept for the file format; nothing sets or reads it.
    QString reservedText;
    // A copy of the caption that the item editor keeps; no output reads it.
    QString title;
    COLORREF color = 0x000000FF;
    CMenuItemArray subItems;

    friend bool operator==(const CMenuItem&, const CMenuItem&) = default;
};

int CMenuItemArray::GetSize() const
{
    return int(items.size());
}
bool CMenuItemArray::IsEmpty() const
{
    return items.empty();
}
CMenuItem& CMenuItemArray::operator[](int index)
{
    Touch();
    return items[std::size_t(index)];
}
const CMenuItem& CMenuItemArray::operator[](int index) const
{
    return items[std::size_t(index)];
}
std::vector<CMenuItem>::iterator CMenuItemArray::begin()
{
    Touch();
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
