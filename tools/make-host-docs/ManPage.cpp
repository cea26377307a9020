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

// man-pages(7) puts the examples after the files.
bool IsExamplesSection(const CHelpSection& section)
{
    return section.title.compare(QStringLiteral("examples"), Qt::CaseInsensitive) == 0;
}

QString File(const QString& path, const QString& text)
{
    return QStringLiteral(".TP\n") +
           Line(QStringLiteral("\\fI") + Escaped(path) + QStringLiteral("\\fR")) +
           Line(Escaped(text));
}

QString Files(const CInstallLayout& layout)
{
    const QString prefix = layout.prefix.endsWith(u'/') ? layout.prefix : layout.prefix + u'/';
    const QString module = prefix + layout.moduleDir + u'/';
    const QString data = prefix + layout.dataDir + u'/';
    QString out = QStringLiteral(".SH FILES\n");
    out += File(module + QStringLiteral("Orvalle.uqvx"),
                QStringLiteral("The module the host loads unless --module names another."));
    out += File(module + QStringLiteral("Orvalle.pdf"),
                QStringLiteral("The user manual, which the Help button of the window opens."));
    out += File(data, QStringLiteral("The files that publish copies into a site beside the "
                                     "menu's pages: the jQuery file, orvalle-menu.js and "
                                     "orvalle-menu.css; and the host's other data files."));
    out += File(
        QStringLiteral("~/.config/Tessaly/tessaly-host.conf (below $XDG_CONFIG_HOME when set)"),
        QStringLiteral("What the window remembers for each user: the addresses typed in "
                       "the item dialog and the folder last opened in Select Page."));
    out += File(prefix + QStringLiteral("share/doc/orvalle/copyright"),
                QStringLiteral("The license (MIT) and those of the parts the package ships."));
    out += QStringLiteral(".PP\n") +
           Line(Escaped(QStringLiteral(
               "These are the paths of the Debian package. A tree installed under another "
               "prefix has the same files below it, and the host finds them from its own "
               "place (PREFIX/bin/tessaly-host), so the tree may be moved as a whole.")));
    return out;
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

    if (!help.main.description.isEmpty()) {
        page += QStringLiteral(".SH DESCRIPTION\n") + Paragraphs(help.main.description);
        page += Paragraphs({QStringLiteral(
            "A menu file (.orv) holds one menu's items and style; it is written by new and "
            "edit and never changed by publish. The window that edit opens is the menu's "
            "property sheet: its General page lists the items, its Style page sets sizes, "
            "colors, font and animation. The user manual, named under FILES, describes both "
            "and the published menu.")});
    }

    const CHelpSection* examples = nullptr;
    for (const CHelpSection& section : help.main.sections) {
        if (IsExamplesSection(section)) {
            examples = &section;
            continue;
        }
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

    page += Files(layout);
    if (examples) {
        page += QStringLiteral(".SH EXAMPLES\n") + Paragraphs(examples->paragraphs);
        for (const CHelpEntry& entry : examples->entries) {
            // A command line to type: as it is, in bold, on a line of its own.
            page += QStringLiteral(".TP\n") +
                    Line(QStringLiteral("\\fB") + Escaped(entry.term) + QStringLiteral("\\fR"));
            if (!entry.description.isEmpty())
                page += Line(Escaped(entry.description));
        }
    }
    page += QStringLiteral(".SH SEE ALSO\n") +
            Line(Escaped(QStringLiteral("The README and the user manual of Orvalle.")));
    return page;
}
