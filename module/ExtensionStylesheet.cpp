// Placeholder definitions until the stylesheet generators land.
#include "module/TessalyExtension.h"

QString CTessalyExtension::GetCSS() { return QString(); }
QString CTessalyExtension::GetBreakPointCSS(int, int, int, int) { return QString(); }
