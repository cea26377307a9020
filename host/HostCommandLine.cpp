/*
 * Parses the program's arguments in two stages and runs the chosen command. The first parser takes
 * the options before the command word and answers help and version at once; the words after it go
 * to the command's own CCommandParser. Only when both accept their input is a Qt application
 * started, then the module loaded, then the command run. Each failure is printed where it is found
 * and becomes a status: 2 for a wrong command line, 1 for a failed step.
 */
#include "host/HostCommandLine.h"

#include "host/Commands.h"
#include "host/HostApplication.h"
#include "host/HostOutput.h"
#include "host/ModuleLoader.h"
#include "platform/ArchiveException.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>

#include <exception>
#include <new>

namespace {

int UsageError(const QString& message)
{
    PrintError(message + QStringLiteral(" (see tessaly-host --help)"));
    return 2;
}

// The command rows come from HostCommands, so a command added there shows up here too. The options
// are a local copy, so rewording help and adding version leaves the commands' own help unchanged.
// Both blocks go in through one arg call, which does not scan inserted text for further % markers.
QString HelpText()
{
    QString commands;
    for (const CHostCommand* command : HostCommands())
        commands += QStringLiteral("  %1\n      %2\n")
                        .arg(command->syntax.synopsis, command->syntax.summary);
    QList<CCommandOption> options = CommonOptions();
    for (CCommandOption& option : options) {
        if (option.name == u"help")
            option.description = QStringLiteral("show this text; after a command, that command's");
    }
    options.append({QStringLiteral("version"), QString(), QStringLiteral("show the version")});
    // The man page is written from this text: its description, examples and
    // exit status are these.
    return QStringLiteral(
               "Usage: tessaly-host [--module PATH] COMMAND ARGUMENTS\n\n"
               "Creates, edits and publishes animated circular menus for web pages. A menu is "
               "kept in a file of its own; publish puts it into one page, or into every page of "
               "a folder. Every command that takes FILE.orv also takes a JSON menu (a name "
               "ending in .json, as export writes it); edit saves it back as JSON.\n\n"
               "Commands:\n%1\n"
               "Options:\n%2\n"
               "Examples:\n"
               "  tessaly-host new menu.orv\n"
               "      a new menu with the default items and style\n"
               "  tessaly-host edit menu.orv --site-dir mysite/\n"
               "      change its items and style in a window; items can link to mysite's pages\n"
               "  tessaly-host publish menu.orv --site-dir mysite/ --out public/\n"
               "      copy mysite into public/ with the menu in every page\n"
               "  tessaly-host export menu.orv --output menu.json\n"
               "      the same menu as text, to keep beside the site and change by hand\n"
               "  tessaly-host publish menu.orv --out preview/\n"
               "      one page with the menu alone: preview/index.html\n\n"
               "Exit status:\n"
               "  0  done\n"
               "  1  failed: a bad file or a failed step, said in one line on stderr\n"
               "  2  a wrong command line\n")
        .arg(commands, OptionRows(options));
}

} // namespace

QList<const CHostCommand*> HostCommands()
{
    // The order here is the order of the help text. RunHostCommandLine looks commands up in this
    // same list, so a command left out can be neither listed nor run from the command line.
    return {&NewCommand(),    &EditCommand(),      &PublishCommand(), &PreviewCommand(),
            &ScriptCommand(), &SiteCommand(),      &UnpublishCommand(), &ExportCommand(),
            &ImportCommand()};
}

// Runs a command whose arguments are already parsed and turns the exceptions caught here into one
// error line and status 1. bad_alloc must be caught before std::exception, its base class, or
// running out of memory would be reported as an unexpected exception.
int RunParsedCommand(const CHostCommand& command, CModuleLoader& module,
                     const CCommandParser& arguments)
{
    // What the module throws is caught by type across the library boundary:
    // the C++ runtime shares the standard exceptions' type information.
    try {
        return command.run(module, arguments);
    } catch (const std::bad_alloc&) {
        PrintError(QStringLiteral("%1: out of memory: the input asks for more than this "
                                  "machine can give")
                       .arg(command.syntax.name));
    } catch (const CArchiveException& e) {
        PrintError(QStringLiteral("%1: %2").arg(command.syntax.name, e.Message()));
    } catch (const std::exception& e) {
        PrintError(QStringLiteral("%1: unexpected exception: %2")
                       .arg(command.syntax.name, QString::fromLocal8Bit(e.what())));
    }
    return 1;
}

// For a caller that already has a loaded module: it parses the words and runs the command, but
// starts no application and loads no module. A status from Parse ends the call before the command
// runs.
int RunCommand(const CHostCommand& command, CModuleLoader& module, const QStringList& args)
{
    CCommandParser arguments(command.syntax);
    if (const std::optional<int> status = arguments.Parse(args))
        return *status;
    return RunParsedCommand(command, module, arguments);
}

int RunHostCommandLine(CHostApplication& application, const QStringList& arguments)
{
    QCommandLineParser parser;
    // Everything from the command word on belongs to the command.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption moduleOption(QStringLiteral("module"), QString(),
                                          QStringLiteral("PATH"));
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption versionOption(QStringLiteral("version"));
    parser.addOptions({moduleOption, helpOption, versionOption});
    // QCommandLineParser skips the first entry as the program name, so one is put in front;
    // arguments must therefore come without it. parse, unlike process, neither prints nor exits,
    // which leaves the messages and the status to this function.
    if (!parser.parse(QStringList{QStringLiteral("tessaly-host")} + arguments)) {
        if (!parser.unknownOptionNames().isEmpty())
            return UsageError(QStringLiteral("unknown option --%1")
                                  .arg(parser.unknownOptionNames().constFirst()));
        // Qt names the option in quotes: a missing value or a flag's value.
        static const QRegularExpression quoted(QStringLiteral("'(--?[^'=]*)"));
        // The capture stops at an equals sign or the closing quote, so a quoted '--help=x' gives
        // --help.
        const QString name = quoted.match(parser.errorText()).captured(1);
        if (name == u"--module")
            return UsageError(QStringLiteral("--module needs a path"));
        return UsageError(QStringLiteral("%1 takes no value").arg(name));
    }
    // Help is tested before version and wins when both are given. Both return before a command
    // word is required, and neither needs an application object or the module.
    if (parser.isSet(helpOption)) {
        PrintOutput(HelpText().toUtf8());
        return 0;
    }
    if (parser.isSet(versionOption)) {
        PrintOutput(QStringLiteral("tessaly-host %1\n")
                        .arg(QCoreApplication::applicationVersion())
                        .toUtf8());
        return 0;
    }

    QStringList words = parser.positionalArguments();
    if (words.isEmpty())
        return UsageError(QStringLiteral("no command given"));
    const QString name = words.takeFirst();
    const CHostCommand* command = nullptr;
    for (const CHostCommand* c : HostCommands()) {
        // The match is exact and case-sensitive: "New" is an unknown command.
        if (c->syntax.name == name)
            command = c;
    }
    if (!command)
        return UsageError(QStringLiteral("unknown command \"%1\"").arg(name));

    // Parsed before any application or module is started, so a wrong command line ends here
    // without needing a display or a module file.
    CCommandParser commandArguments(command->syntax);
    if (const std::optional<int> status = commandArguments.Parse(words))
        return *status;

    QString error;
    // This must come before the module path is worked out, because DefaultModulePath asks Qt for
    // the executable's directory, which needs an application object. Commands without windows get
    // the plain application and so run without a display.
    if (command->showsWindows) {
        if (!CHostApplication::RequireWindows(&error)) {
            PrintError(error);
            return 1;
        }
    } else {
        application.StartPlain();
    }

    // A path given after the command wins over one given before it, and the default comes last:
    // with --module a.so before the command and --module b.so after it, b.so is loaded. An empty
    // value counts as not given.
    QString modulePath = commandArguments.Value(QStringLiteral("module"));
    if (modulePath.isEmpty())
        modulePath = parser.value(moduleOption);
    if (modulePath.isEmpty())
        modulePath = CModuleLoader::DefaultModulePath();
    CModuleLoader module;
    // Load creates a probe object to ask for its interface version, so memory can run out here,
    // before the handlers in RunParsedCommand are in place.
    try {
        if (!module.Load(modulePath, &error)) {
            PrintError(error);
            return 1;
        }
    } catch (const std::bad_alloc&) {
        PrintError(QStringLiteral("module %1: out of memory").arg(modulePath));
        return 1;
    }
    return RunParsedCommand(*command, module, commandArguments);
}
