#include "model/MenuItemArray.h"

#include "model/MenuItem.h"
#include "platform/Archive.h"

#include <atomic>

namespace {
std::atomic<std::uint64_t> structureGeneration{0};

void StructureChanged()
{
    structureGeneration.fetch_add(1, std::memory_order_relaxed);
}

// Smallest encoded item: five 8-bit empty strings, the color and an empty count.
constexpr std::uint64_t minItemBytes = 5 * 1 + 4 + 2;
} // namespace

CMenuItemArray::CMenuItemArray() = default;
CMenuItemArray::CMenuItemArray(const CMenuItemArray& other) = default;
// Moving empties the source, which is a change to it.
CMenuItemArray::CMenuItemArray(CMenuItemArray&& other) noexcept : items(std::move(other.items))
{
    StructureChanged();
}

CMenuItemArray& CMenuItemArray::operator=(CMenuItemArray&& other) noexcept
{
    items = std::move(other.items);
    StructureChanged();
    return *this;
}

CMenuItemArray::~CMenuItemArray() = default;

std::uint64_t CMenuItemArray::StructureGeneration()
{
    return structureGeneration.load(std::memory_order_relaxed);
}

CMenuItemArray& CMenuItemArray::operator=(const CMenuItemArray& other)
{
    if (this == &other)
        return *this;
    SetSize(other.GetSize());
    for (int i = 0; i < other.GetSize(); ++i)
        (*this)[i] = other[i];
    return *this;
}

void CMenuItemArray::SetSize(int count)
{
    items.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
    StructureChanged();
}

int CMenuItemArray::Add(const CMenuItem& item)
{
    items.push_back(item);
    StructureChanged();
    return GetSize() - 1;
}

bool operator==(const CMenuItemArray& a, const CMenuItemArray& b)
{
    return a.items == b.items;
}

void CMenuItemArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<std::uint32_t>(items.size()));
        for (CMenuItem& item : items)
            item.Serialize(ar);
        return;
    }
    StructureChanged(); // loading replaces the items, whatever their number
    const std::uint32_t count = ar.ReadRecordCount(minItemBytes, "menu items");
    if (ar.BytesRemaining() >= 0) {
        // As the format's readers always did: the array takes the count
        // first, then each item is loaded in turn. The items not read yet
        // keep their bytes from the counts inside the ones before them, so
        // the arrays sized on all levels together never hold more items than
        // the data can.
        SetSize(static_cast<int>(count));
        CArchive::PendingRecords pending(ar, count, minItemBytes);
        for (CMenuItem& item : items) {
            pending.Next();
            item.Serialize(ar);
        }
        return;
    }
    // Unknown length: grow as items arrive rather than trusting the count.
    items.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
        items.emplace_back();
        items.back().Serialize(ar);
    }
}
