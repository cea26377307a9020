#include "model/MenuItem.h"

// The copy starts its own count of changes: the revision tells changes of
// one array apart, not arrays from each other.
CMenuItemArray::CMenuItemArray(const CMenuItemArray& other) : items(other.items) {}

// Moving empties the source, which is a change to it.
CMenuItemArray::CMenuItemArray(CMenuItemArray&& other) noexcept : items(std::move(other.items))
{
    other.items.clear();
    other.Touch();
}

CMenuItemArray& CMenuItemArray::operator=(const CMenuItemArray& other)
{
    if (this != &other) {
        items = other.items;
        Touch();
    }
    return *this;
}

CMenuItemArray& CMenuItemArray::operator=(CMenuItemArray&& other) noexcept
{
    if (this != &other) {
        items = std::move(other.items);
        other.items.clear();
        other.Touch();
        Touch();
    }
    return *this;
}

CMenuItemArray::~CMenuItemArray() = default;

void CMenuItemArray::SetSize(int count)
{
    items.resize(std::size_t(count < 0 ? 0 : count));
    Touch();
}

int CMenuItemArray::Add(const CMenuItem& item)
{
    items.push_back(item);
    Touch();
    return GetSize() - 1;
}

int CMenuItemArray::Add(CMenuItem&& item)
{
    items.push_back(std::move(item));
    Touch();
    return GetSize() - 1;
}

bool operator==(const CMenuItemArray& a, const CMenuItemArray& b)
{
    return a.items == b.items;
}
