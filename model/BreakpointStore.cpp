// Per-breakpoint font size: breakpointData maps "%d" of the breakpoint to
// "size[|more fields]". Only the first field is ever read or written.
#include "model/BreakpointStore.h"

#include "model/MenuSettings.h"

#include <climits>
#include <cstdint>

namespace {

QString BreakpointKey(int breakpoint)
{
    return QString::number(breakpoint);
}

bool IsCrtSpace(QChar c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

} // namespace

void StoreBreakpointData(CMenuSettings& settings)
{
    settings.breakpointData.insert(BreakpointKey(settings.currentBreakpoint),
                                   QString::number(settings.style.fontSize));
}

bool FindBreakpointFontSize(const CMenuSettings& settings, int breakpoint, int& size)
{
    const auto it = settings.breakpointData.constFind(BreakpointKey(breakpoint));
    if (it == settings.breakpointData.cend())
        return false;
    size = LeadingInt(FirstField(it.value()));
    return true;
}

void LoadBreakpoint(CMenuSettings& settings, int breakpoint)
{
    settings.currentBreakpoint = breakpoint;
    // Without an entry the size of the breakpoint shown before stays.
    FindBreakpointFontSize(settings, breakpoint, settings.style.fontSize);
}

QStringView FirstField(QStringView text)
{
    const qsizetype bar = text.indexOf(u'|');
    return bar < 0 ? text : text.left(bar);
}

int LeadingInt(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && IsCrtSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Saturates as the run-time's conversion does, instead of wrapping.
    const std::int64_t limit = negative ? -std::int64_t(INT_MIN) : INT_MAX;
    std::int64_t magnitude = 0;
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        magnitude = magnitude * 10 + (text[i].unicode() - u'0');
        if (magnitude > limit)
            return negative ? INT_MIN : INT_MAX;
    }
    return int(negative ? -magnitude : magnitude);
}
