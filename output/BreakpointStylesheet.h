#pragma once

#include <QString>

struct CMenuSettings;

// The stylesheet addition for one responsive breakpoint: the item font size
// stored for it, or nothing when that size is automatic.
class CBreakpointStylesheet
{
public:
    static QString Generate(const CMenuSettings& settings, int breakpoint);
};
