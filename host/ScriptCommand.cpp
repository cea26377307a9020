/*
 * Opens the script, from a named file or standard input, and hands the stream to a CScriptRunner,
 * whose result becomes the exit status. Results and error lines leave through the two callbacks
 * the runner is given.
 */
#include "host/Commands.h"
#include "host/HostOutput.h"
#include "host/ModuleLoader.h"
#include "host/ScriptRunner.h"
#include "platform/SafeFiles.h"

#include <QFile>

#include <unistd.h>

namespace {

int RunScript(CModuleLoader& module, const CCommandParser& arguments)
{
    const QStringList words = arguments.Positional();
    if (words.size() > 1)
        return arguments.UsageError(QStringLiteral("one script only"));
    // No argument means the same as "-": standard input.
    const QString path = words.value(0, QStringLiteral("-"));

    QFile file;
    QString name;
    if (path == u"-") {
        // By descriptor, so that a failing read shows in the file's error.
        if (!file.open(STDIN_FILENO, QIODevice::ReadOnly)) {
            PrintError(QStringLiteral("cannot read the script from standard input"));
            return 1;
        }
        name = QStringLiteral("<stdin>");
    } else {
        QString error;
        if (!OpenStreamFile(file, path, &error)) {
            PrintError(error);
            return 1;
        }
        name = path;
    }
    // The runner delivers error lines as UTF-8 bytes, while PrintError takes a QString, hence the
    // conversion.
    CScriptRunner runner(module, arguments.IsSet(QStringLiteral("json")), PrintOutput,
                         [](const QByteArray& line) { PrintError(QString::fromUtf8(line)); });
    return runner.Run(file, name);
}

} // namespace

const CHostCommand& ScriptCommand()
{
    static const CHostCommand command{
        {QStringLiteral("script"),
         QStringLiteral("script [--json] [SCRIPT|-]"),
         QStringLiteral("run interface calls, one per line, from SCRIPT or standard input"),
         {
             {QStringLiteral("json"), QString(),
              QStringLiteral("print each result as one JSON object a line")},
         }},
        false,
        RunScript,
    };
    return command;
}
