// tessaly-host new and script, run as a program the way people and the
// other test suites run it.
#include "module/MenuExtension.h"
#include "tests/platform/ArchiveBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>

#include "tests/host/TestFiles.h"
#include "tests/support/HostRun.h"

namespace {

// Runs tessaly-host as a separate process and checks what a caller sees: exit status, standard
// output, the error lines and the files left on disk. A test prepares files in its own temporary
// folder, passes arguments, standard input, a working folder and sometimes a hook on the process
// or its environment to Host(), then inspects the HostRun that comes back. Expected object bytes
// are made in the test by passing a CMenuExtension to StoreObject. Status 0 means success, 1 a
// failed module, file, script call or display, and 2 a usage error; the usage errors are rows of a
// table run through UsageError, which makes its own folder.
class HostCommand : public testing::Test
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs the host
    // against a folder that was not created.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Gives an absolute path inside the folder whether or not the file exists, so it also serves
    // for files that are expected to be missing.
    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    // Hidden files are listed too, so a leftover whose name starts with a dot is noticed. Folders
    // are not listed.
    QStringList Entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    // GoogleTest builds a new fixture for each test, so no files carry over from one test to the
    // next. The folder is removed with the fixture.
    QTemporaryDir dir;
};

// Pins the stored form of a default menu in two ways: fixed sizes and bytes at both ends, and
// equality with an object built here. The fixed values catch a format change that would alter the
// host's object and the test's object alike.
TEST_F(HostCommand, NewWritesTheNewObjectsBytes)
{
    // No working folder is passed here, so the file name has to be absolute. The next run passes
    // the folder and uses a relative name instead.
    const HostRun run = Host({QStringLiteral("new"), Path("menu.orv")});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.join(u'\n').toStdString();
    // It names the file and what to run next.
    EXPECT_EQ(run.out,
              QStringLiteral("%1: a new menu with the default items and style\n"
                             "  edit it:    tessaly-host edit %1\n"
                             "  publish it: tessaly-host publish %1 --site-dir SITE --out OUT\n")
                  .arg(Path("menu.orv"))
                  .toUtf8());
    // A name a shell would split is quoted in the commands.
    const HostRun spaced =
        Host({QStringLiteral("new"), QStringLiteral("it's mine.orv")}, {}, dir.path());
    // Inside single quotes a shell has no escape, so the apostrophe closes the quotes, is written
    // as \' and opens them again: it's mine.orv becomes 'it'\''s mine.orv'. The newline in the
    // expected text shows that nothing follows the name.
    EXPECT_EQ(spaced.status, 0);
    EXPECT_TRUE(spaced.out.contains("tessaly-host edit 'it'\\''s mine.orv'\n"))
        << spaced.out.toStdString();
    const QByteArray bytes = ReadFile(Path("menu.orv"));
    // The size is asserted first so that a short file stops here. The two checks below then cover
    // the first 10 bytes and the last 2 + 8 + 8 = 18.
    ASSERT_EQ(bytes.size(), 350);
    EXPECT_EQ(bytes.left(10).toHex(' '), Hex("64000000 00000000 0500").toHex(' '));
    EXPECT_EQ(bytes.right(18).toHex(' '), Hex("0100 fffeff022d003100 fffeff022d003100").toHex(' '));

    // A default object made in this process must store to the same bytes as the one the host
    // wrote, which covers the middle part that the fixed checks leave out.
    CMenuExtension object;
    EXPECT_EQ(StoreObject(object), bytes);
}

// A menu someone built stays unless they say --force; a link standing at the
// name, even one that leads nowhere, is something there too.
TEST_F(HostCommand, NewRefusesAnExistingFileUnlessForced)
{
    WriteFile(Path("menu.orv"), "someone's menu");
    // The target is never created. An existence test that follows links answers no for such a
    // link, so the host has to look at the link itself to refuse it.
    ASSERT_TRUE(QFile::link(Path("nowhere"), Path("link.orv")));
    for (const char* name : {"menu.orv", "link.orv"}) {
        const HostRun run = Host({QStringLiteral("new"), Path(name)});
        EXPECT_EQ(run.status, 1) << name;
        // The whole list is compared, so a second error line would fail the test as well.
        EXPECT_EQ(
            run.errors,
            QStringList{QStringLiteral("tessaly-host: %1: already exists (--force replaces it)")
                            .arg(Path(name))});
    }
    EXPECT_EQ(ReadFile(Path("menu.orv")), "someone's menu");
    EXPECT_EQ(QFileInfo(Path("link.orv")).symLinkTarget(), Path("nowhere"));
    // Writing through the link would have created its target. That the target is still missing
    // shows the refusal came before any write.
    EXPECT_FALSE(QFileInfo::exists(Path("nowhere")));

    // The option stands after the file name here, so options are accepted behind positional
    // arguments.
    const HostRun forced =
        Host({QStringLiteral("new"), Path("menu.orv"), QStringLiteral("--force")});
    EXPECT_EQ(forced.status, 0) << forced.errors.join(u'\n').toStdString();
    CMenuExtension object;
    // Comparing the complete contents also shows that nothing of the previous 14 bytes is left
    // over.
    EXPECT_EQ(ReadFile(Path("menu.orv")), StoreObject(object));
}

// A link set through the interface is a value like one from a file: it
// cannot end its attribute in the markup.
TEST_F(HostCommand, ALinkSetByScriptStaysInItsAttribute)
{
    // After C++ unescaping the script line is SetURL 0 "\"><script>alert(1)</script>", and after
    // the script's own unescaping the value starts with a bare double quote. That quote is the one
    // character that could close href.
    const HostRun run = Host({QStringLiteral("script")},
                             "SetURL 0 \"\\\"><script>alert(1)</script>\"\nGetHtml \"\"\n");
    EXPECT_EQ(run.status, 0) << run.errors.join(u'\n').toStdString();
    // Only the quote is turned into &quot;. The angle brackets stay as they are, because inside a
    // quoted attribute value they do not end the attribute.
    EXPECT_TRUE(run.out.contains("<a class=\"circle circle1\" "
                                 "href=\"&quot;><script>alert(1)</script>\"><div>Email</div></a>"))
        << run.out.toStdString();
    // This is the form an unescaped quote would give: href is closed as empty and the script
    // element begins right after it.
    EXPECT_FALSE(run.out.contains("href=\"\"><script>")) << run.out.toStdString();
}

// Usage errors are the UsageError table below.
TEST_F(HostCommand, ModuleAndFileErrorsAreOneLine)
{
    // Three different stages fail here: loading the module, opening a script and writing an
    // object.
    const struct
    {
        QStringList args;
        int status;
        // Compared as a prefix. The last row stops after "cannot write: " and so leaves the reason
        // that follows unchecked.
        const char* message;
    } cases[] = {
        {{QStringLiteral("--module"), QStringLiteral("/nonexistent/M.uqvx"), QStringLiteral("new"),
          QStringLiteral("x.orv")},
         1,
         "tessaly-host: module /nonexistent/M.uqvx not found"},
        {{QStringLiteral("script"), QStringLiteral("/nonexistent/script.txt")},
         1,
         "tessaly-host: /nonexistent/script.txt: cannot open: No such file or directory"},
        {{QStringLiteral("new"), QStringLiteral("/nonexistent/dir/x.orv")},
         1,
         "tessaly-host: /nonexistent/dir/x.orv: cannot write: "},
    };
    for (const auto& c : cases) {
        // The temporary folder is the working folder, so the relative x.orv of the first row would
        // land there if it were written. The check after the loop would then find it.
        const HostRun run = Host(c.args, {}, dir.path());
        EXPECT_EQ(run.status, c.status) << c.args.join(u' ').toStdString();
        // Asserted rather than expected, because the next check indexes the first element and an
        // empty list has none.
        ASSERT_EQ(run.errors.size(), 1)
            << c.args.join(u' ').toStdString() << ": " << run.errors.join(u'\n').toStdString();
        EXPECT_TRUE(run.errors[0].startsWith(QString::fromUtf8(c.message)))
            << run.errors[0].toStdString();
    }
    EXPECT_TRUE(Entries().isEmpty()) << Entries().join(u' ').toStdString();

    const HostRun help = Host({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: tessaly-host [--module PATH] COMMAND"));
}

// A round trip through the host has to keep values that differ from the defaults, so the object
// gets nested items, a character outside ASCII, a font name and a map entry before it is stored.
TEST_F(HostCommand, ScriptLoadsAndStoresTheSameBytes)
{
    CMenuExtension rich;
    rich.Settings().id = 31;
    // Index 1 relies on a default menu having at least two items. After SetSize(2) only the second
    // sub-item is filled in, so the first one tests an item left at its initial values.
    rich.Settings().menuItems[1].subItems.SetSize(2);
    rich.Settings().menuItems[1].subItems[1].text = QStringLiteral("Nested \u00e9");
    rich.Settings().menuItems[1].subItems[1].subItems.SetSize(1);
    rich.Settings().style.fontName = QStringLiteral("DejaVu Sans");
    rich.Settings().breakpointData.insert(QStringLiteral("2"), QStringLiteral("18"));
    const QByteArray bytes = StoreObject(rich);
    WriteFile(Path("in.orv"), bytes);

    // The argument "-" names standard input as the script. Both paths are relative to the working
    // folder passed last, and the one with a space has to be quoted to stay a single argument.
    const HostRun run =
        Host({QStringLiteral("script"), QStringLiteral("--json"), QStringLiteral("-")},
             "Load in.orv\nStore \"out copy.orv\"\n", dir.path());
    EXPECT_EQ(run.status, 0) << run.errors.join(u'\n').toStdString();
    EXPECT_EQ(run.out,
              "{\"op\": \"Load\", \"result\": null}\n{\"op\": \"Store\", \"result\": null}\n");
    EXPECT_EQ(ReadFile(Path("out copy.orv")), bytes);
}

// Mixes good and bad calls to show that a failed call is reported and the script goes on, and that
// results and errors reach standard output in the order of the calls.
TEST_F(HostCommand, ScriptFromAFilePrintsJsonLines)
{
    WriteFile(Path("calls.txt"),
              "GetVersion\nGetMinimumSize\nMove 0 0 64 64\nIncludeResource \"a.js\"\nBogus\n"
              "SetURL 1 unquoted\nUseDIV\n");
    const HostRun run =
        Host({QStringLiteral("--module"), QStringLiteral(ORVALLE_BINARY_DIR "/bin/Orvalle.uqvx"),
              QStringLiteral("script"), QStringLiteral("--json"), Path("calls.txt")});
    // Two of the seven calls fail, which is enough for status 1 even though the last call
    // succeeds.
    EXPECT_EQ(run.status, 1);
    const QList<QByteArray> lines = run.out.split('\n');
    // Seven calls give seven lines. Each ends with a newline, so splitting leaves an empty eighth
    // element.
    ASSERT_EQ(lines.size(), 8) << run.out.toStdString();
    EXPECT_EQ(lines[0], R"({"op": "GetVersion", "result": 10})");
    EXPECT_EQ(lines[1], R"({"op": "GetMinimumSize", "result": {"width": 16, "height": 16}})");
    EXPECT_EQ(lines[2], R"({"op": "Move", "result": null})");
    // Only the start is compared, so the list may hold more entries after a.js.
    EXPECT_TRUE(lines[3].startsWith(R"({"op": "IncludeResource", "result": ["a.js")"))
        << lines[3].toStdString();
    EXPECT_EQ(lines[4], R"({"op": "Bogus", "error": "unknown operation"})");
    // A string argument needs quotes, unlike the path of Load, which other tests here give as a
    // bare word. The argument number counts from 1 after the operation name: 1 is the INT and
    // unquoted is argument 2.
    const char* malformed = "argument 2 must be a string in double quotes or @PATH, not unquoted "
                            "(usage: SetURL INT STRING)";
    EXPECT_EQ(lines[5], R"({"op": "SetURL", "error": ")" + QByteArray(malformed) + "\"}");
    // UseDIV comes after both failures, so its result proves that the script was not cut short.
    EXPECT_EQ(lines[6], R"({"op": "UseDIV", "result": 0})");
    const QString file = Path("calls.txt");
    // Each failure also appears on standard error with the script's name and the number of the
    // line in it. Bogus is the fifth line and SetURL the sixth.
    EXPECT_EQ(run.errors,
              (QStringList{QStringLiteral("tessaly-host: %1:5: Bogus: unknown operation").arg(file),
                           QStringLiteral("tessaly-host: %1:6: SetURL: %2")
                               .arg(file, QString::fromUtf8(malformed))}));
}

// A driving process sees each result before it sends the next line.
TEST_F(HostCommand, ScriptOnStandardInputAnswersLineByLine)
{
    QProcess process;
    // StartHost leaves the process running, so the test can write a call and read its answer in
    // turn while standard input is still open.
    StartHost(process, {QStringLiteral("script"), QStringLiteral("--json")});
    ASSERT_TRUE(process.waitForStarted());
    for (const char* op : {"GetVersion", "UseDIV"}) {
        process.write(QByteArray(op) + '\n');
        QByteArray line;
        // The answer may arrive in pieces, so reading goes on until a newline. A host that held
        // back its output until the end of input would run into the 20 second limit, and the check
        // below would then see an incomplete or empty line.
        while (!line.endsWith('\n') && process.waitForReadyRead(20000))
            line += process.readAllStandardOutput();
        EXPECT_TRUE(line.startsWith("{\"op\": \"" + QByteArray(op) + "\", \"result\": "))
            << line.toStdString();
    }
    // Closing the channel is the end of the script. Without it the host would go on waiting for
    // another call and waitForFinished would time out.
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0);
}

// Damaged and hostile files fail with one clear line naming the archive's
// error, caught by type from inside the module, and exit status 1.
TEST_F(HostCommand, RefusesDamagedAndHostileFiles)
{
    const QByteArray good = StoreObject(*std::make_unique<CMenuExtension>());
    // The first 10 bytes open a menu with one item, and each 11-byte block added in the loop opens
    // one more level inside it. A million levels go far beyond the limit of 1000, so the reader
    // has to stop early instead of following them down.
    QByteArray deep = Hex("64000000 00000000 0100");
    for (int i = 0; i < 1000000; ++i)
        deep += Hex("0000000000 ff000000 0100");
    const struct
    {
        // The name goes into the script unquoted, so it must not contain a space.
        const char* file;
        // Numbers are little-endian. In count.orv, 00286bee after the ffff mark reads as
        // 0xee6b2800 = 4000000000, with 6 bytes left. In string.orv, 00000080 reads as 0x80000000
        // = 2147483648, with 4 bytes left. Both have to be refused by comparing the count with the
        // remaining bytes, before space is set aside for it.
        QByteArray bytes;
        // Matched as the start of the message after the file name, so rows that end in a colon and
        // a space accept whatever detail follows.
        const char* error;
    } cases[] = {
        {"truncated.orv", good.left(200), "archive error (endOfFile): "},
        {"empty.orv", QByteArray(), "archive error (endOfFile): "},
        {"count.orv", Hex("64000000 00000000 ffff 00286bee 000000000000"),
         "archive error (endOfFile): 4000000000 menu items cannot fit in the 6 bytes left"},
        {"string.orv", Hex("64000000 00000000 0000 fffeff ff ffff 00000080 41004200"),
         "archive error (endOfFile): 2147483648 string characters cannot fit in the 4 bytes left"},
        {"deep.orv", deep, "archive error (tooDeep): items nested deeper than 1000 levels"},
        {"trailing.orv", good + "xyz", "3 unexpected bytes after the object"},
    };
    for (const auto& c : cases) {
        WriteFile(Path(c.file), c.bytes);
        // The target exists beforehand; a failed Store must leave it whole.
        WriteFile(Path("kept.orv"), good);
        // Store runs after the failed Load on purpose: it shows that the script goes on and that
        // the object left behind can still be used.
        const QByteArray script = "Load " + QByteArray(c.file) + "\nStore kept.orv\n";
        const HostRun run =
            Host({QStringLiteral("script"), QStringLiteral("--json")}, script, dir.path());
        // The failed Load alone decides the status. It stays 1 in the cases where Store succeeds.
        EXPECT_EQ(run.status, 1) << c.file;
        const QList<QByteArray> lines = run.out.split('\n');
        // Two lines must exist before the checks below index lines[0] and lines[1].
        ASSERT_GE(lines.size(), 2) << c.file;
        // The closing quote and brace are left out, because the text is used as a prefix and the
        // message may continue.
        const QByteArray expected =
            "{\"op\": \"Load\", \"error\": \"" + QByteArray(c.file) + ": " + c.error;
        EXPECT_TRUE(lines[0].startsWith(expected)) << lines[0].toStdString();
        ASSERT_FALSE(run.errors.isEmpty()) << c.file;
        // A script read from standard input is called <stdin> in errors, and Load is its first
        // line.
        EXPECT_TRUE(run.errors[0].startsWith(
            QStringLiteral("tessaly-host: <stdin>:1: Load: %1: ").arg(QString::fromUtf8(c.file))))
            << run.errors[0].toStdString();
        if (QByteArray(c.file) == "deep.orv") {
            // The partly loaded tree holds one level too many to be stored.
            EXPECT_EQ(
                lines[1],
                R"({"op": "Store", "error": "kept.orv: archive error (tooDeep): items nested deeper than 1000 levels"})");
            // The limit applies when storing too, and hitting it must not damage the target that
            // was written before the run.
            EXPECT_EQ(ReadFile(Path("kept.orv")), good);
        } else {
            // In the other cases what remains after the failed Load can be stored, so kept.orv is
            // replaced. That is why it is written afresh on each pass.
            EXPECT_EQ(lines[1], R"({"op": "Store", "result": null})") << c.file;
        }
    }
    // No temporary file is left behind.
    for (const QString& name : Entries())
        EXPECT_TRUE(name.endsWith(u".orv")) << name.toStdString();
}

// Each of these fails before the property sheet would open; a sheet opened
// by mistake waits for a user on the offscreen platform and shows as a
// timeout in Host().
TEST_F(HostCommand, EditRefusesBadInputWithoutOpeningTheSheet)
{
    // The first 20 bytes of a valid object, so that reading starts normally and then runs out of
    // data.
    const QByteArray truncated = StoreObject(*std::make_unique<CMenuExtension>()).left(20);
    WriteFile(Path("truncated.orv"), truncated);
    const struct
    {
        const char* name;
        QStringList args;
        int status;
        // A QString here because the expected text contains the path of the temporary folder,
        // known only at run time. It is compared as a prefix.
        QString message;
    } cases[] = {
        {"missing file",
         {QStringLiteral("edit"), Path("missing.orv")},
         1,
         QStringLiteral("tessaly-host: %1: no such file (tessaly-host new %1 makes a new menu)")
             .arg(Path("missing.orv"))},
        {"truncated file",
         {QStringLiteral("edit"), Path("truncated.orv")},
         1,
         QStringLiteral("tessaly-host: %1: archive error (endOfFile): ")
             .arg(Path("truncated.orv"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HostRun run = Host(c.args, {}, dir.path());
        EXPECT_EQ(run.status, c.status);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        ASSERT_EQ(run.errors.size(), 1) << run.errors.join(u'\n').toStdString();
        EXPECT_TRUE(run.errors[0].startsWith(c.message)) << run.errors[0].toStdString();
    }
    EXPECT_EQ(ReadFile(Path("truncated.orv")), truncated);
    // Checks two things at once: missing.orv was not created by the failed edit, and no temporary
    // file was left beside the damaged one.
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("truncated.orv")});
}

// Without --json a string result is written exactly as it is, with no newline added, while a
// number gets one. SetURL prints nothing, GetURL prints a, CR, LF, b, and GetVersion then adds 10
// and a newline, which gives "a\r\nb10\n".
TEST_F(HostCommand, PlainScriptOutputKeepsLineEnds)
{
    const HostRun run = Host({QStringLiteral("script")},
                             "SetURL 0 \"a\\r\\nb\"\nGetURL 0\nGetVersion\n", dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "a\r\nb10\n");
}

// Works only as long as the script command makes no window application at the start: Qt ends the
// process when a QGuiApplication cannot connect to its display.
TEST_F(HostCommand, CommandsWithoutWindowsNeedNoReachableDisplay)
{
    // A stale DISPLAY (an ssh session, a CI runner) must not stop a script.
    const HostRun run = Host({QStringLiteral("script"), QStringLiteral("--json")}, "GetVersion\n",
                             dir.path(), [](QProcess&, QProcessEnvironment& env) {
                                 // A platform named in the environment would be used whatever
                                 // DISPLAY says, and a Wayland display could be used in place of
                                 // the X one. Both are removed so that only the unreachable :77 is
                                 // left.
                                 env.remove(QStringLiteral("QT_QPA_PLATFORM"));
                                 env.remove(QStringLiteral("WAYLAND_DISPLAY"));
                                 env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":77"));
                             });
    EXPECT_EQ(run.status, 0) << run.errors.join(u'\n').toStdString();
    EXPECT_EQ(run.out, "{\"op\": \"GetVersion\", \"result\": 10}\n");
}

TEST_F(HostCommand, ReadFailuresAndOddPathsStayOneErrorLine)
{
    // Standard input that cannot be read is a failure, not an empty script.
    const QString folder = dir.path();
    const HostRun unreadable = Host({QStringLiteral("script"), QStringLiteral("--json")}, {},
                                    folder, [folder](QProcess& process, QProcessEnvironment&) {
                                        // On Unix a folder can be opened for reading, but reading
                                        // from it fails. The host therefore starts normally and
                                        // meets the error only when it asks for the first line.
                                        process.setStandardInputFile(folder);
                                    });
    EXPECT_EQ(unreadable.status, 1);
    ASSERT_EQ(unreadable.errors.size(), 1);
    EXPECT_TRUE(unreadable.errors[0].contains(u"read error")) << unreadable.errors[0].toStdString();

    // A path decoded from a literal may hold line breaks and escape codes.
    const HostRun odd = Host({QStringLiteral("script")}, "Load \"a\\nb\\u001b[31m\"\n", folder);
    EXPECT_EQ(odd.status, 1);
    // The path contains a real line break, so a count of one already shows that it was escaped
    // before printing.
    ASSERT_EQ(odd.errors.size(), 1);
    // Control characters appear as \x and two hex digits: the newline as \x0a and the escape
    // character as \x1b. The harmless [31m after it stays readable.
    EXPECT_TRUE(odd.errors[0].contains(u"a\\x0ab\\x1b[31m")) << odd.errors[0].toStdString();
}

// The file menu.orv does not exist here, yet the error is about the window and not about the file.
// The display is therefore checked before the object file is opened.
TEST_F(HostCommand, EditWithoutAReachableDisplaySaysSoInOneLine)
{
    const HostRun run = Host({QStringLiteral("edit"), Path("menu.orv")}, {}, dir.path(),
                             [](QProcess&, QProcessEnvironment& env) {
                                 env.remove(QStringLiteral("QT_QPA_PLATFORM"));
                                 env.remove(QStringLiteral("WAYLAND_DISPLAY"));
                                 env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":77"));
                             });
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.errors.size(), 1) << run.errors.join(u'\n').toStdString();
    // Only the start is compared. The case with no display variable at all has its own test, which
    // checks the full text.
    EXPECT_TRUE(run.errors[0].startsWith(u"tessaly-host: cannot open a window"))
        << run.errors[0].toStdString();
}

} // namespace

namespace {

TEST_F(HostCommand, VersionAndHelpOfEachCommand)
{
    const HostRun version = Host({QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0);
    // ORVALLE_VERSION has to be a string literal, since it is joined to its neighbours at compile
    // time.
    EXPECT_EQ(version.out, "tessaly-host " ORVALLE_VERSION "\n");

    const struct
    {
        const char* command;
        const char* usage;
        // Options the help text has to list; it may list others as well. The --module and --help
        // options are added for each command in the loop below.
        QStringList options;
    } commands[] = {
        {"new",
         "Usage: tessaly-host [--module PATH] new FILE.orv [--force]\n",
         {QStringLiteral("--force")}},
        {"edit",
         "Usage: tessaly-host [--module PATH] edit [FILE.orv] [--site-dir DIR [--page PAGE]]\n",
         {QStringLiteral("--site-dir DIR"), QStringLiteral("--page PAGE")}},
        {"publish",
         "Usage: tessaly-host [--module PATH] publish [FILE.orv] --out DIR [OPTIONS]\n",
         {QStringLiteral("--out DIR"), QStringLiteral("--rect L,T,R,B"),
          QStringLiteral("--site FILE"), QStringLiteral("--publish-folders EXT|FOLDER,..."),
          QStringLiteral("--breakpoints N:WIDTH,..."), QStringLiteral("--id ID"),
          QStringLiteral("--drive-root DIR"), QStringLiteral("--jquery FILE"),
          QStringLiteral("--site-dir DIR"), QStringLiteral("--pages GLOB,...")}},
        {"preview",
         "Usage: tessaly-host [--module PATH] preview FILE.orv --png OUT.png [--rect L,T,R,B]\n",
         {QStringLiteral("--png OUT.png"), QStringLiteral("--rect L,T,R,B")}},
        {"script",
         "Usage: tessaly-host [--module PATH] script [--json] [SCRIPT|-]\n",
         {QStringLiteral("--json")}},
        {"site",
         "Usage: tessaly-host [--module PATH] site DIR [--page PAGE]\n",
         {QStringLiteral("--page PAGE")}},
    };
    const HostRun overview = Host({QStringLiteral("--help")});
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        // --help needs no module: it is answered before one is loaded.
        const HostRun help =
            Host({QStringLiteral("--module"), QStringLiteral("/nonexistent/M.uqvx"),
                  QString::fromUtf8(c.command), QStringLiteral("--help")});
        EXPECT_EQ(help.status, 0);
        EXPECT_TRUE(help.errors.isEmpty()) << help.errors.join(u'\n').toStdString();
        EXPECT_TRUE(help.out.startsWith(c.usage)) << help.out.toStdString();
        const QString text = QString::fromUtf8(help.out);
        // The line break and two spaces before an option and the space after it pin it to the
        // start of its own entry, so a mention in the usage line or in another option's
        // description does not count.
        for (const QString& option :
             c.options + QStringList{QStringLiteral("--module PATH"), QStringLiteral("--help")})
            EXPECT_TRUE(text.contains(QStringLiteral("\n  ") + option + u' '))
                << option.toStdString();
        // The prefix "Usage: tessaly-host [--module PATH] " is 36 characters long. Cutting it off
        // leaves, for example, "new FILE.orv [--force]" with its newline, which has to stand as a
        // whole line in the general help.
        EXPECT_TRUE(overview.out.contains("\n  " + QByteArray(c.usage).mid(36)));
    }
}

// One bad command line and the exact error it must give.
struct UsageRow
{
    // Also used as the last part of the test's name, so it has to be unique and may contain only
    // letters, digits and underscores.
    const char* name;
    QStringList args; // run in an empty folder
    // The complete line, not a prefix: a change of wording in the host has to be repeated here.
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a row
// would be shown as raw bytes.
void PrintTo(const UsageRow& row, std::ostream* out)
{
    *out << row.name;
}

// Holds no state of its own; it exists because TEST_P needs a fixture that carries the parameter.
class UsageError : public testing::TestWithParam<UsageRow>
{
};

// Every usage error of every command: status 2, nothing on stdout, one line
// on stderr, nothing written.
TEST_P(UsageError, IsOneLineWithStatusTwo)
{
    const UsageRow& row = GetParam();
    QTemporaryDir dir;
    const HostRun run = Host(row.args, {}, dir.path());
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    // Comparing with a list of one element checks the number of lines and the text together.
    EXPECT_EQ(run.errors, QStringList{QString::fromUtf8(row.message)});
    EXPECT_TRUE(run.warnings.isEmpty());
    // Folders are included, unlike in Entries(), because many rows pass --out out and a host that
    // created the folder before checking its arguments would leave it here. NoDotAndDotDot keeps
    // the folder's own two entries from spoiling the comparison.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}

// Wrong or missing arguments repeat the command's usage with the reason in brackets, while a bad
// option value names the option and points to --help. The rectangle rules differ by command:
// preview limits each side to 1 to 16384 pixels, so widths of 100000 and 0 both fail, while
// publish asks only for R >= L and B >= T, so 10,10,5,20 fails because 5 < 10. The function at the
// end names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Host, UsageError,
    testing::Values(
        UsageRow{"noCommand", {}, "tessaly-host: no command given (see tessaly-host --help)"},
        UsageRow{"unknownCommand",
                 {QStringLiteral("frobnicate")},
                 "tessaly-host: unknown command \"frobnicate\" (see tessaly-host --help)"},
        UsageRow{"unknownOption",
                 {QStringLiteral("--frobnicate")},
                 "tessaly-host: unknown option --frobnicate (see tessaly-host --help)"},
        UsageRow{"versionWithAValue",
                 {QStringLiteral("--version=2")},
                 "tessaly-host: --version takes no value (see tessaly-host --help)"},
        UsageRow{"moduleWithoutAPath",
                 {QStringLiteral("new"), QStringLiteral("x.orv"), QStringLiteral("--module")},
                 "tessaly-host: --module needs a path (see tessaly-host new --help)"},
        UsageRow{"newWithoutAFile",
                 {QStringLiteral("new")},
                 "tessaly-host: usage: tessaly-host new FILE.orv [--force] (no object file given)"},
        UsageRow{"newWithTwoFiles",
                 {QStringLiteral("new"), QStringLiteral("a.orv"), QStringLiteral("b.orv")},
                 "tessaly-host: usage: tessaly-host new FILE.orv [--force] (one object file only)"},
        UsageRow{"editWithTwoFiles",
                 {QStringLiteral("edit"), QStringLiteral("a.orv"), QStringLiteral("b.orv")},
                 "tessaly-host: usage: tessaly-host edit [FILE.orv] [--site-dir DIR [--page PAGE]] "
                 "(one object file only)"},
        UsageRow{
            "scriptUnknownOption",
            {QStringLiteral("script"), QStringLiteral("--yaml")},
            "tessaly-host: usage: tessaly-host script [--json] [SCRIPT|-] (unknown option --yaml)"},
        UsageRow{"scriptJsonWithAValue",
                 {QStringLiteral("script"), QStringLiteral("--json=yes")},
                 "tessaly-host: --json takes no value (see tessaly-host script --help)"},
        UsageRow{"previewWithoutPng",
                 {QStringLiteral("preview"), QStringLiteral("a.orv")},
                 "tessaly-host: usage: tessaly-host preview FILE.orv --png OUT.png [--rect "
                 "L,T,R,B] (--png is required)"},
        UsageRow{"previewWithoutAFile",
                 {QStringLiteral("preview"), QStringLiteral("--png"), QStringLiteral("x.png")},
                 "tessaly-host: usage: tessaly-host preview FILE.orv --png OUT.png [--rect "
                 "L,T,R,B] (no object file given)"},
        UsageRow{"previewUnknownOption",
                 {QStringLiteral("preview"), QStringLiteral("a.orv"), QStringLiteral("--png"),
                  QStringLiteral("x.png"), QStringLiteral("--size"), QStringLiteral("3")},
                 "tessaly-host: usage: tessaly-host preview FILE.orv --png OUT.png [--rect "
                 "L,T,R,B] (unknown option --size)"},
        UsageRow{"previewRectTooLarge",
                 {QStringLiteral("preview"), QStringLiteral("a.orv"), QStringLiteral("--png"),
                  QStringLiteral("x.png"), QStringLiteral("--rect"),
                  QStringLiteral("0,0,100000,10")},
                 "tessaly-host: --rect wants L,T,R,B with 1 to 16384 pixels a side, not "
                 "\"0,0,100000,10\" (see tessaly-host preview --help)"},
        UsageRow{"previewEmptyRect",
                 {QStringLiteral("preview"), QStringLiteral("a.orv"), QStringLiteral("--png=x.png"),
                  QStringLiteral("--rect"), QStringLiteral("0,0,0,0")},
                 "tessaly-host: --rect wants L,T,R,B with 1 to 16384 pixels a side, not "
                 "\"0,0,0,0\" (see tessaly-host preview --help)"},
        UsageRow{"siteWithoutAFolder",
                 {QStringLiteral("site")},
                 "tessaly-host: usage: tessaly-host site DIR [--page PAGE] (no folder given)"},
        UsageRow{"siteWithTwoFolders",
                 {QStringLiteral("site"), QStringLiteral("a"), QStringLiteral("b")},
                 "tessaly-host: usage: tessaly-host site DIR [--page PAGE] (one folder only)"},
        UsageRow{"publishWithoutOut",
                 {QStringLiteral("publish")},
                 "tessaly-host: usage: tessaly-host publish [FILE.orv] --out DIR [OPTIONS] (--out "
                 "DIR is required)"},
        UsageRow{"publishOutWithoutAValue",
                 {QStringLiteral("publish"), QStringLiteral("--out")},
                 "tessaly-host: --out needs a value (see tessaly-host publish --help)"},
        UsageRow{"publishRectOfThreeNumbers",
                 {QStringLiteral("publish"), QStringLiteral("--out"), QStringLiteral("out"),
                  QStringLiteral("--rect"), QStringLiteral("1,2,3")},
                 "tessaly-host: --rect wants L,T,R,B with R >= L and B >= T, not \"1,2,3\" (see "
                 "tessaly-host publish --help)"},
        UsageRow{"publishRectInverted",
                 {QStringLiteral("publish"), QStringLiteral("--out"), QStringLiteral("out"),
                  QStringLiteral("--rect=10,10,5,20")},
                 "tessaly-host: --rect wants L,T,R,B with R >= L and B >= T, not \"10,10,5,20\" "
                 "(see tessaly-host publish --help)"},
        UsageRow{"publishBreakpointWithoutWidth",
                 {QStringLiteral("publish"), QStringLiteral("--out"), QStringLiteral("out"),
                  QStringLiteral("--breakpoints"), QStringLiteral("1")},
                 "tessaly-host: --breakpoints wants N:WIDTH,... with WIDTH > 0, not \"1\" (see "
                 "tessaly-host publish --help)"},
        UsageRow{"publishBreakpointOfZeroWidth",
                 {QStringLiteral("publish"), QStringLiteral("--out"), QStringLiteral("out"),
                  QStringLiteral("--breakpoints"), QStringLiteral("1:0")},
                 "tessaly-host: --breakpoints wants N:WIDTH,... with WIDTH > 0, not \"1:0\" (see "
                 "tessaly-host publish --help)"},
        UsageRow{"publishIdNotASelector",
                 {QStringLiteral("publish"), QStringLiteral("--out"), QStringLiteral("out"),
                  QStringLiteral("--id"), QStringLiteral("a b")},
                 "tessaly-host: --id wants a letter followed by letters, digits, - or _, not \"a "
                 "b\" (see tessaly-host publish --help)"},
        UsageRow{"publishPlainWithAValue",
                 {QStringLiteral("publish"), QStringLiteral("--out"), QStringLiteral("out"),
                  QStringLiteral("--plain=yes")},
                 "tessaly-host: --plain takes no value (see tessaly-host publish --help)"},
        UsageRow{"publishEmptyMenuLabel",
                 {QStringLiteral("publish"), QStringLiteral("--out"), QStringLiteral("out"),
                  QStringLiteral("--menu-label"), QStringLiteral(" ")},
                 "tessaly-host: --menu-label wants a text to name the menu (see tessaly-host "
                 "publish --help)"},
        UsageRow{"publishMenuLabelWithoutAValue",
                 {QStringLiteral("publish"), QStringLiteral("--out"), QStringLiteral("out"),
                  QStringLiteral("--menu-label")},
                 "tessaly-host: --menu-label needs a value (see tessaly-host publish --help)"},
        UsageRow{"publishUnknownOption",
                 {QStringLiteral("publish"), QStringLiteral("--out"), QStringLiteral("out"),
                  QStringLiteral("--colour"), QStringLiteral("red")},
                 "tessaly-host: usage: tessaly-host publish [FILE.orv] --out DIR [OPTIONS] "
                 "(unknown option --colour)"},
        UsageRow{"publishTwoFiles",
                 {QStringLiteral("publish"), QStringLiteral("a.orv"), QStringLiteral("b.orv"),
                  QStringLiteral("--out"), QStringLiteral("out")},
                 "tessaly-host: usage: tessaly-host publish [FILE.orv] --out DIR [OPTIONS] (more "
                 "than one object file given)"},
        UsageRow{"publishPagesWithoutSiteDir",
                 {QStringLiteral("publish"), QStringLiteral("--out"), QStringLiteral("out"),
                  QStringLiteral("--pages"), QStringLiteral("*.html")},
                 "tessaly-host: usage: tessaly-host publish [FILE.orv] --out DIR [OPTIONS] "
                 "(--pages needs --site-dir)"}),
    [](const auto& row) { return std::string(row.param.name); });

// Without any display edit says so at once instead of opening a sheet that
// no one can see; the file is not touched.
TEST_F(HostCommand, EditWithoutADisplayEndsAtOnce)
{
    const QByteArray bytes = StoreObject(*std::make_unique<CMenuExtension>());
    WriteFile(Path("menu.orv"), bytes);
    // Shared by both runs below. All three variables have to go: any one of them left in place
    // could still give Qt a platform or a display to try.
    const auto noDisplay = [](QProcess&, QProcessEnvironment& env) {
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("DISPLAY"));
    };
    const HostRun run = Host({QStringLiteral("edit"), Path("menu.orv")}, {}, dir.path(), noDisplay);
    EXPECT_EQ(run.status, 1);
    // With both variables unset the message can state the cause, so the whole line is compared
    // here.
    EXPECT_EQ(run.errors, QStringList{QStringLiteral(
                              "tessaly-host: cannot open a window: a display is needed (DISPLAY "
                              "and WAYLAND_DISPLAY are unset)")});
    EXPECT_EQ(ReadFile(Path("menu.orv")), bytes);

    // A script reaching Properties says the same for that line and goes on.
    const HostRun script = Host({QStringLiteral("script"), QStringLiteral("--json")},
                                "Properties\nGetVersion\n", dir.path(), noDisplay);
    // Properties is the only call that needs a window, so the script starts without a display and
    // the failure belongs to that call. It still sets the final status to 1, although GetVersion
    // succeeds after it.
    EXPECT_EQ(script.status, 1);
    EXPECT_EQ(script.out, "{\"op\": \"Properties\", \"error\": \"cannot open a window: a display "
                          "is needed (DISPLAY and WAYLAND_DISPLAY are unset)\"}\n"
                          "{\"op\": \"GetVersion\", \"result\": 10}\n");
}

} // namespace
