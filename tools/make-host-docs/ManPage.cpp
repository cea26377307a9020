#include "HostHelp.h"

#include <QRegularExpression>

namespace {

// Text for troff: backslashes and hyphens escaped, no line starting with a
// control character.
QString Escaped(QString text)
{
    text.replace(u'\\', QStringLiteral("\\e"));
    text.replace(u'-', QStringLiteral("\\-"));
    return text;
}

QString Line(const QString& text)
{
    if (text.startsWith(u'.') || text.startsWith(u'\''))
        return QStringLiteral("\\&") + text + u'\n';
    return text + u'\n';
}

// A command line or term with option names and the command in bold and the
// placeholders (FILE.orv, DIR, <path>) in italics.
QString Formatted(const QString& term, bool boldFirstWord)
{
    static const QRegularExpression token(
        QStringLiteral("(--?[A-Za-z][A-Za-z0-9-]*)|(<[^>]+>|\\b[A-Z][A-Z0-9_]*\\b(?:\\.[a-z]+)?)"));
    QString out;
    qsizetype at = 0;
    if (boldFirstWord) {
        const qsizetype end = term.indexOf(u' ');
        const QString first = end < 0 ? term : term.left(end);
        out += QStringLiteral("\\fB") + Escaped(first) + QStringLiteral("\\fR");
        at = first.size();
    }
    QRegularExpressionMatchIterator it = token.globalMatch(term, at);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        out += Escaped(term.mid(at, match.capturedStart() - at));
        const bool option = match.capturedLength(1) > 0;
        out += (option ? QStringLiteral("\\fB") : QStringLiteral("\\fI")) +
               Escaped(match.captured()) + QStringLiteral("\\fR");
        at = match.capturedEnd();
    }
    out += Escaped(term.mid(at));
    return out;
}

QString Paragraphs(const QStringList& paragraphs)
{
    QString out;
    for (const QString& paragraph : paragraphs)
        out += QStringLiteral(".PP\n") + Line(Escaped(paragraph));
    return out;
}

QString Entries(const QList<CHelpEntry>& entries, bool boldFirstWord)
{
    QString out;
    for (const CHelpEntry& entry : entries) {
        out += QStringLiteral(".TP\n") + Line(Formatted(entry.term, boldFirstWord));
        if (!entry.description.isEmpty())
            out += Line(Escaped(entry.description));
    }
    return out;
}

QString Synopsis(const QString& program, const QString& usage)
{
    QString rest = usage;
    if (rest.startsWith(program))
        rest = rest.mid(program.size()).trimmed();
    return QStringLiteral(".B ") + Escaped(program) + u'\n' + Line(Formatted(rest, false)) +
           QStringLiteral(".br\n");
}

bool IsCommandsSection(const CHelpSection& section)
{
    return section.title.compare(QStringLiteral("commands"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString ManPage(const CHostHelp& help, const CInstallLayout& layout)
{
    const QString title = help.program.toUpper();
    QString page;
    page += QStringLiteral(".\\\" Generated from the help texts of %1; do not edit.\n")
                .arg(help.program);
    page += QStringLiteral(".TH %1 1 \"\" \"Orvalle %2\" \"User Commands\"\n")
                .arg(Escaped(title), Escaped(help.version));
    // Option names must not be broken across lines, nor lines stretched.
    page += QStringLiteral(".nh\n.ad l\n");
    page += QStringLiteral(".SH NAME\n") + Escaped(help.program) + QStringLiteral(" \\- ") +
            Escaped(help.summary) + u'\n';

    page += QStringLiteral(".SH SYNOPSIS\n");
    for (const QString& usage : help.main.usage)
        page += Synopsis(help.program, usage);
    for (const CHostHelp::Command& command : help.commands) {
        if (command.hasOwnHelp) {
            for (const QString& usage : command.help.usage)
                page += Synopsis(help.program, usage);
        } else {
            page += Synopsis(help.program, command.entry.term);
        }
    }

    if (!help.main.description.isEmpty())
        page += QStringLiteral(".SH DESCRIPTION\n") + Paragraphs(help.main.description);

    for (const CHelpSection& section : help.main.sections) {
        page += QStringLiteral(".SH ") + Escaped(section.title.toUpper()) + u'\n';
        page += Paragraphs(section.paragraphs);
        if (!IsCommandsSection(section)) {
            page += Entries(section.entries, false);
            continue;
        }
        for (const CHostHelp::Command& command : help.commands) {
            page += QStringLiteral(".TP\n") + Line(Formatted(command.entry.term, true));
            if (!command.entry.description.isEmpty())
                page += Line(Escaped(command.entry.description));
            if (!command.hasOwnHelp)
                continue;
            page += QStringLiteral(".RS\n");
            // The summary the Commands section gave already is not repeated.
            for (const QString& paragraph : command.help.description) {
                if (paragraph != command.entry.description)
                    page += Line(Escaped(paragraph)) + QStringLiteral(".sp\n");
            }
            for (const CHelpSection& own : command.help.sections) {
                if (!own.title.isEmpty())
                    page += QStringLiteral(".B ") + Escaped(own.title) + QStringLiteral("\n.br\n");
                for (const QString& paragraph : own.paragraphs)
                    page += Line(Escaped(paragraph)) + QStringLiteral(".br\n");
                page += Entries(own.entries, false);
            }
            page += QStringLiteral(".RE\n");
        }
    }

    page += QStringLiteral(".SH FILES\n");
    page += QStringLiteral(".TP\n") +
            Line(QStringLiteral("\\fIPREFIX\\fR/%1/Orvalle.uqvx").arg(Escaped(layout.moduleDir)));
    page += Line(QStringLiteral("The module the host loads unless \\fB\\-\\-module\\fR names "
                                "another, found from the host's own location; its help "
                                "document Orvalle.pdf lies beside it."));
    page += QStringLiteral(".TP\n") +
            Line(QStringLiteral("\\fIPREFIX\\fR/%1/").arg(Escaped(layout.dataDir)));
    page += Line(QStringLiteral("The host's data files, which it copies into published pages "
                                "(the jQuery file among them)."));
    return page;
}
