// Placeholder definitions until the link exchange lands.
#include "module/TessalyExtension.h"

int CTessalyExtension::GetURLCount() { return 0; }
QString CTessalyExtension::GetURL(int) { return QString(); }
void CTessalyExtension::SetURL(int, const char16_t*) {}
