#include "host/Commands.h"
#include "host/HostCommandLine.h"
#include "host/ModuleLoader.h"
#include "host/ObjectFile.h"

int RunNew(CModuleLoader& module, const QStringList& args)
{
    if (args.size() != 1 || args[0].startsWith(u'-')) {
        PrintError(QStringLiteral("usage: tessaly-host new FILE.orv"));
        return 2;
    }
    QString error;
    auto object = OpenObject(module, QString(), &error);
    if (!object || !SaveObjectFile(*object, args[0], &error)) {
        PrintError(error);
        return 1;
    }
    return 0;
}
