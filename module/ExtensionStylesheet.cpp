#include "module/TessalyExtension.h"
#include "output/BreakpointStylesheet.h"
#include "output/MenuStylesheet.h"

QString CTessalyExtension::GetCSS()
{
    return CMenuStylesheet::Generate(*this);
}

// The host's numbering of breakpoints arrives in the third argument; the
// others carry nothing this object uses.
QString CTessalyExtension::GetBreakPointCSS(int, int, int breakpoint, int)
{
    return CBreakpointStylesheet::Generate(*this, breakpoint);
}
