// Placeholder definitions until the web output generators land.
#include "module/TessalyExtension.h"

// The returned QString is empty, so a caller that appends it adds nothing.
QString CTessalyExtension::GetCSS() { return QString(); }
QString CTessalyExtension::GetBreakPointCSS(int, int, int, int) { return QString(); }
QString CTessalyExtension::GetHtml(const char16_t*) { return QString(); }
QString CTessalyExtension::GetHeaderHtml() { return QString(); }
QString CTessalyExtension::GetDocumentReadyScript() { return QString(); }
// The list is left untouched, not cleared, so entries already in it survive.
void CTessalyExtension::IncludeResource(QStringList&) {}
void CTessalyExtension::IncludeFonts(QStringList&) {}
