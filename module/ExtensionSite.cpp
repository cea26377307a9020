// The site operations: the host's site description and the copying of linked
// files at publishing. The work is done in site/.
#include "module/TessalyExtension.h"

void CTessalyExtension::SetSiteStructure(const char16_t* text)
{
    siteStructure.Parse(text ? QString::fromUtf16(text) : QString());
}

int CTessalyExtension::CopyFiles(const char16_t* folder, const char16_t*)
{
    const QString publishFolder = folder ? QString::fromUtf16(folder) : QString();
    for (const CMenuItem& item : menuItems)
        CopyLinkedFiles(publishFolder, item);
    return 1;
}
