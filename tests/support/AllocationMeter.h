#pragma once

#include <cstddef>

// Measures the heap that operator new hands out while a meter is alive: the
// highest number of bytes live at once above the level when it started.
// Linking AllocationMeter.cpp into a test program replaces the global
// operator new and delete of that program.
class CAllocationMeter
{
public:
    CAllocationMeter();
    CAllocationMeter(const CAllocationMeter&) = delete;
    CAllocationMeter& operator=(const CAllocationMeter&) = delete;

    std::size_t PeakBytes() const;

private:
    long long start;
};
