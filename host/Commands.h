#pragma once

#include <QStringList>

class CModuleLoader;

// One function per tessaly-host command. `args` holds the command's own
// arguments (the command name and the common --module option removed).
// Each returns the process exit status and writes errors to stderr as one
// line each.
int RunNew(CModuleLoader& module, const QStringList& args);
int RunScript(CModuleLoader& module, const QStringList& args);
int RunPublish(CModuleLoader& module, const QStringList& args);
int RunPreview(CModuleLoader& module, const QStringList& args);
int RunEdit(CModuleLoader& module, const QStringList& args);
int RunSite(CModuleLoader& module, const QStringList& args);
