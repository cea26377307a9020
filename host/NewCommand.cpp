#include "host/Commands.h"
#include "host/HostOutput.h"
#include "host/ModuleLoader.h"
#include "host/ObjectFile.h"

#include <QFile>

#include <sys/stat.h>

namespace {

int RunNew(CModuleLoader& module, const CCommandParser& arguments)
{
    const QStringList files = arguments.Positional();
    if (files.size() != 1)
        return arguments.UsageError(files.isEmpty() ? QStringLiteral("no object file given")
                                                    : QStringLiteral("one object file only"));
    // A menu someone built is never replaced by a new one unasked; a link
    // standing there, even one that leads nowhere, is something there too.
    struct stat existing
    {
    };
    if (!arguments.IsSet(QStringLiteral("force")) &&
        ::lstat(QFile::encodeName(files[0]).constData(), &existing) == 0) {
        PrintError(QStringLiteral("%1: already exists (--force replaces it)").arg(files[0]));
        return 1;
    }
    QString error;
    auto object = OpenObject(module, QString(), &error);
    if (!object || !SaveObjectFile(*object, files[0], &error)) {
        PrintError(error);
        return 1;
    }
    return 0;
}

} // namespace

const CHostCommand& NewCommand()
{
    static const CHostCommand command{
        {QStringLiteral("new"),
         QStringLiteral("new FILE.orv [--force]"),
         QStringLiteral("write a new object's bytes"),
         {
             {QStringLiteral("force"), QString(),
              QStringLiteral("replace FILE.orv when it exists (otherwise it is left alone)")},
         }},
        false,
        RunNew,
    };
    return command;
}
