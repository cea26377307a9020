/*
 * Holds the nested records of a clipboard record and archives them as a count followed by the
 * elements. Serialize and the record's own Serialize call each other, one level deeper each time,
 * until an array is empty. The special members are defaulted here, where the element type is
 * complete.
 */
#include "editor/MenuBarItemArray.h"

#include "editor/MenuBarItem.h"
#include "platform/Archive.h"

namespace {
// Smallest encoded record: five 8-bit empty strings and an empty count.
constexpr std::uint64_t minRecordBytes = 5 * 1 + 2;
} // namespace

CMenuBarItemArray::CMenuBarItemArray() = default;
CMenuBarItemArray::CMenuBarItemArray(const CMenuBarItemArray& other) = default;
CMenuBarItemArray::CMenuBarItemArray(CMenuBarItemArray&& other) noexcept = default;
CMenuBarItemArray& CMenuBarItemArray::operator=(CMenuBarItemArray&& other) noexcept = default;
CMenuBarItemArray::~CMenuBarItemArray() = default;

CMenuBarItemArray& CMenuBarItemArray::operator=(const CMenuBarItemArray& other)
{
    if (this != &other)
        items = other.items;
    return *this;
}

void CMenuBarItemArray::SetSize(int count)
{
    // A negative count empties the array; growing appends default records.
    items.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
}

int CMenuBarItemArray::Add(const CMenuBarItem& item)
{
    items.push_back(item);
    return GetSize() - 1;
}

bool operator==(const CMenuBarItemArray& a, const CMenuBarItemArray& b)
{
    return a.items == b.items;
}

void CMenuBarItemArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<std::uint32_t>(items.size()));
        for (CMenuBarItem& item : items)
            item.Serialize(ar);
        return;
    }
    const std::uint32_t count = ar.ReadRecordCount(minRecordBytes, "menu records");
    // Cleared only after the count was read, so an exception from that read leaves the old
    // elements in place.
    items.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        items.emplace_back();
        items.back().Serialize(ar);
    }
}
