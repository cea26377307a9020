/*
 * Turns a stored easing index into the timing function text that goes into a CSS transition, by
 * direct lookup in a fixed table.
 */
#include "output/Easing.h"

#include <iterator>

QString GetEasing(int easing)
{
    // Index order is the order of the Style page's easing list.
    static const char16_t* const timingFunctions[] = {
        u"linear",
        u"ease",
        u"ease-in",
        u"ease-out",
        u"ease-in-out",
        u"cubic-bezier(0.680, -0.550, 0.265, 1.550)",
        u"cubic-bezier(0.3, 1.4, 0.5, 0.9)",
        u"cubic-bezier(0, 0, 0.2, 1)",
        u"cubic-bezier(0.17, 0.67, 0.05, 1.29)",
        u"cubic-bezier(0.2, 1, 0.3, 1)",
        u"cubic-bezier(0.22, 0.61, 0.36, 1)",
        u"cubic-bezier(0.4, 0, 0.2, 1)",
        u"cubic-bezier(0.44, 0.05, 0.55, 0.95)",
        u"cubic-bezier(1, 0.01, 0, 1)",
        u"cubic-bezier(1, 0.68, 0.16, 0.9)",
    };
    // The bound comes from the table itself, so adding a row widens the range. With 15 rows, 14 is
    // accepted, while -1 and 15 give an empty string.
    if (easing < 0 || easing >= int(std::size(timingFunctions)))
        return QString();
    return QString::fromUtf16(timingFunctions[easing]);
}
