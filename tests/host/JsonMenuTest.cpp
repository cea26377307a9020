// JSON menus through the real program: export and import, every command that
// takes an object file taking a JSON menu, one line for every bad file with
// nothing written, and script calls on item numbers that do not exist.
#include "model/MenuSettings.h"
#include "model/SettingsArchive.h"
#include "platform/ObjectBytes.h"
#include "tests/support/HostRun.h"
#include "tests/host/TestFiles.h"
#include "tests/model/MenuSamples.h"
#include "tests/site/QtPrinters.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// Runs the host program on menus in both forms, the binary object file and JSON, and compares the
// files, output and error lines it leaves. Expected object bytes come from serializing settings in
// this process, so the program's result is checked against the model code directly. Each test
// works in its own temporary folder, where it writes the inputs first and then starts the host
// once per command.
QByteArray Store(CMenuSettings settings)
{
    return StoreToBytes([&settings](CArchive& ar) { SerializeSettings(ar, settings); });
}

class JsonMenu : public testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test writes to a folder that
    // was not created.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir dir;
};

// Each menu goes from object file to JSON, full and short, and back again; the bytes at the end
// must equal those at the start.
TEST_F(JsonMenu, ExportAndImportGiveBackTheSameBytes)
{
    // Objects the module stores, from a new menu to every field at its ends.
    std::vector<CMenuSettings> menus{NewMenuSettings(), ExtremeMenu(false), ExtremeMenu(true)};
    // In the trace below, index 0 is the new menu, 1 and 2 are the extreme ones, and 3 to 5 are
    // seeds 1 to 3.
    for (unsigned seed = 1; seed <= 3; ++seed)
        menus.push_back(RandomMenu(seed));
    for (std::size_t i = 0; i < menus.size(); ++i) {
        SCOPED_TRACE(i);
        const QString orv = Path("menu.orv");
        WriteFile(orv, Store(menus[i]));
        const HostRun printed = Host({u"export"_qs, orv});
        ASSERT_EQ(printed.status, 0) << printed.errors.join(u'\n').toStdString();
        ASSERT_EQ(Host({u"export"_qs, orv, u"--output"_qs, Path("menu.json")}).status, 0);
        // Without --output the JSON goes to stdout, and it must be the same bytes as the file.
        EXPECT_EQ(ReadFile(Path("menu.json")), printed.out);
        ASSERT_EQ(
            Host({u"export"_qs, orv, u"--short"_qs, u"--output"_qs, Path("short.json")}).status, 0);
        EXPECT_LE(ReadFile(Path("short.json")).size(), printed.out.size());
        for (const char* json : {"menu.json", "short.json"}) {
            // back.orv is still there from the pass before, so import would refuse from the second
            // pass on without --force.
            const HostRun imported =
                Host({u"import"_qs, Path(json), Path("back.orv"), u"--force"_qs});
            EXPECT_EQ(imported.status, 0) << imported.errors.join(u'\n').toStdString();
            EXPECT_EQ(ReadFile(Path("back.orv")), ReadFile(orv)) << json;
        }
    }

    // "$schema" names the schema installed with the host's data files.
    const QByteArray text = ReadFile(Path("menu.json"));
    // The searched text is 12 characters long, so this is the first character of the value, which
    // runs to the next quote.
    const qsizetype at = text.indexOf("\"$schema\": \"") + 12;
    const QUrl schema(QString::fromUtf8(text.mid(at, text.indexOf('"', at) - at)));
    EXPECT_TRUE(schema.isLocalFile());
    // Canonical paths resolve links and dot segments, so two spellings of one file compare equal.
    EXPECT_EQ(QFileInfo(schema.toLocalFile()).canonicalFilePath(),
              QFileInfo(QStringLiteral(ORVALLE_BINARY_DIR "/share/orvalle/menu.schema.json"))
                  .canonicalFilePath());
}

TEST_F(JsonMenu, ImportRefusesAnExistingFileUnlessForced)
{
    WriteFile(Path("menu.json"), R"({"id": 7})");
    WriteFile(Path("menu.orv"), "keep");
    const HostRun refused = Host({u"import"_qs, Path("menu.json"), Path("menu.orv")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.errors, QStringList{u"tessaly-host: "_qs + Path("menu.orv") +
                                          u": already exists (--force replaces it)"_qs});
    EXPECT_EQ(ReadFile(Path("menu.orv")), "keep");

    EXPECT_EQ(Host({u"import"_qs, Path("menu.json"), Path("menu.orv"), u"--force"_qs}).status, 0);
    // Keys the JSON leaves out take the values of a new menu, so only the id differs.
    CMenuSettings expected = NewMenuSettings();
    expected.id = 7;
    EXPECT_EQ(ReadFile(Path("menu.orv")), Store(expected));
}

// One line each, status 1, and no file written or changed.
TEST_F(JsonMenu, ABadFileIsOneLineAndWritesNothing)
{
    const struct
    {
        const char* name;
        QByteArray text;
        QString message; // after "tessaly-host: PATH"
    } cases[] = {
        {"grammar", "{\n  \"items\": [\n    {\"caption\": \"a\"\n     \"link\": \"b\"}\n  ]\n}\n",
         u":4:6: expected ',' or '}'"_qs},
        {"value", "{\n\"items\": [{}, {}, {\"color\": \"#GGG\"}]\n}",
         u":2: items[2].color: \"#GGG\" is not a color (#RRGGBB)"_qs},
        {"unknown key with a line break", "{\"x\\ny\": 1}",
         u":1: unknown key \"x\\ny\" (expected $schema, id, general, mainButton, menuItems, "
         "animation, reserved, breakpoints or items)"_qs},
        {"not UTF-8", "{\"items\": [{\"caption\": \"\xFF\"}]}", u":1:25: invalid UTF-8"_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString json = Path("bad.json");
        WriteFile(json, c.text);
        // Taken after bad.json is written, so that file belongs to the expected listing.
        const QStringList entries = QDir(dir.path()).entryList(QDir::Files);
        for (const QStringList& args :
             {QStringList{u"import"_qs, json, Path("new.orv")},
              QStringList{u"export"_qs, json, u"--output"_qs, Path("out.json")},
              QStringList{u"publish"_qs, json, u"--out"_qs, Path("site")},
              QStringList{u"preview"_qs, json, u"--png"_qs, Path("p.png")}}) {
            const HostRun run = Host(args);
            EXPECT_EQ(run.status, 1) << args[0].toStdString();
            // Comparing the whole list pins both the text and the fact that nothing else is
            // reported.
            EXPECT_EQ(run.errors, QStringList{u"tessaly-host: "_qs + json + c.message})
                << args[0].toStdString();
            EXPECT_TRUE(run.out.isEmpty());
        }
        // Folders are listed here as well, so that a site folder created by publish before it
        // failed would be noticed.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                  entries);
    }
    const HostRun missing = Host({u"import"_qs, Path("none.json"), Path("new.orv")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.errors,
              QStringList{u"tessaly-host: "_qs + Path("none.json") + u": no such file"_qs});
    WriteFile(Path("menu.orv"), Store(NewMenuSettings()));
    // The input is good here and only the output folder is absent; the count of lines is checked,
    // not their wording.
    const HostRun folder =
        Host({u"export"_qs, Path("menu.orv"), u"--output"_qs, Path("no/such/folder.json")});
    EXPECT_EQ(folder.status, 1);
    EXPECT_EQ(folder.errors.size(), 1);
}

// publish, preview and a script's Load take a JSON menu as they take the
// object file it came from; a script's Store writes one.
TEST_F(JsonMenu, EveryCommandThatTakesAnObjectTakesAJsonMenu)
{
    // Two fields are moved away from a new menu, so a command that ignored the file and used a new
    // menu would not pass the script checks below.
    CMenuSettings menu = NewMenuSettings();
    menu.menuItems[1].url = u"https://example.org/"_qs;
    menu.style.alignment = 0;
    WriteFile(Path("menu.orv"), Store(menu));
    ASSERT_EQ(
        Host({u"export"_qs, Path("menu.orv"), u"--short"_qs, u"--output"_qs, Path("menu.json")})
            .status,
        0);

    for (const char* name : {"menu.orv", "menu.json"}) {
        SCOPED_TRACE(name);
        const QString out = dir.filePath(u"site-"_qs + QString::fromUtf8(name));
        EXPECT_EQ(Host({u"publish"_qs, Path(name), u"--out"_qs, out}).status, 0);
        EXPECT_EQ(Host({u"preview"_qs, Path(name), u"--png"_qs, out + u".png"_qs}).status, 0);
    }
    EXPECT_EQ(ReadFile(Path("site-menu.json/index.html")),
              ReadFile(Path("site-menu.orv/index.html")));
    // Two empty pages would also be equal, so the page must hold something.
    EXPECT_FALSE(ReadFile(Path("site-menu.orv/index.html")).isEmpty());
    EXPECT_EQ(ReadFile(Path("site-menu.json.png")), ReadFile(Path("site-menu.orv.png")));

    // Both Store calls differ only in the path, so the file name decides between object bytes and
    // JSON.
    const QByteArray script = "Load " + Path("menu.json").toUtf8() + "\nGetURL 1\nStore " +
                              Path("again.orv").toUtf8() + "\nStore " +
                              Path("again.json").toUtf8() + "\n";
    const HostRun run = Host({u"script"_qs, u"--json"_qs, u"-"_qs}, script);
    EXPECT_EQ(run.status, 0) << run.errors.join(u'\n').toStdString();
    EXPECT_TRUE(run.out.contains(R"({"op": "GetURL", "result": "https://example.org/"})"));
    EXPECT_EQ(ReadFile(Path("again.orv")), ReadFile(Path("menu.orv")));
    // The menu was loaded from the short form, yet Store writes the full one, the same bytes
    // export prints.
    EXPECT_EQ(ReadFile(Path("again.json")), Host({u"export"_qs, Path("menu.orv")}).out);
}

TEST_F(JsonMenu, ScriptCallsOnItemsThatDoNotExistSaySo)
{
    // The script starts with no New or Load, so its first calls act on the five-item menu the host
    // begins with. Item 4 is therefore the last valid number, and 9 and -1 fall outside on either
    // side.
    const QByteArray script = "SetURL 4 \"https://last.example/\"\n"
                              "GetURL 4\n"
                              "SetURL 9 \"https://nine.example/\"\n"
                              "GetURL -1\n"
                              "New\n"
                              "Load " +
                              Path("empty.json").toUtf8() + "\nGetURL 0\n";
    WriteFile(Path("empty.json"), R"({"items": []})");
    const HostRun run = Host({u"script"_qs, u"--json"_qs, u"-"_qs}, script);
    EXPECT_EQ(run.status, 1);
    // A failed call prints an error in place of its result and the script goes on, so all seven
    // calls have a line, while the exit status is still 1.
    EXPECT_EQ(run.out, R"({"op": "SetURL", "result": null}
{"op": "GetURL", "result": "https://last.example/"}
{"op": "SetURL", "error": "no item 9: the menu has 5 items, numbered 0 to 4"}
{"op": "GetURL", "error": "no item -1: the menu has 5 items, numbered 0 to 4"}
{"op": "New", "result": null}
{"op": "Load", "result": null}
{"op": "GetURL", "error": "no item 0: the menu has no items"}
)");
    // The three failed calls, on items 9, -1 and 0, also give one line each on stderr.
    EXPECT_EQ(run.errors.size(), 3);
    // The 3 after <stdin> is the script line, counted from 1. value(0) gives an empty string if
    // the list is empty, so the check fails without an out-of-range access.
    EXPECT_TRUE(run.errors.value(0).endsWith(
        u"<stdin>:3: SetURL: no item 9: the menu has 5 items, numbered 0 to 4"_qs));
}

} // namespace
