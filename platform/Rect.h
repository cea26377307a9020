#pragma once

#include <cstdint>

// Bounds as the host hands them over: left, top, right, bottom in that order.
struct RECT
{
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    friend bool operator==(const RECT&, const RECT&) = default;
};
