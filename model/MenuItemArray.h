#pragma once

#include <cstdint>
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

    // Defined with CMenuItem, which must be complete first.
    inline int GetSize() const;
    inline bool IsEmpty() const;
    inline CMenuItem& operator[](int index);
    inline const CMenuItem& operator[](int index) const;

    // Items past `count` go; new ones at the end are default items.
    void SetSize(int count);
    void RemoveAll() { SetSize(0); }
    // Appends a copy; returns its index.
    int Add(const CMenuItem& item);

    inline std::vector<CMenuItem>::iterator begin();
    inline std::vector<CMenuItem>::iterator end();
    inline std::vector<CMenuItem>::const_iterator begin() const;
    inline std::vector<CMenuItem>::const_iterator end() const;

    void Serialize(CArchive& ar);

    // Changes whenever any array of items anywhere gains, loses or reorders
    // items, or is replaced: what remembers a place in a tree of items checks
    // it before trusting that place. Changing an item's fields leaves it.
    static std::uint64_t StructureGeneration();

    friend bool operator==(const CMenuItemArray& a, const CMenuItemArray& b);

private:
    std::vector<CMenuItem> items;
};

// The item class completes the type and defines the inline members above.
#include "model/MenuItem.h"
