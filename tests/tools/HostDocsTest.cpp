/*
 * Checks the path from a program's help text to its man page and bash completion. Usage text,
 * written by hand or by QCommandLineParser, goes through CHelpText::Parse and ParseSynopsis, whose
 * results are compared directly. HostHelpFrom then combines two such texts into the CHostHelp that
 * ManPage and BashCompletion turn into output. The completion tests source the script in a real
 * bash and read back what it offers. Two tests read generated files under ORVALLE_BINARY_DIR
 * instead, so those must exist before the tests run.
 */
#include "HelpText.h"
#include "HostHelp.h"
#include "tests/site/QtPrinters.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The hand-written usage text's shape: continuation lines of a term indented
// less than the descriptions, a description continued under itself.
const QString handWritten = uR"(Usage: tessaly-host [--module PATH] COMMAND ARGUMENTS

Commands:
  new FILE.orv                    write a new object's bytes
  edit [FILE.orv]                 open the property sheet; OK saves the file
                                  (no file: choose one)
  publish [FILE.orv] --out DIR    write DIR/index.html with the menu
          [--rect L,T,R,B] [--site FILE]
  script [--json] [SCRIPT|-]      run interface calls, one per line

Options:
  --module PATH   the module to load
  --help          show this text
)"_s;

// A command's help as QCommandLineParser writes it.
QString ParserHelp()
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Publishes the menu of FILE.orv, or a new one, as DIR/index.html with the files it "
        u"needs; a long description that the parser wraps over several lines."_s);
    // This one call adds both "-h, --help" and "--help-all", the first two terms the parser test
    // expects.
    parser.addHelpOption();
    parser.addOption({u"out"_s, u"The folder to write the page into."_s, u"DIR"_s});
    // An option with a short and a long name: the parser lists it as "-r, --rect <L,T,R,B>", while
    // the synopsis and completion tests expect the long name alone.
    parser.addOption({{u"r"_s, u"rect"_s}, u"The object's bounds."_s, u"L,T,R,B"_s});
    parser.addOption({u"plain"_s, u"Only what the module's operations return."_s});
    parser.addOption({u"site"_s,
                      u"The site description the links are resolved against, read as UTF-8."_s,
                      u"FILE"_s});
    // The last argument is how the usage line shows the file, with brackets; the Arguments section
    // lists the plain name, FILE.orv.
    parser.addPositionalArgument(u"FILE.orv"_s, u"The menu to publish."_s, u"[FILE.orv]"_s);
    QString text = parser.helpText();
    // The parser names the program by the test binary.
    const qsizetype end = text.indexOf(u" [options]");
    // Keeps everything from " [options]" on, so only the program's name in the first line changes
    // and the description and sections stay as the parser wrote them.
    return u"Usage: tessaly-host publish"_s + text.mid(end);
}

TEST(HelpText, ReadsTheHandWrittenUsage)
{
    const CHelpText help = CHelpText::Parse(handWritten);
    EXPECT_EQ(help.usage, QStringList{u"tessaly-host [--module PATH] COMMAND ARGUMENTS"_s});
    EXPECT_TRUE(help.description.isEmpty());
    // Asked for in lower case though the text says "Commands:", so the lookup has to ignore case.
    const CHelpSection* commands = help.Section(u"commands"_s);
    ASSERT_NE(commands, nullptr);
    ASSERT_EQ(commands->entries.size(), 4);
    EXPECT_EQ(commands->entries[0].term, u"new FILE.orv"_s);
    // The second line starts in the description column, so it belongs to the description and is
    // joined to it with one space.
    EXPECT_EQ(commands->entries[1].description,
              u"open the property sheet; OK saves the file (no file: choose one)"_s);
    // The line with [--rect starts ten columns in, left of the descriptions, so it continues the
    // term and must not leak into the description checked next.
    EXPECT_EQ(commands->entries[2].term,
              u"publish [FILE.orv] --out DIR [--rect L,T,R,B] [--site FILE]"_s);
    EXPECT_EQ(commands->entries[2].description, u"write DIR/index.html with the menu"_s);
    const CHelpSection* options = help.Section(u"Options"_s);
    ASSERT_NE(options, nullptr);
    ASSERT_EQ(options->entries.size(), 2);
    EXPECT_EQ(options->entries[0].term, u"--module PATH"_s);
    EXPECT_EQ(options->entries[1].description, u"show this text"_s);
}

TEST(HelpText, ReadsWhatQCommandLineParserWrites)
{
    const CHelpText help = CHelpText::Parse(ParserHelp());
    ASSERT_EQ(help.usage.size(), 1);
    EXPECT_EQ(help.usage[0], u"tessaly-host publish [options] [FILE.orv]"_s);
    // The parser breaks the long description over several lines; they have to come back as one
    // paragraph, hence one list item.
    ASSERT_EQ(help.description.size(), 1) << help.description.join(u'|').toStdString();
    EXPECT_TRUE(help.description[0].startsWith(u"Publishes the menu of FILE.orv"_s));
    EXPECT_TRUE(help.description[0].endsWith(u"wraps over several lines."_s));

    const CHelpSection* options = help.Section(u"Options"_s);
    ASSERT_NE(options, nullptr);
    QStringList terms;
    for (const CHelpEntry& entry : options->entries)
        terms << entry.term;
    // The order is that of the calls in ParserHelp: the help options first, then the others as
    // they were added.
    EXPECT_EQ(terms, (QStringList{u"-h, --help"_s, u"--help-all"_s, u"--out <DIR>"_s,
                                  u"-r, --rect <L,T,R,B>"_s, u"--plain"_s, u"--site <FILE>"_s}));
    EXPECT_EQ(options->entries.last().description,
              u"The site description the links are resolved against, read as UTF-8."_s)
        << "a wrapped description is one text";
    const CHelpSection* arguments = help.Section(u"Arguments"_s);
    ASSERT_NE(arguments, nullptr);
    ASSERT_EQ(arguments->entries.size(), 1);
    EXPECT_EQ(arguments->entries[0].term, u"FILE.orv"_s);
}

// Each term on a line of its own and its description indented under it.
TEST(HelpText, ReadsDescriptionsUnderTheirTerms)
{
    // Here a line indented deeper than a term is its description, even though no description
    // stands beside the term to set a column.
    const CHelpText help =
        CHelpText::Parse(uR"(Usage: tessaly-host [--module PATH] COMMAND ARGUMENTS

Commands:
  new FILE.orv
      write a new object's bytes
  publish [FILE.orv] --out DIR [OPTIONS]
      write DIR/index.html with the menu
  script [--json] [SCRIPT|-]
      run interface calls, one per line,
      from SCRIPT or standard input

Options:
  --module PATH  the module to load
)"_s);
    const CHelpSection* commands = help.Section(u"Commands"_s);
    ASSERT_NE(commands, nullptr);
    ASSERT_EQ(commands->entries.size(), 3);
    EXPECT_EQ(commands->entries[0].term, u"new FILE.orv"_s);
    EXPECT_EQ(commands->entries[0].description, u"write a new object's bytes"_s);
    EXPECT_EQ(commands->entries[1].term, u"publish [FILE.orv] --out DIR [OPTIONS]"_s);
    // Both description lines of script are joined with a space, and the second does not become a
    // fourth entry.
    EXPECT_EQ(commands->entries[2].description,
              u"run interface calls, one per line, from SCRIPT or standard input"_s);
    ASSERT_NE(help.Section(u"Options"_s), nullptr);
    // The Options section keeps its description beside the term, so one text may mix both layouts.
    EXPECT_EQ(help.Section(u"Options"_s)->entries.size(), 1);
}

TEST(HelpText, SynopsisTellsValuesFromFlagsByTheirBrackets)
{
    // Each row gives a line and what must come out of it. Words lose their brackets, and
    // "[options]" yields neither a word nor an option. In "--out DIR" the next word is the value,
    // but in "[--json] [SCRIPT|-]" the bracket closes after the flag, so SCRIPT|- stays a word of
    // its own.
    const struct
    {
        const char* name;
        QString line;
        QStringList words;
        QStringList options; // name=value
    } rows[] = {
        {"value after the option",
         u"publish [FILE.orv] --out DIR [--rect L,T,R,B]"_s,
         {u"publish"_s, u"FILE.orv"_s},
         {u"--out=DIR"_s, u"--rect=L,T,R,B"_s}},
        {"flag in its own brackets",
         u"script [--json] [SCRIPT|-]"_s,
         {u"script"_s, u"SCRIPT|-"_s},
         {u"--json="_s}},
        {"parser's names and value", u"-r, --rect <L,T,R,B>"_s, {}, {u"--rect=<L,T,R,B>"_s}},
        {"parser's usage",
         u"tessaly-host publish [options] [FILE.orv]"_s,
         {u"tessaly-host"_s, u"publish"_s, u"FILE.orv"_s},
         {}},
        {"value after =", u"--module=PATH"_s, {}, {u"--module=PATH"_s}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const CSynopsis synopsis = ParseSynopsis(row.line);
        EXPECT_EQ(synopsis.words, row.words);
        QStringList options;
        // Name and value are joined so that one list comparison covers both; a flag shows up as a
        // name with a bare "=" at the end, as in "--json=".
        for (const CSynopsis::Option& option : synopsis.options)
            options << option.name + u'=' + option.value;
        EXPECT_EQ(options, row.options);
    }
}

// Builds the input of ManPage and BashCompletion from two help texts. mainText must have a
// Commands section, since the result of Section is used without a null test. An empty publishText
// leaves every command without help of its own.
CHostHelp HostHelpFrom(const QString& mainText, const QString& publishText)
{
    CHostHelp help;
    help.program = u"tessaly-host"_s;
    help.version = u"1.0"_s;
    help.summary = u"create, edit and publish menus"_s;
    help.main = CHelpText::Parse(mainText);
    for (const CHelpEntry& entry : help.main.Section(u"Commands"_s)->entries) {
        CHostHelp::Command command;
        // The first word of the term is the command: "publish [FILE.orv] --out DIR ..." gives
        // "publish".
        command.name = entry.term.section(u' ', 0, 0);
        command.entry = entry;
        if (command.name == u"publish" && !publishText.isEmpty()) {
            command.help = CHelpText::Parse(publishText);
            command.hasOwnHelp = true;
        }
        help.commands.append(command);
    }
    return help;
}

TEST(ManPage, EscapesForTroffAndKeepsEveryCommandAndOption)
{
    const QString page =
        ManPage(HostHelpFrom(handWritten, ParserHelp()), {u"lib/orvalle"_s, u"share/orvalle"_s});
    // A plain hyphen may be typeset as a different character, so the page has to write "\-" for
    // it, in the upper-case title too.
    EXPECT_TRUE(page.contains(u".TH TESSALY\\-HOST 1 \"\" \"Orvalle 1.0\""_s));
    EXPECT_TRUE(page.contains(u".SH NAME\ntessaly\\-host \\- create, edit and publish menus\n"_s));
    for (const QString& heading :
         {u".SH SYNOPSIS\n"_s, u".SH COMMANDS\n"_s, u".SH OPTIONS\n"_s, u".SH FILES\n"_s})
        EXPECT_TRUE(page.contains(heading)) << heading.toStdString();
    // The command's own help: its usage in the synopsis, its options under it.
    EXPECT_TRUE(page.contains(u".B tessaly\\-host\npublish [options] [\\fIFILE.orv\\fR]\n"_s))
        << page.toStdString();
    // The option --plain appears in ParserHelp but not in handWritten, so finding it shows that
    // the command's own help reached the page.
    EXPECT_TRUE(
        page.contains(u"\\fB\\-\\-plain\\fR\nOnly what the module's operations return.\n"_s))
        << page.toStdString();
    EXPECT_TRUE(page.contains(u"\\fB\\-\\-module\\fR \\fIPATH\\fR\nthe module to load\n"_s));
    // An escaped option starts with "\-", so a space followed by two bare hyphens can only come
    // from text that missed the escaping.
    EXPECT_FALSE(page.contains(u" --"_s)) << "every hyphen escaped: " << page.toStdString();
    // Troff takes a line that starts with a dot or an apostrophe as a request and would drop
    // ordinary text there. Such a line has to look like a real request, with a letter next, or
    // like a comment, which starts with .\" instead. The size test comes first because line[1]
    // needs a second character.
    for (const QString& line : page.split(u'\n')) {
        if (line.startsWith(u'.') || line.startsWith(u'\'')) {
            EXPECT_TRUE(line.size() > 1 && (line[1].isLetter() || line.startsWith(u".\\\"")))
                << "a text line read as a request: " << line.toStdString();
        }
    }
}

// The page the build installs, from the program's own --help: what the
// program is, how it is used, what its exit status means and where its files
// lie once installed, in the order man pages keep.
TEST(ManPage, TheBuiltPageDescribesExamplesExitStatusAndTheInstalledFiles)
{
    QFile file(QStringLiteral(ORVALLE_BINARY_DIR "/share/man/man1/tessaly-host.1"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());
    // Position of the last heading found; each heading has to lie beyond it, which checks presence
    // and order together.
    qsizetype at = 0;
    for (const QString& heading :
         {u".SH NAME\n"_s, u".SH SYNOPSIS\n"_s, u".SH DESCRIPTION\n"_s, u".SH COMMANDS\n"_s,
          u".SH OPTIONS\n"_s, u".SH EXIT STATUS\n"_s, u".SH FILES\n"_s, u".SH EXAMPLES\n"_s}) {
        const qsizetype found = page.indexOf(heading);
        EXPECT_GT(found, at) << heading.toStdString();
        // A missing heading gives -1. Taking the larger value keeps the old position, so one
        // missing heading fails by itself and the order of the rest is still checked.
        at = std::max(at, found);
    }
    // The replace turns the two spaces into a line break, so the text looked for is ".TP", "0" and
    // "done" on three lines.
    for (const QString& text :
         {u"\\fI/usr/lib/orvalle/Orvalle.uqvx\\fR"_s, u"\\fI/usr/lib/orvalle/Orvalle.pdf\\fR"_s,
          u"\\fI/usr/share/orvalle/\\fR"_s, u"\\fI/usr/share/doc/orvalle/copyright\\fR"_s,
          u".TP\n0  done\n"_s.replace(u"  "_s, u"\n"_s),
          u"\\fBtessaly\\-host publish menu.orv \\-\\-site\\-dir mysite/ \\-\\-out public/\\fR"_s})
        EXPECT_TRUE(page.contains(text)) << text.toStdString() << "\n" << page.toStdString();
}

// Completion in bash, as a user presses Tab after the words.
class BashCompletionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so machines without bash report a
        // skip and not a failure.
        if (QStandardPaths::findExecutable(u"bash"_s).isEmpty())
            GTEST_SKIP() << "no bash";
        ASSERT_TRUE(dir.isValid());
        // Empty files are enough, since completion looks at names. There are menus of both
        // extensions and one file that is no menu, notes.txt, which is also the only one of them
        // starting with "n".
        for (const char* file : {"menu.orv", "other.orv", "notes.txt", "menu.json"}) {
            QFile f(dir.filePath(QString::fromLatin1(file)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QDir(dir.path()).mkdir(u"site"_s));
    }

    // The words offered for the last of `words`, sorted.
    QStringList Complete(const QString& script, const QStringList& words)
    {
        // Single quotes keep bash from expanding the words and let an empty word through as ''. A
        // word must therefore hold no single quote itself.
        QStringList quoted;
        for (const QString& word : words)
            quoted << u'\'' + word + u'\'';
        // Sets by hand the variables bash fills on Tab, then calls the completion function
        // directly. For the words tessaly-host and pu, COMP_CWORD is 1, the index of the word
        // being completed. The output is sorted, so expected lists have to be in that order.
        const QString run = u"source '"_s + script + u"'\nCOMP_WORDS=("_s + quoted.join(u' ') +
                            u")\nCOMP_CWORD="_s + QString::number(words.size() - 1) +
                            u"\n_tessaly_host\nprintf '%s\\n' \"${COMPREPLY[@]}\" | sort\n"_s;
        QProcess bash;
        // File names are completed relative to the working folder, so the offers come from the
        // files SetUp made.
        bash.setWorkingDirectory(dir.path());
        bash.start(u"bash"_s, {u"--norc"_s, u"-c"_s, run});
        EXPECT_TRUE(bash.waitForFinished(30000));
        // Any complaint from bash, such as a syntax error in the generated script, fails the test
        // even if the offers happen to match.
        EXPECT_EQ(bash.readAllStandardError(), QByteArray());
        // With no offers printf still prints one empty line; skipping empty parts turns that into
        // an empty list.
        return QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    }

    // GoogleTest makes a new fixture for each test, so each gets its own folder, which is removed
    // along with the fixture.
    QTemporaryDir dir;
};

TEST_F(BashCompletionTest, TheInstalledCompletionCompletesCommandsOptionsAndFiles)
{
    const QString script =
        QStringLiteral(ORVALLE_BINARY_DIR "/share/bash-completion/completions/tessaly-host");
    ASSERT_TRUE(QFile::exists(script));
    // The last of the words is the one under the cursor; an empty one stands for Tab pressed after
    // a space. In the row after --module, "x" is that option's value and must not be taken for the
    // command.
    const struct
    {
        const char* name;
        QStringList words;
        QStringList offered;
    } rows[] = {
        {"a command", {u"tessaly-host"_s, u"pu"_s}, {u"publish"_s}},
        {"every command",
         {u"tessaly-host"_s, QString()},
         {u"edit"_s, u"export"_s, u"import"_s, u"new"_s, u"preview"_s, u"publish"_s, u"script"_s,
          u"site"_s, u"unpublish"_s}},
        {"after --module", {u"tessaly-host"_s, u"--module"_s, u"x"_s, u"ed"_s}, {u"edit"_s}},
        {"a command's option", {u"tessaly-host"_s, u"publish"_s, u"--o"_s}, {u"--out"_s}},
        {"menu files and folders",
         {u"tessaly-host"_s, u"edit"_s, QString()},
         {u"menu.json"_s, u"menu.orv"_s, u"other.orv"_s, u"site"_s}},
        {"a folder value", {u"tessaly-host"_s, u"publish"_s, u"--out"_s, QString()}, {u"site"_s}},
        {"a file value",
         {u"tessaly-host"_s, u"preview"_s, u"menu.orv"_s, u"--png"_s, u"n"_s},
         {u"notes.txt"_s}},
        {"no guess for numbers", {u"tessaly-host"_s, u"publish"_s, u"--rect"_s, QString()}, {}},
        // The examples in --help name command options; before a command only these count.
        {"options before the command",
         {u"tessaly-host"_s, u"--"_s},
         {u"--help"_s, u"--module"_s, u"--version"_s}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Complete(script, row.words), row.offered);
    }
}

TEST_F(BashCompletionTest, ACommandsParserHelpGivesItsOptions)
{
    // This script is generated here from the texts above, so the expected options follow from
    // ParserHelp and not from the built program.
    const QString script = dir.filePath(u"completion.bash"_s);
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(BashCompletion(HostHelpFrom(handWritten, ParserHelp())).toUtf8());
    // Closing writes out the buffered text; bash opens the file by name next and has to find it
    // complete.
    file.close();
    // Neither "-r" nor the global --module is offered: the synopsis keeps the long name, and
    // --module belongs before the command.
    EXPECT_EQ(Complete(script, {u"tessaly-host"_s, u"publish"_s, u"--"_s}),
              (QStringList{u"--help"_s, u"--help-all"_s, u"--out"_s, u"--plain"_s, u"--rect"_s,
                           u"--site"_s}));
    // The value of --site is called FILE in the help, so file names are offered after it, and "n"
    // matches notes.txt alone.
    EXPECT_EQ(Complete(script, {u"tessaly-host"_s, u"publish"_s, u"--site"_s, u"n"_s}),
              QStringList{u"notes.txt"_s});
}

} // namespace
