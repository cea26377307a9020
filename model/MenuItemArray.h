#pragma once

#include <vector>

class CArchive;
class CMenuItem;

// Growable array of menu items held by value; copies are deep.
class CMenuItemArray
{
public:
    CMenuItemArray();
    CMenuItemArray(const CMenuItemArray& other);
    CMenuItemArray(CMenuItemArray&& other) noexcept;
    CMenuItemArray& operator=(const CMenuItemArray& other);
    CMenuItemArray& operator=(CMenuItemArray&& other) noexcept;
    ~CMenuItemArray();

    int GetSize() const { return static_cast<int>(items.size()); }
    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return items.empty(); }

    CMenuItem& operator[](int index) { return items[static_cast<std::size_t>(index)]; }
    const CMenuItem& operator[](int index) const { return items[static_cast<std::size_t>(index)]; }
    CMenuItem& ElementAt(int index) { return (*this)[index]; }
    const CMenuItem& GetAt(int index) const { return (*this)[index]; }

    // Items past `count` go; new ones at the end are default items.
    void SetSize(int count);
    void RemoveAll() { SetSize(0); }
    // Appends a copy; returns its index.
    int Add(const CMenuItem& item);
    void InsertAt(int index, const CMenuItem& item);
    void RemoveAt(int index);

    std::vector<CMenuItem>::iterator begin() { return items.begin(); }
    std::vector<CMenuItem>::iterator end() { return items.end(); }
    std::vector<CMenuItem>::const_iterator begin() const { return items.begin(); }
    std::vector<CMenuItem>::const_iterator end() const { return items.end(); }

    void Serialize(CArchive& ar);

    friend bool operator==(const CMenuItemArray& a, const CMenuItemArray& b);

private:
    std::vector<CMenuItem> items;
};
