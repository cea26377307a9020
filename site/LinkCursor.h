#pragma once

#include <cstdint>
#include <vector>

struct CMenuItem;
class CMenuItemArray;

// Finds the item with a link number, numbered in pre-order over all levels
// as GetMenuItem numbers them, and keeps its place: a host that reads every
// link in turn pays one step per link instead of a walk from the first item
// each time. It trusts that place only while the array it walked reports
// the revision it had then, so a change of shape made through that array
// (or through any item reached from it) sends it back to the start. Changing
// the fields of the item it returned keeps the place.
class CLinkCursor
{
public:
    // The item numbered `index` in `items`, or null when there is none.
    CMenuItem* Find(CMenuItemArray& items, int index);

private:
    // Moves to the next item in pre-order; false after the last one.
    bool Advance();
    void Restart(const CMenuItemArray* items);

    struct Level
    {
        const CMenuItemArray* array;
        int position;
    };
    std::vector<Level> path; // from the top-level array down to the current item
    const CMenuItemArray* root = nullptr;
    std::uint64_t revision = 0;
    int current = -1; // number of the current item; -1 before the first
};
