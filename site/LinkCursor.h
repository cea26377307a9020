#pragma once

#include <cstdint>
#include <vector>

class CMenuItem;
class CMenuItemArray;

// Finds the item with a link number, numbered in pre-order over all levels
// as GetMenuItem numbers them, and keeps its place: a host that reads every
// link in turn pays one step per link instead of a walk from the first item
// each time. A change to the shape of any item tree sends it back to the
// start, so it never answers from a stale place.
class CLinkCursor
{
public:
    // The item numbered `index` in `items`, or null when there is none.
    CMenuItem* Find(CMenuItemArray& items, int index);

private:
    // Moves to the next item in pre-order; false after the last one.
    bool Advance();
    void Restart(CMenuItemArray* items);

    struct Level
    {
        CMenuItemArray* array;
        int position;
    };
    std::vector<Level> path; // from the top-level array down to the current item
    CMenuItemArray* root = nullptr;
    std::uint64_t generation = 0;
    int current = -1; // number of the current item; -1 before the first
};
