#pragma once

// Commands print through PrintError and PrintOutput.
#include "host/HostOutput.h"

#include <QStringList>

class CHostApplication;

// tessaly-host's command line: the common options, the command word, the
// command's own arguments. Returns the exit status (0 done, 1 failed, 2 usage
// error).
int RunHostCommandLine(CHostApplication& application, const QStringList& arguments);
