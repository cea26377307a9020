// What tessaly-host refuses, run as a program: each command on a full tmpfs
// fails with the file and the cause and keeps the old file; devices, pipes
// and oversized files are refused with one line; what it prints is one
// printable line; memory exhaustion is one line. The file unit's own cases
// are tests/platform/SafeFilesTest.cpp.
#include "module/MenuExtension.h"
#include "publish/PageEnhancement.h"
#include "tests/platform/ArchiveBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include "tests/support/HostRun.h"
#include "tests/host/TestFiles.h"
#include "tests/support/FullDisk.h"

// gcc and clang announce AddressSanitizer differently.
#if defined(__SANITIZE_ADDRESS__)
#define ORVALLE_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORVALLE_ADDRESS_SANITIZER
#endif
#endif

namespace {

const QString jQuerySource =
    QStringLiteral(ORVALLE_SOURCE_DIR "/tests/e2e/node_modules/jquery/dist/jquery.min.js");
const QString jQueryName = QStringLiteral("jquery-1.12.4.min.js");

// What a kept file holds before the run. The files publish copies unchanged
// (jQuery, the page enhancement) hold their own bytes, so that writing them
// again changes nothing.
QByteArray KeptContents(const QString& name)
{
    const QString fileName = QFileInfo(name).fileName();
    if (fileName == jQueryName)
        return ReadFile(jQuerySource);
    if (PageEnhancementFiles().contains(fileName))
        return ReadFile(QStringLiteral(ORVALLE_BINARY_DIR "/share/orvalle/") + fileName);
    return "old " + name.toUtf8() + " contents";
}

QByteArray NewObjectBytes()
{
    return StoreObject(*std::make_unique<CMenuExtension>());
}

// A menu whose page is far larger than jQuery: its copy still fits where the
// page does not.
QByteArray LargeMenuBytes()
{
    auto object = std::make_unique<CMenuExtension>();
    object->Settings().menuItems.RemoveAll();
    for (int i = 0; i < 3000; ++i) {
        CMenuItem item;
        item.text = QStringLiteral("Item %1").arg(i);
        item.url = QStringLiteral("https://example.com/%1").arg(i);
        object->Settings().menuItems.Add(item);
    }
    return StoreObject(*object);
}

struct FullDiskRow
{
    const char* name;
    // Arguments; {disk} stands for the tmpfs, {dir} for a folder beside it.
    QStringList args;
    QByteArray input;
    // The file the failure names; every file of `kept` must stay as it was.
    const char* target;
    QStringList kept;
    qint64 leave = 0;
    // The jQuery copy in OUT is an earlier one, which publishing replaces
    // (a copy that holds the bytes already is left as it is).
    bool earlierJQuery = false;
};

void PrintTo(const FullDiskRow& row, std::ostream* out)
{
    *out << row.name;
}

class FullDisk : public testing::TestWithParam<FullDiskRow>
{
};

QString Expand(QString text, const CFullDisk& disk, const QTemporaryDir& dir)
{
    return text.replace(QStringLiteral("{disk}"), disk.Path(QString()) + u'/')
        .replace(QStringLiteral("{dir}"), dir.path() + u'/');
}

// On a full file system each write fails at once with the cause, the old
// file stays byte for byte, and no temporary file is left.
TEST_P(FullDisk, KeepsTheOldFileAndSaysWhy)
{
    const FullDiskRow& row = GetParam();
    CFullDisk disk;
    if (!disk.Mounted())
        GTEST_SKIP() << disk.WhyNot().toStdString();
    QTemporaryDir dir;
    WriteFile(dir.filePath(QStringLiteral("menu.orv")), NewObjectBytes());
    WriteFile(dir.filePath(QStringLiteral("large.orv")), LargeMenuBytes());

    QMap<QString, QByteArray> before;
    for (const QString& name : row.kept) {
        QByteArray old = KeptContents(name);
        if (row.earlierJQuery && name.endsWith(jQueryName))
            old += "/* an earlier copy */\n";
        QDir().mkpath(QFileInfo(disk.Path(name)).absolutePath());
        WriteFile(disk.Path(name), old);
        before[name] = old;
    }
    disk.Fill(row.leave);
    const QStringList entriesBefore = disk.Entries();
    EXPECT_FALSE(entriesBefore.isEmpty());

    QStringList args;
    for (const QString& arg : row.args)
        args << Expand(arg, disk, dir);
    const HostRun run =
        Host(args, Expand(QString::fromUtf8(row.input), disk, dir).toUtf8(), dir.path());

    EXPECT_EQ(run.status, 1);
    ASSERT_FALSE(run.errors.isEmpty());
    const QString error = run.errors.last();
    EXPECT_TRUE(error.contains(disk.Path(QString::fromUtf8(row.target)))) << error.toStdString();
    EXPECT_TRUE(error.contains(u"No space left on device")) << error.toStdString();
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(ReadFile(disk.Path(it.key())), it.value()) << it.key().toStdString();
    EXPECT_EQ(disk.Entries(), entriesBefore) << "a temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(
    SafeFiles, FullDisk,
    testing::Values(
        FullDiskRow{
            "newReplacesNothing",
            {QStringLiteral("new"), QStringLiteral("{disk}menu.orv"), QStringLiteral("--force")},
            {},
            "menu.orv",
            {QStringLiteral("menu.orv")}},
        FullDiskRow{"newOfAFileNotThereBefore",
                    {QStringLiteral("new"), QStringLiteral("{disk}fresh.orv")},
                    {},
                    "fresh.orv",
                    {}},
        FullDiskRow{"scriptStore",
                    {QStringLiteral("script")},
                    "Store {disk}menu.orv\n",
                    "menu.orv",
                    {QStringLiteral("menu.orv")}},
        FullDiskRow{"preview",
                    {QStringLiteral("preview"), QStringLiteral("{dir}menu.orv"),
                     QStringLiteral("--png"), QStringLiteral("{disk}picture.png")},
                    {},
                    "picture.png",
                    {QStringLiteral("picture.png")}},
        FullDiskRow{"scriptDraw",
                    {QStringLiteral("script")},
                    "Draw {disk}picture.png 64 64 0 0 64 64\n",
                    "picture.png",
                    {QStringLiteral("picture.png")}},
        FullDiskRow{"publishTheJQueryCopy",
                    {QStringLiteral("publish"), QStringLiteral("--out"),
                     QStringLiteral("{disk}site"), QStringLiteral("--jquery"), jQuerySource},
                    {},
                    "site/jquery-1.12.4.min.js",
                    {QStringLiteral("site/index.html"), QStringLiteral("site/") + jQueryName},
                    0,
                    true},
        // Room for the jQuery copy, not for the page.
        FullDiskRow{
            "publishThePage",
            {QStringLiteral("publish"), QStringLiteral("{dir}large.orv"), QStringLiteral("--out"),
             QStringLiteral("{disk}site"), QStringLiteral("--jquery"), jQuerySource},
            {},
            "site/index.html",
            {QStringLiteral("site/index.html"), QStringLiteral("site/") + jQueryName,
             QStringLiteral("site/orvalle-menu.js"), QStringLiteral("site/orvalle-menu.css"),
             QStringLiteral("site/orvalle-submenu.js"), QStringLiteral("site/orvalle-submenu.css")},
            160 * 1024}),
    [](const auto& row) { return std::string(row.param.name); });

// A site published onto a full disk: each page that does not fit is one
// line naming it, every page keeps either its old bytes or is the new page,
// no temporary is left, and the run ends with status 1.
TEST(FullDiskSite, EveryPageOldOrNewAndOneLinePerPage)
{
    CFullDisk disk("2m");
    if (!disk.Mounted())
        GTEST_SKIP() << disk.WhyNot().toStdString();
    QTemporaryDir dir;
    WriteFile(dir.filePath(QStringLiteral("menu.orv")), NewObjectBytes());
    const QString site = dir.filePath(QStringLiteral("site"));
    QDir().mkpath(site);
    constexpr int pages = 8;
    const QByteArray body(100 * 1024, 'p');
    for (int i = 0; i < pages; ++i)
        WriteFile(QStringLiteral("%1/page%2.html").arg(site).arg(i),
                  "<html><body><p>" + body + "</p></body></html>\n");
    // A first publish, then a disk with room for about three new pages.
    const QStringList args{QStringLiteral("publish"),    dir.filePath(QStringLiteral("menu.orv")),
                           QStringLiteral("--site-dir"), site,
                           QStringLiteral("--out"),      disk.Path(QStringLiteral("out")),
                           QStringLiteral("--jquery"),   jQuerySource};
    ASSERT_EQ(Host(args).status, 0);
    QMap<QString, QByteArray> first;
    for (int i = 0; i < pages; ++i) {
        const QString page = disk.Path(QStringLiteral("out/page%1.html").arg(i));
        first[page] = ReadFile(page);
        // Changed in the site, so that every page is written again.
        WriteFile(QStringLiteral("%1/page%2.html").arg(site).arg(i),
                  "<html><body><p>" + body + "!</p></body></html>\n");
    }
    disk.Fill(350 * 1024);
    const QStringList before = disk.Entries();

    const HostRun run = Host(args);
    EXPECT_EQ(run.status, 1);
    int kept = 0;
    for (auto it = first.cbegin(); it != first.cend(); ++it) {
        const QByteArray now = ReadFile(it.key());
        const bool old = now == it.value();
        EXPECT_TRUE(old || (now.contains(body + "!") && now.size() > it.value().size()))
            << it.key().toStdString();
        if (old) {
            ++kept;
            EXPECT_EQ(run.errors
                          .filter(it.key() + QStringLiteral(": cannot write: No space left "
                                                            "on device"))
                          .size(),
                      1)
                << it.key().toStdString() << ": " << run.errors.join(u'\n').toStdString();
        }
    }
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, pages);
    EXPECT_EQ(run.errors.size(), kept) << run.errors.join(u'\n').toStdString();
    EXPECT_EQ(disk.Entries(), before) << "a temporary is left";
}

// A run the host must refuse with one line that carries `message`.
struct RefusedRun
{
    const char* name;
    QStringList args;
    QByteArray input;
    QString message;
};

class SafeFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        WriteFile(Path("menu.orv"), NewObjectBytes());
    }
    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir dir;
};

// Devices, folders, FIFOs and oversized files are refused with one line,
// at once: none of these may hang the host or fill its memory.
TEST_F(SafeFiles, ReadsTakeOnlyRegularFilesUpToALimit)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo")).constData(), 0600), 0);
    {
        QFile huge(Path("huge.txt"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(64 * 1024 * 1024 + 1)); // sparse: no disk used
    }
    const QString out = Path("out");
    const RefusedRun cases[] = {
        {"siteFromADevice",
         {QStringLiteral("publish"), QStringLiteral("--out"), out, QStringLiteral("--site"),
          QStringLiteral("/dev/zero")},
         {},
         QStringLiteral("/dev/zero: not a regular file")},
        {"siteFromAFifo",
         {QStringLiteral("publish"), QStringLiteral("--out"), out, QStringLiteral("--site"),
          Path("fifo")},
         {},
         Path("fifo") + QStringLiteral(": not a regular file")},
        {"siteTooLarge",
         {QStringLiteral("publish"), QStringLiteral("--out"), out, QStringLiteral("--site"),
          Path("huge.txt")},
         {},
         QStringLiteral("huge.txt: larger than 64 MiB, the most read for a text file")},
        {"objectFromADevice",
         {QStringLiteral("publish"), QStringLiteral("/dev/zero"), QStringLiteral("--out"), out},
         {},
         QStringLiteral("/dev/zero: not a regular file")},
        {"atPathFromADevice",
         {QStringLiteral("script")},
         "SetSiteStructure @/dev/zero\n",
         QStringLiteral("/dev/zero: not a regular file")},
        {"loadFromAFolder",
         {QStringLiteral("script")},
         "Load .\n",
         QStringLiteral(".: is a directory")},
        {"scriptFromADevice",
         {QStringLiteral("script"), QStringLiteral("/dev/zero")},
         {},
         QStringLiteral("/dev/zero: not a regular file or pipe")},
    };
    for (const auto& c : cases) {
        const HostRun run = Host(c.args, c.input, dir.path());
        EXPECT_EQ(run.status, 1) << c.name;
        ASSERT_EQ(run.errors.size(), 1) << c.name << ": " << run.errors.join(u'\n').toStdString();
        EXPECT_TRUE(run.errors[0].contains(c.message))
            << c.name << ": " << run.errors[0].toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(Path("out/index.html")));
}

// A pipe tells its end only when it is read to the end: bytes after the
// object are refused from one as from a file.
TEST_F(SafeFiles, BytesAfterTheObjectAreRefusedFromAPipe)
{
    const QStringList args{QStringLiteral("publish"), QStringLiteral("/dev/stdin"),
                           QStringLiteral("--out"), Path("out")};
    const HostRun trailing = Host(args, NewObjectBytes() + "xyz", dir.path());
    EXPECT_EQ(trailing.status, 1);
    ASSERT_EQ(trailing.errors.size(), 1) << trailing.errors.join(u'\n').toStdString();
    EXPECT_TRUE(trailing.errors[0].endsWith(u"/dev/stdin: 3 unexpected bytes after the object"))
        << trailing.errors[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path("out/index.html")));

    const HostRun exact = Host(args, NewObjectBytes(), dir.path());
    EXPECT_EQ(exact.status, 0) << exact.errors.join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(Path("out/index.html")));
}

// Text from a file that reaches the terminal is escaped: one printable line
// per message, on stderr and in the font list on stdout.
TEST_F(SafeFiles, ControlCharactersFromAFileAreEscaped)
{
    auto object = std::make_unique<CMenuExtension>();
    object->Settings().menuItems[0].url =
        QStringLiteral("file://C:\\a\u001b[2J\u0007\r\nfake line.pdf");
    object->Settings().menuItems[1].text =
        QStringLiteral("Face\u001b[2Jbook"); // named in a contrast warning
    object->Settings().style.fontName = QStringLiteral("Evil\u001b]0;owned\u0007 Sans\u009b1m");
    WriteFile(Path("hostile.orv"), StoreObject(*object));

    const HostRun run =
        Host({QStringLiteral("publish"), Path("hostile.orv"), QStringLiteral("--out"), Path("out")},
             {}, dir.path());
    // The linked file is not copied (there is no drive root): a failure.
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.errors.size(), 1) << run.errors.join(u'\n').toStdString();
    EXPECT_TRUE(run.errors[0].contains(u"file://C:\\a\\x1b[2J\\x07\\x0d\\x0afake line.pdf"))
        << run.errors[0].toStdString();
    const QString out = QString::fromUtf8(run.out);
    EXPECT_TRUE(out.contains(u"fonts used from the visitor's system: Evil\\x1b]0;owned\\x07 "
                             u"Sans\\x9b1m\n"))
        << out.toStdString();
    EXPECT_EQ(out.count(u'\n'), 2) << out.toStdString();
    // Three resting and four hovered contrast warnings.
    ASSERT_EQ(run.warnings.size(), 7) << run.warnings.join(u'\n').toStdString();
    EXPECT_TRUE(run.warnings[1].contains(u"item 2 \"Face\\x1b[2Jbook\""))
        << run.warnings[1].toStdString();
    for (const QChar c : out + run.errors[0] + run.warnings.join(QString()))
        EXPECT_TRUE(c == u'\n' || (c.unicode() >= 0x20 && c.unicode() != 0x7F &&
                                   !(c.unicode() >= 0x80 && c.unicode() <= 0x9F)))
            << "control character " << int(c.unicode());
}

// A menu whose stylesheet outgrows the page limit is refused with one line
// naming the limit, and no page is written; the module refuses to build it
// at all, so the refusal takes neither the time nor the memory of building
// it (the address space here is far below the stylesheet's 144 MB).
TEST_F(SafeFiles, APageLargerThanTheLimitIsRefused)
{
    auto object = std::make_unique<CMenuExtension>();
    object->Settings().menuItems.RemoveAll();
    for (int i = 0; i < 1000; ++i)
        object->Settings().menuItems.Add(CMenuItem());
    // Each item repeats the end scale three times: about 72 million characters.
    object->Settings().style.endScale = QString(24 * 1024, u'9');
    WriteFile(Path("wide.orv"), StoreObject(*object));

    // The refusal comes before the text is built: within a small address
    // space (AddressSanitizer needs more than that for itself alone).
    const auto limitMemory = [](QProcess& process, QProcessEnvironment&) {
#if defined(ORVALLE_ADDRESS_SANITIZER)
        Q_UNUSED(process);
#else
        process.setChildProcessModifier([] {
            const rlimit limit{300L * 1024 * 1024, 300L * 1024 * 1024};
            ::setrlimit(RLIMIT_AS, &limit);
        });
#endif
    };
    const RefusedRun cases[] = {
        {"publish",
         {QStringLiteral("publish"), Path("wide.orv"), QStringLiteral("--out"), Path("out")},
         {},
         QStringLiteral("index.html: not written: the page would be larger than 64 MiB")},
        {"publishSite",
         {QStringLiteral("publish"), Path("wide.orv"), QStringLiteral("--site-dir"), Path("out"),
          QStringLiteral("--out"), Path("out")},
         {},
         QStringLiteral("not written: the page would be larger than 64 MiB")},
        {"script",
         {QStringLiteral("script")},
         "Load wide.orv\nGetCSS\n",
         QStringLiteral("GetCSS: the stylesheet would be larger than 64 MiB")},
    };
    QDir().mkpath(Path("out"));
    for (const auto& c : cases) {
        const HostRun run = Host(c.args, c.input, dir.path(), limitMemory);
        EXPECT_EQ(run.status, 1) << c.name;
        ASSERT_EQ(run.errors.size(), 1) << c.name << ": " << run.errors.join(u'\n').toStdString();
        EXPECT_TRUE(run.errors[0].contains(c.message)) << run.errors[0].toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(Path("out/index.html")));
}

// Memory exhaustion, even inside the module, ends a command with one line and
// status 1, never an abort. The address space is bounded so that the
// allocation fails here as it would on a smaller machine.
TEST_F(SafeFiles, MemoryExhaustionIsOneLineNotACrash)
{
#if defined(ORVALLE_ADDRESS_SANITIZER)
    GTEST_SKIP() << "AddressSanitizer needs more address space than the test allows";
#else
    auto object = std::make_unique<CMenuExtension>();
    object->Settings().menuItems.RemoveAll();
    for (int i = 0; i < 1000; ++i)
        object->Settings().menuItems.Add(CMenuItem());
    // About 60 million characters of stylesheet, just below the most the
    // module builds: 120 MB, and twice that while it grows, far above what
    // the address space below leaves after the program's own.
    object->Settings().style.endScale = QString(20 * 1024, u'9');
    WriteFile(Path("huge.orv"), StoreObject(*object));

    const auto limitMemory = [](QProcess& process, QProcessEnvironment&) {
        process.setChildProcessModifier([] {
            const rlimit limit{256L * 1024 * 1024, 256L * 1024 * 1024};
            ::setrlimit(RLIMIT_AS, &limit);
        });
    };
    const RefusedRun cases[] = {
        {"publish",
         {QStringLiteral("publish"), Path("huge.orv"), QStringLiteral("--out"), Path("out")},
         {},
         QStringLiteral("tessaly-host: publish: out of memory")},
        {"script",
         {QStringLiteral("script")},
         "Load huge.orv\nGetCSS\n",
         QStringLiteral("tessaly-host: <stdin>:2: GetCSS: out of memory")},
    };
    for (const auto& c : cases) {
        const HostRun run = Host(c.args, c.input, dir.path(), limitMemory);
        EXPECT_EQ(run.status, 1) << c.name;
        ASSERT_EQ(run.errors.size(), 1) << c.name << ": " << run.errors.join(u'\n').toStdString();
        EXPECT_TRUE(run.errors[0].startsWith(c.message)) << run.errors[0].toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(Path("out/index.html")));
#endif
}

} // namespace
