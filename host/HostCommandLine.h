#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// tessaly-host's command line: the common options, the command, its
// arguments. Returns the exit status (0 done, 1 failed, 2 usage error).
int RunHostCommandLine(const QStringList& arguments);

// One line on stderr, prefixed with the program name.
void PrintError(const QString& message);
// Bytes on stdout, unchanged.
void PrintOutput(const QByteArray& bytes);
