#include "HelpText.h"

#include <QRegularExpression>

namespace {

qsizetype IndentOf(const QString& line)
{
    qsizetype indent = 0;
    while (indent < line.size() && line[indent] == u' ')
        ++indent;
    return indent;
}

// The column where an entry's description starts (after the first run of two
// or more blanks), or -1 when the line holds a term only.
qsizetype DescriptionColumn(const QString& line, qsizetype from)
{
    static const QRegularExpression gap(QStringLiteral("\\S( {2,})\\S"));
    const QRegularExpressionMatch match = gap.match(line, from);
    return match.hasMatch() ? match.capturedEnd(1) : -1;
}

// A line that goes on with a command line ("[--rect L,T,R,B] [--site FILE]")
// rather than with prose.
bool LooksLikeSynopsis(const QString& content)
{
    return content.startsWith(u'[') || content.startsWith(u'-') || content.startsWith(u'<');
}

void AppendText(QString& text, const QString& more)
{
    if (more.isEmpty())
        return;
    if (!text.isEmpty())
        text += u' ';
    text += more;
}

} // namespace

CHelpText CHelpText::Parse(const QString& text)
{
    CHelpText help;
    CHelpSection* section = nullptr;
    CHelpEntry* entry = nullptr;
    qsizetype entryIndent = 0;
    qsizetype descriptionColumn = -1;
    bool inUsage = false;
    bool newParagraph = true;

    const auto paragraphs = [&]() -> QStringList& {
        return section ? section->paragraphs : help.description;
    };

    for (QString line : text.split(u'\n')) {
        while (!line.isEmpty() && line.back().isSpace())
            line.chop(1);
        if (line.isEmpty()) {
            entry = nullptr;
            inUsage = false;
            newParagraph = true;
            continue;
        }
        const qsizetype indent = IndentOf(line);
        const QString content = line.mid(indent);

        if (indent == 0) {
            entry = nullptr;
            if (content.startsWith(QStringLiteral("usage:"), Qt::CaseInsensitive)) {
                help.usage << content.mid(6).trimmed();
                inUsage = true;
            } else if (content.endsWith(u':') && DescriptionColumn(content, 0) < 0) {
                help.sections.append({content.chopped(1), {}, {}});
                section = &help.sections.last();
                inUsage = false;
            } else if (newParagraph || paragraphs().isEmpty()) {
                paragraphs() << content;
            } else {
                AppendText(paragraphs().last(), content);
            }
            newParagraph = false;
            continue;
        }

        if (inUsage && !help.usage.isEmpty()) {
            AppendText(help.usage.last(), content);
            continue;
        }
        if (entry && descriptionColumn > 0 && indent >= descriptionColumn) {
            AppendText(entry->description, content);
            continue;
        }
        const qsizetype column = DescriptionColumn(line, indent);
        if (entry && indent > entryIndent && column < 0 && !LooksLikeSynopsis(content)) {
            // The description on lines of its own under the term.
            AppendText(entry->description, content);
            continue;
        }
        if (entry && indent > entryIndent) {
            // More of the term, perhaps with more description beside it.
            AppendText(entry->term,
                       column < 0 ? content : line.mid(indent, column - indent).trimmed());
            if (column >= 0)
                AppendText(entry->description, line.mid(column));
            continue;
        }
        if (!section) {
            help.sections.append({QString(), {}, {}});
            section = &help.sections.last();
        }
        section->entries.append({column < 0 ? content : line.mid(indent, column - indent).trimmed(),
                                 column < 0 ? QString() : line.mid(column)});
        entry = &section->entries.last();
        entryIndent = indent;
        descriptionColumn = column;
        newParagraph = false;
    }
    return help;
}

const CHelpSection* CHelpText::Section(const QString& title) const
{
    for (const CHelpSection& s : sections) {
        if (s.title.compare(title, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

CSynopsis ParseSynopsis(const QString& line)
{
    // Tokens, each marked when a bracket stands between it and the one
    // before: "--out DIR" is an option with its value, "[--json] [SCRIPT]"
    // a flag and a word.
    struct Token
    {
        QString text;
        bool grouped = false; // in the same bracket group as the token before
    };
    QList<Token> tokens;
    bool boundary = true;
    QString current;
    const auto flush = [&] {
        if (!current.isEmpty())
            tokens.append({current, !boundary});
        current.clear();
        boundary = false;
    };
    for (QChar c : line) {
        if (c == u'[' || c == u']') {
            flush();
            boundary = true;
        } else if (c == u' ') {
            if (!current.isEmpty())
                flush();
        } else {
            current += c;
        }
    }
    flush();

    CSynopsis synopsis;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        QString text = tokens[i].text;
        if (!text.startsWith(u'-') || text.size() == 1) {
            // QCommandLineParser writes "[options]" where its options go.
            if (text != u"options")
                synopsis.words << text;
            continue;
        }
        // "-h, --help" names one option twice: the long name counts.
        if (text.endsWith(u','))
            continue;
        CSynopsis::Option option;
        if (const qsizetype equals = text.indexOf(u'='); equals > 0) {
            option.name = text.left(equals);
            option.value = text.mid(equals + 1);
        } else {
            option.name = text;
            if (i + 1 < tokens.size() && tokens[i + 1].grouped &&
                !tokens[i + 1].text.startsWith(u'-'))
                option.value = tokens[++i].text;
        }
        synopsis.options.append(option);
    }
    return synopsis;
}
