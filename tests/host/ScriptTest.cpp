// The script runner in process: how lines are read, how results print, and
// how failures are reported, against the built module loaded as the host
// loads it. This program links no module code.
#include "host/ModuleLoader.h"
#include "host/ScriptRunner.h"
#include "host/ScriptTokenizer.h"
#include "host/ScriptValue.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "tests/host/TestFiles.h"
#include "tests/support/TestPaths.h"

namespace {

// Feeds scripts to a fresh CScriptRunner for each run and compares the exit status, the output
// bytes and the error lines it gathers; two table-driven suites check the tokenizer and the JSON
// string writer by themselves. RunScript joins the two halves: it asks Module() for the shared
// loader, which is filled on first use and then kept for the process, and returns what the
// runner's callbacks collected. Objects and output are not shared between runs, so a test that
// needs earlier state has to put all its steps into one script.
const CModuleLoader& Module()
{
    static CModuleLoader loader;
    // Initialising a static from a lambda makes the load happen once, on the first call. The
    // loader is declared before it because the lambda fills it.
    static const bool loaded = [] {
        QString error;
        const bool ok = loader.Load(QStringLiteral(ORVALLE_BINARY_DIR "/bin/Orvalle.uqvx"), &error);
        EXPECT_TRUE(ok) << error.toStdString();
        return ok;
    }();
    // Checked on each call, not just the first, so after a failed load every later test that runs
    // a script fails too instead of going on quietly.
    EXPECT_TRUE(loaded);
    return loader;
}

struct ScriptRun
{
    // Starts at a value no test expects: the runs here end with 0, or with 1 when some line
    // failed.
    int status = -1;
    QByteArray out;
    QStringList errors;
};

// Both callbacks append to the local result by reference, so output is gathered in the order the
// runner emits it. The error callback is called with one message at a time, which lets tests count
// messages by the size of the list.
ScriptRun RunScript(const QByteArray& script, bool json)
{
    ScriptRun run;
    CScriptRunner runner(
        Module(), json, [&run](const QByteArray& bytes) { run.out += bytes; },
        [&run](const QByteArray& line) { run.errors << QString::fromUtf8(line); });
    // QBuffer works on a non-const QByteArray through a pointer, so it gets a local copy that is
    // declared first and outlives it.
    QByteArray copy = script;
    QBuffer source(&copy);
    source.open(QIODevice::ReadOnly);
    // The second argument is the name that error lines begin with, as in "test.script:2: ...".
    run.status = runner.Run(source, QStringLiteral("test.script"));
    return run;
}

struct TokenRow
{
    const char* name;
    const char* line; // UTF-8
    // Expected tokens as kind letter (w, q, f) and text, separated by '|';
    // or, for a malformed line, "!" and a piece of the message.
    const char* expected;
};

class Tokenizer : public testing::TestWithParam<TokenRow>
{
};

TEST_P(Tokenizer, SplitsWordsLiteralsAndFileReferences)
{
    const TokenRow& row = GetParam();
    QList<CScriptToken> tokens;
    QString error;
    const bool ok = TokenizeScriptLine(QString::fromUtf8(row.line), tokens, &error);
    const QString expected = QString::fromUtf8(row.expected);
    // A row for a malformed line ends here: the rest of the expected text need only occur
    // somewhere in the message, and the token list is not looked at.
    if (expected.startsWith(u'!')) {
        EXPECT_FALSE(ok);
        EXPECT_TRUE(error.contains(expected.mid(1))) << error.toStdString();
        return;
    }
    ASSERT_TRUE(ok) << error.toStdString();
    QStringList got;
    // The token kind indexes "wqf", so the enumerators must keep the order word, quoted literal,
    // file reference. For "Move 0" the list becomes "wMove", "w0".
    for (const CScriptToken& t : tokens)
        got << QString(QLatin1Char("wqf"[t.kind])) + t.text;
    EXPECT_EQ(got.join(u'|'), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Host, Tokenizer,
    testing::Values(
        TokenRow{"words", "Move 0  0\t64 64", "wMove|w0|w0|w64|w64"},
        TokenRow{"literal", "SetURL 3 \"http://a b\"", "wSetURL|w3|qhttp://a b"},
        TokenRow{"escapes", R"(GetHtml "\"\\\/\b\f\n\r\t\u00e9\ud83d\ude00")",
                 "wGetHtml|q\"\\/\b\f\n\r\t\xc3\xa9\xf0\x9f\x98\x80"},
        TokenRow{"emptyLiteral", "GetHtml \"\"", "wGetHtml|q"},
        TokenRow{"fileWord", "SetSiteStructure @site/tree.txt", "wSetSiteStructure|fsite/tree.txt"},
        TokenRow{"fileLiteral", "SetSiteStructure @\"my site.txt\"",
                 "wSetSiteStructure|fmy site.txt"},
        TokenRow{"unterminated", "GetHtml \"open", "!unterminated string literal"},
        TokenRow{"badEscape", R"(GetHtml "\x")", "!unknown escape \\x"},
        TokenRow{"shortUnicodeEscape", R"(GetHtml "\u12g4")", "!bad \\u escape"},
        TokenRow{"glued", "GetHtml \"a\"b", "!expected a blank after the string literal"},
        TokenRow{"controlCharacter", "GetHtml \"a\x01\"", "!control character"},
        TokenRow{"bareAt", "SetSiteStructure @", "!@ without a file path"}),
    [](const auto& row) { return std::string(row.param.name); });

struct JsonRow
{
    const char* name;
    const char16_t* text;
    // Counted in UTF-16 units. The nul row needs it, since with -1 the text "a\0b" would end after
    // the "a".
    qsizetype length; // -1: NUL-terminated
    const char* json;
};

class JsonText : public testing::TestWithParam<JsonRow>
{
};

TEST_P(JsonText, EscapesWhatJsonRequiresAndKeepsEveryUnit)
{
    const JsonRow& row = GetParam();
    EXPECT_EQ(JsonString(QString::fromUtf16(row.text, row.length)), QByteArray(row.json));
}

INSTANTIATE_TEST_SUITE_P(
    Host, JsonText,
    testing::Values(JsonRow{"plain", u"GetCSS", -1, "\"GetCSS\""},
                    JsonRow{"quotesAndBackslash", u"a\"b\\c/", -1, R"("a\"b\\c/")"},
                    JsonRow{"lineEnds", u"}\r\n", -1, R"("}\r\n")"},
                    JsonRow{"controls", u"\x01\x1f\t\b\f", -1, R"("\u0001\u001f\t\b\f")"},
                    JsonRow{"nul", u"a\0b", 3, R"("a\u0000b")"},
                    JsonRow{"nonAscii", u"\u00e9\u20ac", -1, "\"\xc3\xa9\xe2\x82\xac\""},
                    JsonRow{"surrogatePair", u"\U0001F600", -1, "\"\xf0\x9f\x98\x80\""},
                    JsonRow{"loneSurrogates", u"\xd800x\xdc00", 3, R"("\ud800x\udc00")"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ScriptRunner, PrintsOneJsonObjectPerCall)
{
    // The comment and the blank line print nothing, so ten lines give eight objects. CR LF and LF
    // ends are mixed, and leading blanks are allowed. The numbers 2147483647 and -2147483648 are
    // the two ends of the 32-bit range and must both be accepted. GetMinimumSize takes both of its
    // arguments or neither.
    const ScriptRun run = RunScript("# a comment\r\n"
                                    "\r\n"
                                    "GetVersion\r\n"
                                    "  GetBkColor\n"
                                    "GetMinimumSize 3 4\n"
                                    "GetMinimumSize\n"
                                    "SetPublishFolders \"jpg|images\" \"css|\\\"q\\\"\"\n"
                                    "SetPublishFolders\n"
                                    "Move -1 0 64 2147483647\n"
                                    "GetAssetFileName -2147483648\n",
                                    true);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.join(u'\n').toStdString();
    EXPECT_EQ(run.out, QByteArray(R"({"op": "GetVersion", "result": 10}
{"op": "GetBkColor", "result": ""}
{"op": "GetMinimumSize", "result": {"width": 16, "height": 16}}
{"op": "GetMinimumSize", "result": {"width": 16, "height": 16}}
{"op": "SetPublishFolders", "result": ["jpg|images", "css|\"q\""]}
{"op": "SetPublishFolders", "result": []}
{"op": "Move", "result": null}
{"op": "GetAssetFileName", "result": ""}
)"));
}

TEST(ScriptRunner, PlainOutputIsTheResultsThemselves)
{
    const ScriptRun run = RunScript("GetVersion\n"
                                    "GetTheme\n"
                                    "GetMinimumSize\n"
                                    "SetPublishFolders \"a|b\" \"\\u00e9|c\"\n"
                                    "SetID 3\n",
                                    false);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, QByteArray("10\n16 16\na|b\n\xc3\xa9|c\n"));
}

TEST(ScriptRunner, ReportsBadLinesAndGoesOn)
{
    // The op column is the first word as the script wrote it, quotes included. The message column
    // may be just a piece of the full text. 2147483648 is one past the largest 32-bit value.
    const struct
    {
        const char* line;
        const char* op;
        const char* message;
    } cases[] = {
        {"Bogus 1", "Bogus", "unknown operation"},
        {"getversion", "getversion", "unknown operation"},
        {"\"GetVersion\"", "\"GetVersion\"", "unknown operation"},
        {"GetVersion 1", "GetVersion", "too many arguments (usage: GetVersion)"},
        {"SetURL 3", "SetURL", "missing a string as argument 2 (usage: SetURL INT STRING)"},
        {"SetURL x \"a\"", "SetURL", "argument 1 must be a decimal 32-bit integer, not x"},
        {"SetID 2147483648", "SetID",
         "argument 1 must be a decimal 32-bit integer, not 2147483648"},
        {"SetID +5", "SetID", "argument 1 must be a decimal 32-bit integer, not +5"},
        {"SetID 0x10", "SetID", "argument 1 must be a decimal 32-bit integer, not 0x10"},
        {"SetID \"5\"", "SetID", "argument 1 must be a decimal 32-bit integer, not \"5\""},
        {"GetHtml bare", "GetHtml",
         "argument 1 must be a string in double quotes or @PATH, not bare"},
        {"GetHtml \"open", "GetHtml", "unterminated string literal"},
        {"Move 1 2 3", "Move",
         "missing an integer as argument 4 (usage: Move LEFT TOP RIGHT BOTTOM)"},
        {"GetMinimumSize 1", "GetMinimumSize", "missing an integer as argument 2"},
        {"Serialize", "Serialize", "Serialize takes an archive"},
        {"Store", "Store", "missing a path as argument 1 (usage: Store PATH)"},
        {"Draw x.png 0 10 0 0 1 1", "Draw", "the image size must be 1 to 16384 pixels a side"},
        {"SetUniqueName @/nonexistent/file", "SetUniqueName", "/nonexistent/file: cannot open"},
    };
    for (const auto& c : cases) {
        // The GetVersion after the bad line shows that the runner carries on, while the status
        // still ends as 1.
        const ScriptRun run = RunScript(QByteArray(c.line) + "\nGetVersion\n", true);
        EXPECT_EQ(run.status, 1) << c.line;
        const QList<QByteArray> lines = run.out.split('\n');
        // Two output lines make three pieces, because the split leaves an empty one after the last
        // newline. It has to stop the test here, as the lines are indexed below.
        ASSERT_EQ(lines.size(), 3) << c.line << "\n" << run.out.toStdString();
        EXPECT_TRUE(lines[0].startsWith("{\"op\": " + JsonString(QString::fromUtf8(c.op)) +
                                        ", \"error\": \""))
            << lines[0].toStdString();
        // The message is put into its JSON form and stripped of the outer quotes, so that quotes
        // inside it match: not "5" is looked for as not \"5\".
        EXPECT_TRUE(lines[0].contains(JsonString(QString::fromUtf8(c.message)).chopped(1).mid(1)))
            << lines[0].toStdString();
        EXPECT_EQ(lines[1], R"({"op": "GetVersion", "result": 10})") << c.line;
        ASSERT_EQ(run.errors.size(), 1) << c.line;
        EXPECT_TRUE(run.errors[0].startsWith(u"test.script:1: ")) << run.errors[0].toStdString();
    }
}

TEST(ScriptRunner, RejectsLinesThatAreNotUtf8)
{
    const ScriptRun run = RunScript("GetVersion\nGetHtml \"\xff\xfe\"\nGetVersion\n", false);
    EXPECT_EQ(run.status, 1);
    // In plain mode the rejected line leaves no trace in the output; it shows up just in the
    // errors and the status.
    EXPECT_EQ(run.out, "10\n10\n");
    EXPECT_EQ(run.errors,
              QStringList{QStringLiteral("test.script:2: the line is not valid UTF-8")});
}

TEST(ScriptRunner, FileArgumentsPathsAndNewObjects)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QStringLiteral("/with blank");
    ASSERT_TRUE(QDir().mkpath(folder));
    WriteFile(folder + QStringLiteral("/link.txt"), "http://example.com/\xc3\xa9");
    WriteFile(folder + QStringLiteral("/bad.txt"), "\xff");

    // The folder name has a blank in it, so each path must be quoted. JsonString does for that, as
    // the tokenizer reads the same escapes. The order matters: ID 5 and the URL are stored first,
    // New then clears both, which zero.orv records, and Load brings the URL back.
    const QByteArray script = "SetURL 0 @" + JsonString(folder + QStringLiteral("/link.txt")) +
                              "\nGetURL 0\n"
                              "SetUniqueName @" +
                              JsonString(folder + QStringLiteral("/bad.txt")) +
                              "\nSetID 5\n"
                              "Store " +
                              JsonString(folder + QStringLiteral("/five.orv")) +
                              "\nNew\n"
                              "GetURL 0\n"
                              "Store " +
                              JsonString(folder + QStringLiteral("/zero.orv")) + "\nLoad " +
                              JsonString(folder + QStringLiteral("/five.orv")) +
                              "\nGetURL 0\n"
                              "Draw " +
                              JsonString(folder + QStringLiteral("/p.png")) + " 40 30 0 0 40 30\n";
    const ScriptRun run = RunScript(script, true);
    // The unreadable text in bad.txt alone causes this status; the lines after it still run.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, QByteArray(R"({"op": "SetURL", "result": null}
{"op": "GetURL", "result": "http://example.com/é"}
{"op": "SetUniqueName", "error": )") +
                           JsonString(folder + QStringLiteral("/bad.txt: not valid UTF-8 text")) +
                           QByteArray(R"(}
{"op": "SetID", "result": null}
{"op": "Store", "result": null}
{"op": "New", "result": null}
{"op": "GetURL", "result": ""}
{"op": "Store", "result": null}
{"op": "Load", "result": null}
{"op": "GetURL", "result": "http://example.com/é"}
{"op": "Draw", "result": null}
)"));
    // The ID sits in the four bytes from offset 4, lowest byte first, so 5 reads as 05000000. The
    // zero in the other file shows that New reset it.
    EXPECT_EQ(ReadFile(folder + QStringLiteral("/five.orv")).mid(4, 4).toHex(), "05000000");
    EXPECT_EQ(ReadFile(folder + QStringLiteral("/zero.orv")).mid(4, 4).toHex(), "00000000");
    const QImage image(folder + QStringLiteral("/p.png"));
    // An image that failed to load would have size 0 by 0, so this also checks that the file was
    // written and is readable.
    EXPECT_EQ(image.size(), QSize(40, 30));
    EXPECT_TRUE(image.hasAlphaChannel());
}

// The sheet is modal; close whatever it shows so the call returns.
TEST(ScriptRunner, PropertiesOpensTheSheetWithoutAnOwner)
{
    // The sheet may read and write per-user settings: keep them here.
    QTemporaryDir settings;
    RedirectUserSettings(settings.path());
    QTimer closer;
    // Runs inside the dialog's own event loop while the script call is blocked. The timer repeats,
    // so a tick that comes before the sheet is up finds no modal widget and does nothing.
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    // Has to be started before the script, because RunScript does not return until the sheet is
    // closed.
    closer.start(50);
    const ScriptRun run = RunScript("Properties\nGetVersion\n", true);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, QByteArray("{\"op\": \"Properties\", \"result\": null}\n"
                                  "{\"op\": \"GetVersion\", \"result\": 10}\n"));
}

} // namespace
