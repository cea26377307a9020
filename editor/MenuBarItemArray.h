#pragma once

#include <vector>

class CArchive;
class CMenuBarItem;

// Growable array of clipboard records held by value; copies are deep.
class CMenuBarItemArray
{
public:
    CMenuBarItemArray();
    CMenuBarItemArray(const CMenuBarItemArray& other);
    CMenuBarItemArray(CMenuBarItemArray&& other) noexcept;
    CMenuBarItemArray& operator=(const CMenuBarItemArray& other);
    CMenuBarItemArray& operator=(CMenuBarItemArray&& other) noexcept;
    ~CMenuBarItemArray();

    // Defined with CMenuBarItem, which must be complete first.
    inline int GetSize() const;
    inline bool IsEmpty() const;
    inline CMenuBarItem& operator[](int index);
    inline const CMenuBarItem& operator[](int index) const;

    void SetSize(int count);
    void RemoveAll() { SetSize(0); }
    int Add(const CMenuBarItem& item);

    inline std::vector<CMenuBarItem>::const_iterator begin() const;
    inline std::vector<CMenuBarItem>::const_iterator end() const;

    // The element count, then each element.
    void Serialize(CArchive& ar);

    friend bool operator==(const CMenuBarItemArray& a, const CMenuBarItemArray& b);

private:
    std::vector<CMenuBarItem> items;
};

// The record class completes the type and defines the inline members above.
#include "editor/MenuBarItem.h"
