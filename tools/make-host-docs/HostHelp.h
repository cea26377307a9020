#pragma once

#include "HelpText.h"

#include <QList>
#include <QString>

// Everything tessaly-host says about itself: its --help, and the --help of
// each command named in the "Commands" section (empty when the program
// answers a command's --help with its own text, as the hand-written usage
// does).
struct CHostHelp
{
    struct Command
    {
        QString name;
        CHelpEntry entry; // the line in the program's Commands section
        CHelpText help;   // the command's own --help, if it has one
        bool hasOwnHelp = false;
    };

    QString program; // "tessaly-host"
    QString version; // "1.0"
    QString summary; // one line for the NAME section
    CHelpText main;
    QList<Command> commands;
};

// Install folders the FILES section names, relative to the prefix.
struct CInstallLayout
{
    QString moduleDir; // lib/orvalle
    QString dataDir;   // share/orvalle
    // Where the Debian package installs the tree; the FILES section names
    // its paths.
    QString prefix = QStringLiteral("/usr");
};

// The man page (troff, man macros) for section 1.
QString ManPage(const CHostHelp& help, const CInstallLayout& layout);

// A bash completion script that completes the commands, each command's
// options and the values that are files or folders.
QString BashCompletion(const CHostHelp& help);
