#pragma once

#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One option of a command, as its table declares it. Adding an option to a
// command is one more row in that command's table and one Value() where it
// is used.
struct CCommandOption
{
    QString name;        // without the dashes: "out"
    QString valueName;   // "DIR"; empty for a flag such as --json
    QString description; // for --help
    // How the missing-value message names the value: "--out needs a value".
    QString missing = QStringLiteral("a value");
};

// What a command is for its command line: its name, its form, its options.
struct CCommandSyntax
{
    QString name;     // "publish"
    QString synopsis; // "publish [FILE.orv] --out DIR [OPTIONS]"
    QString summary;  // one line for the list of commands
    QList<CCommandOption> options;
};

// The options every command also takes (--module, --help).
const QList<CCommandOption>& CommonOptions();

// A command's own arguments read with QCommandLineParser against its table
// and the common options. Messages follow one shape: a wrong command line
// shows the usage and the problem, a bad option value names the option;
// both are one line and exit status 2.
class CCommandParser
{
public:
    explicit CCommandParser(const CCommandSyntax& syntax);

    // Parses the command's arguments (without the command word). Returns the
    // exit status when the run ends here: 0 after --help, 2 after a usage
    // error (both printed); nothing when the command should run.
    std::optional<int> Parse(const QStringList& arguments);

    bool IsSet(const QString& name) const { return parser.isSet(name); }
    // The last value given (options may repeat; the last one counts).
    QString Value(const QString& name) const { return parser.value(name); }
    QStringList Positional() const { return parser.positionalArguments(); }

    // "usage: tessaly-host SYNOPSIS (PROBLEM)", status 2.
    int UsageError(const QString& problem) const;
    // "PROBLEM (see tessaly-host NAME --help)", status 2.
    int ValueError(const QString& problem) const;

    QString HelpText() const;

private:
    const CCommandSyntax& syntax;
    QList<CCommandOption> options;
    QCommandLineParser parser;
};

// "  --out DIR            the folder ..." rows, aligned.
QString OptionRows(const QList<CCommandOption>& options);
