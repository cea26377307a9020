#include "platform/StoredPath.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Sets the drive root for one test and removes it afterwards.
class DriveRoot
{
public:
    // Needs an existing application object, since qApp is dereferenced. The destructor clears the
    // property instead of restoring an earlier value, so nested guards do not stack.
    explicit DriveRoot(const QVariant& root) { qApp->setProperty(driveRootProperty, root); }
    ~DriveRoot() { qApp->setProperty(driveRootProperty, QVariant()); }
};

struct MappingCase
{
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    const char16_t* root; // null: unset
    const char16_t* stored;
    // Empty when the stored path has no local form.
    const char16_t* local;
};

class StoredToLocal : public testing::TestWithParam<MappingCase>
{
};

TEST_P(StoredToLocal, MapsSeparatorsAndDrives)
{
    const DriveRoot root(GetParam().root ? QVariant(QString::fromUtf16(GetParam().root))
                                         : QVariant());
    EXPECT_EQ(LocalPathFromStored(QString::fromUtf16(GetParam().stored)),
              QString::fromUtf16(GetParam().local));
}

// Dot segments are resolved by depth below the drive: C:\a\..\b\x goes down, up and down again to
// /srv/c/b/x, while the second .. in C:\a\..\..\etc\passwd would rise above the drive, so the
// result is empty.
const MappingCase mappingCases[] = {
    {"DriveThroughTheRoot", u"/srv/c", u"C:\\pics\\a.jpg", u"/srv/c/pics/a.jpg"},
    {"LowerCaseDrive", u"/srv/c", u"c:\\pics\\a.jpg", u"/srv/c/pics/a.jpg"},
    {"AnyDriveLetter", u"/srv/c", u"D:\\a.jpg", u"/srv/c/a.jpg"},
    {"RootWithTrailingSlash", u"/srv/c/", u"C:\\a.jpg", u"/srv/c/a.jpg"},
    {"SlashRoot", u"/", u"C:\\a.jpg", u"/a.jpg"},
    {"DriveAlone", u"/srv/c", u"C:\\", u"/srv/c"},
    {"DotDotInsideTheDrive", u"/srv/c", u"C:\\a\\..\\b\\x", u"/srv/c/b/x"},
    {"DotDotAboveTheDrive", u"/srv/c", u"C:\\..\\..\\etc\\passwd", u""},
    {"DotDotBackAboveTheDrive", u"/srv/c", u"C:\\a\\..\\..\\etc\\passwd", u""},
    {"DotsAndDoubleSeparators", u"/srv/c", u"C:\\a\\.\\\\b", u"/srv/c/a/b"},
    {"DriveWithoutRoot", nullptr, u"C:\\pics\\a.jpg", u""},
    {"DriveWithEmptyRoot", u"", u"C:\\pics\\a.jpg", u""},
    {"DriveRelative", u"/srv/c", u"C:a.jpg", u""},
    {"NetworkPath", u"/srv/c", u"\\\\server\\share\\a.jpg", u""},
    {"AbsoluteWithoutDrive", nullptr, u"\\home\\u\\a b.pdf", u"/home/u/a b.pdf"},
    {"Relative", u"/srv/c", u"pics\\a.jpg", u""},
    {"RelativeParent", u"/srv/c", u"..\\..\\etc\\passwd", u""},
    {"DotRelative", u"/srv/c", u".\\a.jpg", u""},
    {"ForwardSlashesStay", nullptr, u"/C:/pics/a.jpg", u"/C:/pics/a.jpg"},
    {"Empty", u"/srv/c", u"", u""},
};

INSTANTIATE_TEST_SUITE_P(Cases, StoredToLocal, testing::ValuesIn(mappingCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(StoredPath, LocalPathsAreStoredWithBackslashesAndComeBack)
{
    const QString local = u"/home/u/My Files/a.b.pdf"_qs;
    const QString stored = StoredPathFromLocal(local);
    EXPECT_EQ(stored, u"\\home\\u\\My Files\\a.b.pdf"_qs);
    EXPECT_EQ(LocalPathFromStored(stored), local);
    EXPECT_EQ(StoredPathFromLocal(QString()), QString());
}

TEST(StoredPath, PublishFolderAlwaysEndsWithOneSlash)
{
    EXPECT_EQ(LocalPublishFolder(u"/tmp/out"_qs), u"/tmp/out/"_qs);
    EXPECT_EQ(LocalPublishFolder(u"/tmp/out/"_qs), u"/tmp/out/"_qs);
    EXPECT_EQ(LocalPublishFolder(u"/tmp/out\\"_qs), u"/tmp/out/"_qs);
    // Empty stays empty: an added slash would name the root of the file system.
    EXPECT_EQ(LocalPublishFolder(QString()), QString());
}

// A .. is refused here even where the result would stay inside: a\..\b comes to b, yet fails,
// whereas LocalPathFromStored resolves such a step within a drive.
TEST(StoredPath, SubfoldersMustStayInside)
{
    const struct
    {
        const char16_t* sub;
        bool inside;
        const char16_t* local;
    } cases[] = {
        {u"", true, u""},
        {u"images", true, u"images"},
        {u"img\\big", true, u"img/big"},
        {u"./img//x/", true, u"img/x"},
        {u"..", false, u""},
        {u"img/../..", false, u""},
        {u"a\\..\\b", false, u""},
        {u"/abs", false, u""},
        {u"\\abs", false, u""},
        {u"c:\\x", false, u""},
    };
    for (const auto& c : cases) {
        // The preset value shows that an accepted subfolder is written even when the result is
        // empty, as in the first row; after a refusal local is not looked at.
        QString local = u"unchanged"_qs;
        EXPECT_EQ(LocalSubFolder(QString::fromUtf16(c.sub), local), c.inside)
            << qPrintable(QString::fromUtf16(c.sub));
        if (c.inside) {
            EXPECT_EQ(local, QString::fromUtf16(c.local));
        }
    }
}

TEST(StoredPath, CheckLinkedFileGivesTheReason)
{
    QTemporaryDir temp;
    const DriveRoot root(temp.path());
    QFile file(temp.filePath(u"a.jpg"_qs));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A pipe with no writer: a plain open for reading would block the test, so its type has to be
    // found out without one.
    ASSERT_EQ(::mkfifo(QFile::encodeName(temp.filePath(u"fifo"_qs)).constData(), 0600), 0);
    // A link inside the drive root to a file outside it.
    ASSERT_TRUE(QFile::link(u"/etc"_qs, temp.filePath(u"out"_qs)));

    EXPECT_EQ(CheckLinkedFile(u"file://C:\\a.jpg"_qs, u"images"_qs), QString());
    EXPECT_EQ(CheckLinkedFile(u"http://example.com/a.jpg"_qs), QString()) << "nothing to copy";

    const struct
    {
        const char16_t* url;
        const char16_t* sub;
        const char16_t* reasonPart;
    } failures[] = {
        {u"file://C:\\missing.jpg", u"", u"does not exist"},
        {u"file://C:\\", u"", u"names no file"},
        {u"file:///C:/a.jpg", u"", u"holds a \"/\""},
        {u"file://C:\\..", u"", u"is no file name"},
        {u"file://C:\\a.jpg", u"../up", u"leaves the publish folder"},
        {u"file://\\\\server\\a.jpg", u"", u"network path"},
        {u"file://C:a.jpg", u"", u"drive-relative"},
        {u"file://..\\..\\etc\\passwd", u"", u"relative path"},
        {u"file://a.jpg", u"", u"relative path"},
        {u"file://C:\\..\\..\\etc\\passwd", u"", u"climbs above drive C:"},
        {u"file://\\dev\\zero", u"", u"not a regular file"},
        {u"file://C:\\fifo", u"", u"not a regular file"},
        {u"file://C:\\out\\passwd", u"", u"leads out of the drive root"},
    };
    for (const auto& f : failures) {
        const QString reason =
            CheckLinkedFile(QString::fromUtf16(f.url), QString::fromUtf16(f.sub));
        EXPECT_TRUE(reason.contains(QString::fromUtf16(f.reasonPart)))
            << qPrintable(QString::fromUtf16(f.url)) << ": " << qPrintable(reason);
    }

    // The system would read a path only up to a NUL.
    EXPECT_TRUE(CheckLinkedFile(u"file://C:\\a.jpg"_qs + QChar::Null + u"\\..\\x"_qs)
                    .contains(u"NUL character"_qs));
    QString local;
    EXPECT_FALSE(LocalSubFolder(u"img"_qs + QChar::Null + u"/../.."_qs, local));

    // From here no drive root is set, although the first guard still lives; the checks after the
    // next one use paths without a drive.
    const DriveRoot none{QVariant()};
    EXPECT_TRUE(CheckLinkedFile(u"file://C:\\a.jpg"_qs).contains(u"drive C:"_qs));

    // The directory itself is no file to copy.
    EXPECT_TRUE(CheckLinkedFile(u"file://"_qs + StoredPathFromLocal(temp.path()))
                    .contains(u"not a regular file"_qs));
    // The local form the item dialog stores reaches files anywhere, as chosen.
    EXPECT_EQ(CheckLinkedFile(u"file://\\etc\\passwd"_qs), QString());
}

TEST(StoredPath, ResolveGivesTheCopysParts)
{
    const DriveRoot root(u"/srv/c"_qs);
    LinkedFile file;
    // The link is found after other text. The test creates none of these files, so success cannot
    // depend on their existing.
    ASSERT_TRUE(ResolveLinkedFile(u"see file://C:\\pics\\a.jpg"_qs, u"img\\big"_qs, file));
    EXPECT_EQ(file.source, u"/srv/c/pics/a.jpg"_qs);
    EXPECT_EQ(file.root, u"/srv/c"_qs);
    EXPECT_EQ(file.subFolder, u"img/big"_qs);
    EXPECT_EQ(file.fileName, u"a.jpg"_qs);
    // The same object is filled again, so root must be emptied of the /srv/c left by the first
    // call.
    ASSERT_TRUE(ResolveLinkedFile(u"file://\\home\\u\\b.pdf"_qs, QString(), file));
    EXPECT_EQ(file.source, u"/home/u/b.pdf"_qs);
    EXPECT_EQ(file.root, QString()) << "a path without a drive is bound to no root";
    QString reason;
    EXPECT_FALSE(ResolveLinkedFile(u"./page.html"_qs, QString(), file, &reason));
    EXPECT_FALSE(reason.isEmpty());
}

} // namespace
