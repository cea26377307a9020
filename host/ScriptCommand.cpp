#include "host/Commands.h"
#include "host/HostCommandLine.h"
#include "host/ModuleLoader.h"
#include "host/ScriptRunner.h"

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

int RunScript(CModuleLoader& module, const QStringList& args)
{
    bool json = false;
    QString path;
    bool havePath = false;
    for (const QString& a : args) {
        if (a == u"--json") {
            json = true;
        } else if (!havePath && (a == u"-" || !a.startsWith(u'-'))) {
            path = a;
            havePath = true;
        } else {
            PrintError(QStringLiteral("usage: tessaly-host script [--json] [SCRIPT|-]"));
            return 2;
        }
    }

    QFile file;
    QString name;
    if (!havePath || path == u"-") {
        // By descriptor, so that a failing read shows in the file's error.
        if (!file.open(STDIN_FILENO, QIODevice::ReadOnly)) {
            PrintError(QStringLiteral("cannot read the script from standard input"));
            return 1;
        }
        name = QStringLiteral("<stdin>");
    } else {
        if (QFileInfo(path).isDir()) {
            PrintError(QStringLiteral("%1: is a directory").arg(path));
            return 1;
        }
        file.setFileName(path);
        if (!file.open(QIODevice::ReadOnly)) {
            PrintError(QStringLiteral("%1: cannot open: %2").arg(path, file.errorString()));
            return 1;
        }
        name = path;
    }
    CScriptRunner runner(module, json, PrintOutput,
                         [](const QByteArray& line) { PrintError(QString::fromUtf8(line)); });
    return runner.Run(file, name);
}
