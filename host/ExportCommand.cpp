// tessaly-host export: the object as the menu's readable JSON form, to keep
// in git beside a site or to edit in any text editor.
#include "host/Commands.h"
#include "host/HostOutput.h"
#include "host/ModuleLoader.h"
#include "host/ObjectFile.h"
#include "model/MenuJsonForm.h"
#include "module/TessalyExtension.h"
#include "platform/ObjectBytes.h"
#include "platform/SafeFiles.h"

namespace {

// Builds the whole text before anything is written, so an object that cannot be opened or stored
// leaves no partial output. Wrong arguments give status 2, later failures status 1.
int RunExport(CModuleLoader& module, const CCommandParser& arguments)
{
    const QStringList files = arguments.Positional();
    if (files.size() != 1)
        return arguments.UsageError(files.isEmpty() ? QStringLiteral("no object file given")
                                                    : QStringLiteral("one object file only"));
    const QString output = arguments.Value(QStringLiteral("output"));
    // An empty name given with --output= would otherwise look like no option at all further down,
    // and the JSON would go to standard output instead of a file.
    if (arguments.IsSet(QStringLiteral("output")) && output.isEmpty())
        return arguments.ValueError(QStringLiteral("--output needs a file name"));

    // Through the module, so that the text holds what the module loads.
    QString error;
    auto object = OpenObject(module, files[0], &error);
    if (!object) {
        PrintError(error);
        return 1;
    }
    QByteArray text;
    try {
        const CMenuJsonOptions options{arguments.IsSet(QStringLiteral("short")),
                                       MenuJsonSchemaUrl()};
        // Storing can throw CArchiveException, which is caught here to name the file in the
        // message.
        text = MenuJsonFromObjectBytes(StoreToBytes(*object), options);
    } catch (const CArchiveException& e) {
        PrintError(QStringLiteral("%1: %2").arg(files[0], e.Message()));
        return 1;
    }
    if (output.isEmpty()) {
        PrintOutput(text);
        return 0;
    }
    // Problems go through PrintError, not PrintOutput, so they do not mix with JSON sent to
    // standard output.
    if (!WriteFileWhole(output, text, &error)) {
        PrintError(error);
        return 1;
    }
    return 0;
}

} // namespace

const CHostCommand& ExportCommand()
{
    // Static, because callers get a reference and CCommandParser keeps one to the syntax inside.
    // The values follow the member order of CHostCommand: syntax, showsWindows, run.
    static const CHostCommand command{
        {QStringLiteral("export"),
         QStringLiteral("export FILE.orv [--output MENU.json] [--short]"),
         QStringLiteral("write the object as readable JSON (to standard output by default)"),
         {
             {QStringLiteral("output"), QStringLiteral("MENU.json"),
              QStringLiteral("the file to write, whole or not at all")},
             {QStringLiteral("short"), QString(),
              QStringLiteral("leave out the settings a new menu has (import puts them back)")},
         }},
        false,
        RunExport,
    };
    return command;
}
