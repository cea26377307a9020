// tessaly-host import: an object file built from the menu's JSON form.
#include "host/Commands.h"
#include "host/HostOutput.h"
#include "host/ModuleLoader.h"
#include "host/ObjectFile.h"
#include "module/TessalyExtension.h"
#include "platform/ObjectBytes.h"

#include <QFileInfo>

namespace {

int RunImport(CModuleLoader& module, const CCommandParser& arguments)
{
    const QStringList files = arguments.Positional();
    if (files.size() != 2)
        return arguments.UsageError(files.size() < 2
                                        ? QStringLiteral("a JSON menu and an object file needed")
                                        : QStringLiteral("one JSON menu and one object file only"));
    const QString& jsonFile = files[0];
    const QString& objectFile = files[1];
    // A symbolic link counts as there too, even when it dangles.
    const QFileInfo target(objectFile);
    if ((target.exists() || target.isSymLink()) && !arguments.IsSet(QStringLiteral("force"))) {
        PrintError(QStringLiteral("%1: already exists (--force replaces it)").arg(objectFile));
        return 1;
    }

    QString error;
    QByteArray bytes;
    if (!ReadJsonMenuFile(jsonFile, bytes, &error)) {
        PrintError(error);
        return 1;
    }
    // The module loads the object before it is stored: the file holds what
    // the module writes, exactly as after `new` and `edit`.
    auto object = module.Create();
    if (!object) {
        PrintError(QStringLiteral("the module could not create an object"));
        return 1;
    }
    try {
        if (LoadFromBytes(bytes, *object) != 0) {
            PrintError(
                QStringLiteral("%1: the module did not read the whole object").arg(jsonFile));
            return 1;
        }
    } catch (const CArchiveException& e) {
        PrintError(QStringLiteral("%1: %2").arg(jsonFile, e.Message()));
        return 1;
    }
    if (!SaveObjectFile(*object, objectFile, &error)) {
        PrintError(error);
        return 1;
    }
    return 0;
}

} // namespace

const CHostCommand& ImportCommand()
{
    static const CHostCommand command{
        {QStringLiteral("import"),
         QStringLiteral("import MENU.json FILE.orv [--force]"),
         QStringLiteral("build the object file from a JSON menu"),
         {
             {QStringLiteral("force"), QString(),
              QStringLiteral("replace FILE.orv when it exists")},
         }},
        false,
        RunImport,
    };
    return command;
}
