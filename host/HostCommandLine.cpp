#include "host/HostCommandLine.h"

#include "host/Commands.h"
#include "host/ModuleLoader.h"

#include <cstdio>

namespace {

constexpr auto usageText = R"(Usage: tessaly-host [--module PATH] COMMAND ARGUMENTS

Commands:
  new FILE.orv                    write a new object's bytes
  edit FILE.orv                   open the property sheet; OK saves the file
  publish [FILE.orv] --out DIR    write DIR/index.html with the menu
          [--rect L,T,R,B] [--site FILE]
          [--publish-folders E|F,...] [--breakpoints N:WIDTH,...]
          [--id ID] [--drive-root DIR] [--jquery FILE]
          [--plain] [--menu-label TEXT]
  preview FILE.orv --png OUT.png [--rect L,T,R,B]
  script [--json] [SCRIPT|-]      run interface calls, one per line

Options:
  --module PATH   the module to load (default: the one beside this program)
  --help          show this text
)";

struct Command
{
    const char16_t* name;
    int (*run)(CModuleLoader&, const QStringList&);
};

constexpr Command commands[] = {
    {u"new", RunNew},         {u"edit", RunEdit},     {u"publish", RunPublish},
    {u"preview", RunPreview}, {u"script", RunScript},
};

int UsageError(const QString& message)
{
    PrintError(message + QStringLiteral(" (see tessaly-host --help)"));
    return 2;
}

} // namespace

void PrintError(const QString& message)
{
    const QByteArray line = "tessaly-host: " + message.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

void PrintOutput(const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

int RunHostCommandLine(const QStringList& arguments)
{
    QString modulePath;
    QString commandName;
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == u"--help" || a == u"-h") {
            PrintOutput(QByteArray(usageText));
            return 0;
        }
        if (a == u"--module") {
            if (i + 1 >= arguments.size())
                return UsageError(QStringLiteral("--module needs a path"));
            modulePath = arguments[++i];
        } else if (a.startsWith(u"--module=")) {
            modulePath = a.mid(9);
        } else if (commandName.isEmpty() && !a.startsWith(u'-')) {
            commandName = a;
        } else {
            rest.append(a);
        }
    }
    if (commandName.isEmpty())
        return UsageError(QStringLiteral("no command given"));

    const Command* command = nullptr;
    for (const Command& c : commands) {
        if (commandName == QString::fromUtf16(c.name))
            command = &c;
    }
    if (!command)
        return UsageError(QStringLiteral("unknown command \"%1\"").arg(commandName));

    if (modulePath.isEmpty())
        modulePath = CModuleLoader::DefaultModulePath();
    CModuleLoader module;
    QString error;
    if (!module.Load(modulePath, &error)) {
        PrintError(error);
        return 1;
    }
    return command->run(module, rest);
}
