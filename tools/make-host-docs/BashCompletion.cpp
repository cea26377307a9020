/*
 * Turns the parsed help of a program into a bash completion script. Synopses from the main text
 * and from each command's own help pass through Collect, which gathers option names per command
 * and, in one map shared by all commands, the kind of value each option takes. BashCompletion
 * sorts that map into lists of file, folder and other options and then writes the script around
 * them. The script first finds the command, then completes an option's value, and after that
 * offers commands, options or files.
 */
#include "HostHelp.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace {

enum class ValueKind
{
    none,   // a number, a name: nothing to offer
    file,   // any file
    folder, // a folder
};

// What a placeholder stands for, by its name: DIR and OUT are folders, FILE,
// PATH, SCRIPT and names with an extension (OUT.png) are files.
ValueKind KindOf(QString placeholder)
{
    placeholder = placeholder.toUpper();
    placeholder.remove(u'<');
    placeholder.remove(u'>');
    // Tested before the file names, so a name such as FILEDIR counts as a folder although it
    // contains FILE.
    if (placeholder == u"DIR" || placeholder.endsWith(QStringLiteral("DIR")) ||
        placeholder == u"FOLDER")
        return ValueKind::folder;
    // Matches one dot with letters on both sides, as in OUT.PNG. Capitals are enough because the
    // name was upper-cased above; "L,T,R,B" does not match and ends as none.
    static const QRegularExpression fileName(QStringLiteral("^[A-Z]+\\.[A-Z]+$"));
    if (placeholder.contains(QStringLiteral("FILE")) ||
        placeholder.contains(QStringLiteral("PATH")) ||
        placeholder.contains(QStringLiteral("SCRIPT")) || fileName.match(placeholder).hasMatch())
        return ValueKind::file;
    return ValueKind::none;
}

struct CommandWords
{
    QStringList options;
    // "orv json" when the command takes FILE.orv or MENU.json: either is a menu.
    QString positionalExtension;
    // Set by any word that is not an option; the script offers files only for commands that have
    // it.
    bool positional = false;
};

// Adds one synopsis to words and values. Values are keyed by option name alone, so an option has
// one kind for the whole program, and the synopsis read last decides it.
void Collect(const CSynopsis& synopsis, bool skipFirstWord, CommandWords& words,
             QMap<QString, ValueKind>& values)
{
    for (const CSynopsis::Option& option : synopsis.options) {
        // The same option often appears both in a usage line and in an option list; it is offered
        // once.
        if (!words.options.contains(option.name))
            words.options << option.name;
        if (!option.value.isEmpty())
            values.insert(option.name, KindOf(option.value));
    }
    // A term in the command list starts with the command itself, which is no argument: "publish
    // [FILE.orv] --out DIR" has the words publish and FILE.orv, and counting starts at the second.
    for (qsizetype i = skipFirstWord ? 1 : 0; i < synopsis.words.size(); ++i) {
        const QString& word = synopsis.words[i];
        words.positional = true;
        if (word.contains(QStringLiteral(".orv"), Qt::CaseInsensitive) ||
            word.contains(QStringLiteral(".json"), Qt::CaseInsensitive))
            words.positionalExtension = QStringLiteral("orv json");
    }
}

// The words go into the script unescaped, inside double quotes, so they must hold nothing that
// bash expands there.
QString Quoted(const QStringList& words)
{
    return u'"' + words.join(u' ') + u'"';
}

} // namespace

QString BashCompletion(const CHostHelp& help)
{
    QMap<QString, ValueKind> values;
    CommandWords global;
    // The options that go before the command; other sections (commands,
    // examples) name none of them.
    for (const CHelpSection& section : help.main.sections) {
        if (section.title.compare(QStringLiteral("options"), Qt::CaseInsensitive) != 0)
            continue;
        for (const CHelpEntry& entry : section.entries)
            Collect(ParseSynopsis(entry.term), false, global, values);
    }

    QList<QPair<QString, CommandWords>> commands;
    QStringList names;
    for (const CHostHelp::Command& command : help.commands) {
        CommandWords words;
        Collect(ParseSynopsis(command.entry.term), true, words, values);
        if (command.hasOwnHelp) {
            for (const QString& usage : command.help.usage) {
                // "tessaly-host publish [options] ..." : the program and the command go.
                CSynopsis synopsis = ParseSynopsis(usage);
                // Without this the program and command names would count as arguments, and every
                // command with its own usage line would be offered files.
                synopsis.words.removeAll(help.program);
                synopsis.words.removeAll(command.name);
                Collect(synopsis, false, words, values);
            }
            // All sections are read, not just the options, so an entry under Arguments also marks
            // the command as taking files.
            for (const CHelpSection& section : command.help.sections) {
                for (const CHelpEntry& entry : section.entries)
                    Collect(ParseSynopsis(entry.term), false, words, values);
            }
        }
        names << command.name;
        commands.append({command.name, words});
    }

    QStringList globalValues;
    QStringList files;
    QStringList folders;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // Kept apart from the kind of value, because the script must also step over the values of
        // these options while it looks for the command.
        if (global.options.contains(it.key()))
            globalValues << it.key();
        if (it.value() == ValueKind::file)
            files << it.key();
        else if (it.value() == ValueKind::folder)
            folders << it.key();
    }
    // What is left takes a value that cannot be guessed. These options get an empty reply, so that
    // no file or option is offered in place of, say, a number.
    QStringList others = values.keys();
    for (const QString& name : files + folders)
        others.removeAll(name);

    // For tessaly-host the function is _tessaly_host, the name registered on the last line of the
    // script.
    const QString function = u'_' + QString(help.program).replace(u'-', u'_');
    QString s;
    s += QStringLiteral("# bash completion for %1, generated from its --help texts.\n")
             .arg(help.program);
    s += function + QStringLiteral("()\n{\n");
    s += QStringLiteral(
        "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n");
    s += QStringLiteral("    local command= i\n");
    // Stops before the word under the cursor, so a command still being typed is completed and not
    // taken as chosen.
    s += QStringLiteral("    for ((i = 1; i < COMP_CWORD; i++)); do\n");
    s += QStringLiteral("        case ${COMP_WORDS[i]} in\n");
    // Steps over the value too: in "tessaly-host --module x ed" the x is skipped, no command is
    // found, and "ed" is completed as one.
    if (!globalValues.isEmpty())
        s += QStringLiteral("            %1) ((i++)) ;;\n").arg(globalValues.join(u'|'));
    s += QStringLiteral("            -*) ;;\n");
    s += QStringLiteral("            *) command=${COMP_WORDS[i]}; break ;;\n");
    s += QStringLiteral("        esac\n    done\n");
    s += QStringLiteral("    case $prev in\n");
    // A branch is written only if it has names, since a case branch with an empty pattern is a
    // syntax error in bash. The error output of compopt is dropped because it complains when the
    // function is called outside a completion.
    if (!files.isEmpty())
        s += QStringLiteral("        %1)\n            compopt -o filenames 2>/dev/null\n"
                            "            COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n")
                 .arg(files.join(u'|'));
    if (!folders.isEmpty())
        s += QStringLiteral("        %1)\n            compopt -o filenames 2>/dev/null\n"
                            "            COMPREPLY=($(compgen -d -- \"$cur\")); return ;;\n")
                 .arg(folders.join(u'|'));
    if (!others.isEmpty())
        s += QStringLiteral("        %1) COMPREPLY=(); return ;;\n").arg(others.join(u'|'));
    s += QStringLiteral("    esac\n");
    s += QStringLiteral("    local options= extensions= positional=\n");
    s += QStringLiteral("    case $command in\n");
    s += QStringLiteral("        '')\n");
    s += QStringLiteral("            if [[ $cur == -* ]]; then\n");
    s += QStringLiteral("                COMPREPLY=($(compgen -W %1 -- \"$cur\"))\n")
             .arg(Quoted(global.options));
    s += QStringLiteral("            else\n");
    s += QStringLiteral("                COMPREPLY=($(compgen -W %1 -- \"$cur\"))\n")
             .arg(Quoted(names));
    s += QStringLiteral("            fi\n            return ;;\n");
    for (const auto& [name, words] : commands) {
        // One call fills all four places in a single pass, so a percent sign in an inserted text
        // is not taken for another place.
        s += QStringLiteral("        %1) options=%2; positional=%3; extensions=%4 ;;\n")
                 .arg(name, Quoted(words.options),
                      words.positional ? QStringLiteral("1") : QString(),
                      Quoted({words.positionalExtension}));
    }
    s += QStringLiteral("        *) return ;;\n    esac\n");
    // A command without arguments gets its options even before a hyphen is typed.
    s += QStringLiteral("    if [[ $cur == -* || -z $positional ]]; then\n");
    s += QStringLiteral("        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n");
    s += QStringLiteral("        return\n    fi\n");
    s += QStringLiteral("    compopt -o filenames 2>/dev/null\n");
    s += QStringLiteral("    if [[ -n $extensions ]]; then\n");
    // Folders come first so that the user can go down into them; the loop then adds the files of
    // each extension, with -X dropping names that do not match.
    s += QStringLiteral("        COMPREPLY=($(compgen -d -- \"$cur\"))\n");
    s += QStringLiteral("        for extension in $extensions; do\n");
    s +=
        QStringLiteral("            COMPREPLY+=($(compgen -f -X \"!*.$extension\" -- \"$cur\"))\n");
    s += QStringLiteral("        done\n");
    s += QStringLiteral("    else\n");
    s += QStringLiteral("        COMPREPLY=($(compgen -f -- \"$cur\"))\n");
    s += QStringLiteral("    fi\n}\n");
    s += QStringLiteral("complete -F %1 %2\n").arg(function, help.program);
    return s;
}
