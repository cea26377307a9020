/*
 * Turns a command's option table into a QCommandLineParser and parse failures into one-line
 * messages. The constructor joins the command's rows with the common ones, and Parse must run
 * before values are asked for. The help text comes from the same joined table, so a new row
 * reaches both.
 */
#include "host/CommandParser.h"

#include "host/HostOutput.h"

#include <QRegularExpression>

const QList<CCommandOption>& CommonOptions()
{
    static const QList<CCommandOption> options{
        {QStringLiteral("module"), QStringLiteral("PATH"),
         QStringLiteral("the module to load (default: the one installed with this program)"),
         QStringLiteral("a path")},
        {QStringLiteral("help"), QString(), QStringLiteral("show this text")},
    };
    return options;
}

// Keeps a reference to the syntax, which must therefore outlive the parser, but its own joined
// copy of the options.
CCommandParser::CCommandParser(const CCommandSyntax& commandSyntax)
    : syntax(commandSyntax), options(commandSyntax.options + CommonOptions())
{
    // "-x" is an unknown option, never a bundle of one-letter ones.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const CCommandOption& option : options) {
        QCommandLineOption qtOption(option.name, option.description);
        if (!option.valueName.isEmpty())
            qtOption.setValueName(option.valueName);
        parser.addOption(qtOption);
    }
}

std::optional<int> CCommandParser::Parse(const QStringList& arguments)
{
    // QCommandLineParser takes the program name first.
    if (!parser.parse(QStringList{QStringLiteral("tessaly-host")} + arguments)) {
        if (const QStringList unknown = parser.unknownOptionNames(); !unknown.isEmpty()) {
            const QString name = unknown.constFirst();
            return UsageError(
                QStringLiteral("unknown option %1%2")
                    .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name));
        }
        // Qt's only other complaints name the option in quotes: a missing
        // value, or a value given to a flag.
        static const QRegularExpression quoted(QStringLiteral("'([^']*)'"));
        // For a flag given as --json=1 the quoted part is "--json=1", and cutting at the equals
        // sign leaves "--json" to look up in the table. If no row matches, Qt's own text is shown.
        const QString text = parser.errorText();
        const QString given = quoted.match(text).captured(1);
        const QString name = given.section(u'=', 0, 0);
        for (const CCommandOption& option : options) {
            if (name != QStringLiteral("--") + option.name)
                continue;
            if (option.valueName.isEmpty())
                return ValueError(QStringLiteral("%1 takes no value").arg(name));
            return ValueError(QStringLiteral("%1 needs %2").arg(name, option.missing));
        }
        return UsageError(text);
    }
    // Reached only when parsing succeeded, so --help beside an unknown option still reports the
    // error.
    if (parser.isSet(QStringLiteral("help"))) {
        PrintOutput(HelpText().toUtf8());
        return 0;
    }
    return std::nullopt;
}

int CCommandParser::UsageError(const QString& problem) const
{
    PrintError(QStringLiteral("usage: tessaly-host %1 (%2)").arg(syntax.synopsis, problem));
    return 2;
}

int CCommandParser::ValueError(const QString& problem) const
{
    PrintError(QStringLiteral("%1 (see tessaly-host %2 --help)").arg(problem, syntax.name));
    return 2;
}

QString CCommandParser::HelpText() const
{
    // One arg call fills all three places, so a percent sign in a text is not taken for a
    // placeholder.
    return QStringLiteral("Usage: tessaly-host [--module PATH] %1\n\n%2\n\nOptions:\n%3")
        .arg(syntax.synopsis, syntax.summary, OptionRows(options));
}

QString OptionRows(const QList<CCommandOption>& options)
{
    QStringList forms;
    qsizetype width = 0;
    for (const CCommandOption& option : options) {
        QString form = QStringLiteral("--") + option.name;
        if (!option.valueName.isEmpty())
            form += u' ' + option.valueName;
        width = std::max(width, form.size());
        forms << form;
    }
    QString rows;
    // A negative width pads on the right: beside "--module PATH" (13), "--help" (6) gets seven
    // spaces.
    for (qsizetype i = 0; i < options.size(); ++i)
        rows += QStringLiteral("  %1  %2\n").arg(forms[i], -int(width)).arg(options[i].description);
    return rows;
}
