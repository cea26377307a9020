#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One program's --help text, read back into its parts so that the man page
// and the shell completion say exactly what the program says. It reads both
// a hand-written usage text and QCommandLineParser's:
//
//     Usage: NAME [options] ARGS      usage lines
//     Some description.               description paragraphs
//     Options:                        a section title (a line ending in ':')
//       -h, --help   Displays this.   an entry: term, two or more blanks, text
//                    More text.       indented to the text: more description
//               [--more TERM]         indented less: more term
//     new FILE.orv                    a term alone, and indented under it
//         write a new object          its description
struct CHelpEntry
{
    QString term;
    QString description;
};

struct CHelpSection
{
    QString title;
    QList<CHelpEntry> entries;
    QStringList paragraphs;
};

class CHelpText
{
public:
    static CHelpText Parse(const QString& text);

    // The section of that title, ignoring case; null when there is none.
    const CHelpSection* Section(const QString& title) const;

    QStringList usage;
    QStringList description;
    QList<CHelpSection> sections;
};

// What a command line of the program accepts, from a term or a usage line
// such as "publish [FILE.orv] --out DIR [--rect L,T,R,B] [--json]".
struct CSynopsis
{
    struct Option
    {
        QString name;
        QString value; // the placeholder, empty for a flag
    };
    QStringList words; // plain words (the command name, positional arguments)
    QList<Option> options;
};

CSynopsis ParseSynopsis(const QString& line);
