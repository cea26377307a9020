#pragma once

#include "host/CommandParser.h"

#include <QStringList>

class CModuleLoader;

// One tessaly-host command: its command line and what it runs. `run` gets
// the loaded module and the parsed arguments, returns the exit status and
// writes problems to stderr as one line each.
struct CHostCommand
{
    CCommandSyntax syntax;
    // edit shows a window from the start; every other command starts a plain
    // application (a script's Properties asks for windows when it gets there).
    bool showsWindows = false;
    int (*run)(CModuleLoader& module, const CCommandParser& arguments) = nullptr;
};

const CHostCommand& NewCommand();
const CHostCommand& EditCommand();
const CHostCommand& PublishCommand();
const CHostCommand& PreviewCommand();
const CHostCommand& ScriptCommand();
const CHostCommand& SiteCommand();
const CHostCommand& UnpublishCommand();
const CHostCommand& ExportCommand();
const CHostCommand& ImportCommand();

// Every command, in the order --help lists them.
QList<const CHostCommand*> HostCommands();

// Runs the command on parsed arguments. Memory exhaustion and exceptions from
// the module end it with one line and status 1, never an abort.
int RunParsedCommand(const CHostCommand& command, CModuleLoader& module,
                     const CCommandParser& arguments);

// Parses `args` (the command's own arguments) and runs the command, as the
// command line does after loading the module: for running in process.
int RunCommand(const CHostCommand& command, CModuleLoader& module, const QStringList& args);

inline int RunEdit(CModuleLoader& module, const QStringList& args)
{
    return RunCommand(EditCommand(), module, args);
}
