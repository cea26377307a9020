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
    // What a new user does next, with the file as it was named.
    const QString file = ShellWord(files[0]);
    PrintOutput(
        (PrintableText(
             QStringLiteral("%1: a new menu with the default items and style").arg(files[0])) +
         u'\n' + PrintableText(QStringLiteral("  edit it:    tessaly-host edit %1").arg(file)) +
         u'\n' +
         PrintableText(
             QStringLiteral("  publish it: tessaly-host publish %1 --site-dir SITE --out OUT")
                 .arg(file)) +
         u'\n')
            .toUtf8());
    return 0;
}

} // namespace

const CHostCommand& NewCommand()
{
    static const CHostCommand command{
        {QStringLiteral("new"),
         QStringLiteral("new FILE.orv [--force]"),
         QStringLiteral("write a new menu, with the default items and style"),
         {
             {QStringLiteral("force"), QString(),
              QStringLiteral("replace FILE.orv when it exists (otherwise it is left alone)")},
         }},
        false,
        RunNew,
    };
    return command;
}
