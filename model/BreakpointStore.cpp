// Per-breakpoint font size: breakpointData maps "%d" of the breakpoint to
// "size[|more fields]".
#include "module/MenuSettings.h"

namespace {

// The C run-time's wide atoi: leading white space, an optional sign, digits
// up to the first other character; no digits give 0. Overflow wraps as the
// 32-bit accumulation does.
int LeadingInt(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    std::uint32_t value = 0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        value = value * 10u + static_cast<std::uint32_t>(text[i].unicode() - u'0');
        ++i;
    }
    return static_cast<int>(negative ? 0u - value : value);
}

QString BreakpointKey(int breakpoint)
{
    return QString::number(breakpoint);
}

} // namespace

void CMenuSettings::StoreBreakpointData()
{
    breakpointData.insert(BreakpointKey(currentBreakpoint), QString::number(fontSize));
}

void CMenuSettings::LoadBreakpoint(int breakpoint)
{
    currentBreakpoint = breakpoint;
    const auto it = breakpointData.constFind(BreakpointKey(breakpoint));
    if (it == breakpointData.cend())
        return;
    fontSize = LeadingInt(it.value().section(u'|', 0, 0));
}
