#include "output/MenuMeasures.h"

#include "model/MenuSettings.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace {

// C++20 conversions to int are modular, so these wrap instead of overflowing.
int Wrap(std::int64_t value)
{
    return static_cast<int>(static_cast<std::int32_t>(value));
}

} // namespace

int EdgeOffset(int itemCount, int r)
{
    const double factor = (double(itemCount) + 1.0) - double(2.2f);
    const float product = float(factor * double(r));
    const float whole = std::trunc(product);
    // Only reachable with bounds far beyond any page; saturate rather than
    // convert an out-of-range float.
    if (whole >= 2147483648.0f)
        return INT_MAX;
    if (whole < -2147483648.0f)
        return INT_MIN;
    return int(whole);
}

CMenuMeasures::CMenuMeasures(const CMenuSettings& settings)
{
    const RECT& rc = settings.rect;
    width = Wrap(std::int64_t(rc.right) - rc.left);
    height = Wrap(std::int64_t(rc.bottom) - rc.top);
    side = width >= height ? height : width;
    r = side / 2;
    itemCount = settings.menuItems.GetSize();
    R = Wrap(std::int64_t(r) * (std::int64_t(itemCount) + 1));
    t = EdgeOffset(itemCount, r);
    X = Wrap(std::int64_t(t) - settings.style.extraOffset);
    if (itemCount >= 1)
        step = settings.style.duration / (itemCount + 1);
    d = settings.style.iconSize / 5;
    s = Wrap(2 * std::int64_t(d));
    m = Wrap((2 * std::int64_t(r) - settings.style.iconSize) / 2);
    half = r / 2;
    // The line height is r × 0.8: no 32-bit product to wrap.
    lineHeight = int(4 * std::int64_t(r) / 5);
    paddingTop = r / 5;
}
