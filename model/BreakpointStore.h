#pragma once

#include <QStringView>

struct CMenuSettings;

// The font size per breakpoint: breakpointData maps the breakpoint as "%d"
// text to "size[|more fields]"; only the first field is read or written.

// Records style.fontSize for currentBreakpoint, adding or replacing its entry.
void StoreBreakpointData(CMenuSettings& settings);
// Makes `breakpoint` current and takes its stored font size; without an entry
// the size of the breakpoint shown before stays.
void LoadBreakpoint(CMenuSettings& settings, int breakpoint);
// The font size stored for a breakpoint; false when it has no entry.
bool FindBreakpointFontSize(const CMenuSettings& settings, int breakpoint, int& size);

// The text before the first "|", or all of it when there is none.
QStringView FirstField(QStringView text);

// The C run-time's wide atoi: optional leading white space, an optional sign,
// then digits up to the first other character; no digits give 0, values
// beyond the int range give INT_MAX or INT_MIN.
int LeadingInt(QStringView text);
