// Placeholder definitions until the site parser and publishing land.
#include "module/TessalyExtension.h"

void CTessalyExtension::SetSiteStructure(const char16_t* text)
{
    siteStructure.Parse(QString::fromUtf16(text));
}

int CTessalyExtension::CopyFiles(const char16_t*, const char16_t*) { return 1; }
