// Placeholder definitions until the markup generators land.
#include "module/TessalyExtension.h"

QString CTessalyExtension::GetHtml(const char16_t*) { return QString(); }
QString CTessalyExtension::GetHeaderHtml() { return QString(); }
QString CTessalyExtension::GetDocumentReadyScript() { return QString(); }
void CTessalyExtension::IncludeResource(QStringList&) {}
void CTessalyExtension::IncludeFonts(QStringList&) {}
