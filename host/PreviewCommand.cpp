// Placeholder until the command lands.
#include "host/Commands.h"

#include <cstdio>

int RunPreview(CModuleLoader&, const QStringList&)
{
    std::fputs("tessaly-host: this command is not available yet\n", stderr);
    return 2;
}
