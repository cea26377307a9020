// Per-breakpoint font size: breakpointData maps "%d" of the breakpoint to
// "size[|more fields]". Only the first field is ever read or written.
#include "module/MenuSettings.h"
#include "output/OutputFormat.h"

namespace {

QString BreakpointKey(int breakpoint)
{
    return QString::number(breakpoint);
}

} // namespace

void CMenuSettings::StoreBreakpointData()
{
    breakpointData.insert(BreakpointKey(currentBreakpoint), QString::number(fontSize));
}

bool CMenuSettings::FindBreakpointFontSize(int breakpoint, int& size) const
{
    const auto it = breakpointData.constFind(BreakpointKey(breakpoint));
    if (it == breakpointData.cend())
        return false;
    size = LeadingInt(FirstField(it.value()));
    return true;
}

void CMenuSettings::LoadBreakpoint(int breakpoint)
{
    currentBreakpoint = breakpoint;
    // Without an entry the size of the breakpoint shown before stays.
    FindBreakpointFontSize(breakpoint, fontSize);
}
