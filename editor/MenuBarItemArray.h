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

    int GetSize() const { return static_cast<int>(items.size()); }
    bool IsEmpty() const { return items.empty(); }

    CMenuBarItem& operator[](int index) { return items[static_cast<std::size_t>(index)]; }
    const CMenuBarItem& operator[](int index) const
    {
        return items[static_cast<std::size_t>(index)];
    }

    void SetSize(int count);
    void RemoveAll() { SetSize(0); }
    int Add(const CMenuBarItem& item);

    std::vector<CMenuBarItem>::const_iterator begin() const { return items.begin(); }
    std::vector<CMenuBarItem>::const_iterator end() const { return items.end(); }

    // The element count, then each element.
    void Serialize(CArchive& ar);

    friend bool operator==(const CMenuBarItemArray& a, const CMenuBarItemArray& b);

private:
    std::vector<CMenuBarItem> items;
};
