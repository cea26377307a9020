#include "site/Publishing.h"
#include "model/MenuSettings.h"
#include "platform/StoredPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>

namespace {

CMenuItem Linking(const QString& url)
{
    CMenuItem item;
    item.text = u"item"_qs;
    item.url = url;
    return item;
}

// A file that can't be opened gives a marker, so it can't be taken for an empty one.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void Write(const QString& path, const QByteArray& bytes)
{
    // Parent folders are made first, as opening a file for writing does not create them. The file
    // is closed, and so fully written, when the helper returns.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(bytes);
}

// Every file below a folder (relative path → contents), symbolic links as
// their targets.
QMap<QString, QByteArray> Snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    // Hidden takes in dot files, and System takes in pipes and broken links, which would otherwise
    // be skipped. Linked folders are listed but not entered, as following links is not asked for.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString key = QDir(folder).relativeFilePath(path);
        // Links are tested first, because isDir and isFile answer for the target of a link.
        if (info.isSymLink())
            files[key] = "-> " + info.symLinkTarget().toUtf8();
        else if (info.isDir())
            files[key] = "<dir>";
        else
            files[key] = info.isFile() ? Read(path) : QByteArray("<special>"); // never open a pipe
    }
    // A folder that doesn't exist gives an empty map, the same as an empty folder.
    return files;
}

// A drive C: under <tmp>/drive with a few pictures and documents, and the
// publish folder <tmp>/out/ that does not exist yet.
class Publishing : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        drive = temp.filePath(u"drive"_qs);
        // The closing slash lets the tests append a relative name directly.
        out = temp.filePath(u"out"_qs) + u'/';
        qApp->setProperty(driveRootProperty, drive);
        Write(drive + u"/pics/a.jpg"_qs, "picture a");
        Write(drive + u"/other/a.jpg"_qs, "other a");
        Write(drive + u"/docs/b.pdf"_qs, "document b");
        menu.menuItems.RemoveAll();
        // The second entry has capitals and a backslash, so it covers a folder name in lower case
        // and two levels at once.
        menu.publishFolders = QStringList{u"jpg|images"_qs, u"png|Art\\Big"_qs};
    }

    // An invalid QVariant removes the dynamic property, so no later test in this process finds a
    // deleted folder as its drive.
    void TearDown() override { qApp->setProperty(driveRootProperty, QVariant()); }

    // Uses the menu and the folder as they are at the call, so tests may change either between two
    // calls.
    void Publish() { CopyFiles(menu, out); }

    QTemporaryDir temp;
    QString drive;
    QString out;
    CMenuSettings menu = NewMenuSettings();
};

TEST_F(Publishing, CopiesIntoTheFolderOfTheFilesType)
{
    menu.menuItems.Add(Linking(u"file://C:\\pics\\a.jpg"_qs));
    menu.menuItems.Add(Linking(u"see file://C:\\docs\\b.pdf"_qs));
    menu.menuItems.Add(Linking(u"http://example.com/x.jpg"_qs));
    Publish();
    // The jpg goes to its folder, the pdf has no entry and lands at the top, and the web address
    // adds nothing. Comparing the whole map also rules out extra files.
    EXPECT_EQ(Snapshot(out), (QMap<QString, QByteArray>{{u"images"_qs, "<dir>"},
                                                        {u"images/a.jpg"_qs, "picture a"},
                                                        {u"b.pdf"_qs, "document b"}}));
}

TEST_F(Publishing, CopiesSubItemsAtAnyDepth)
{
    // Neither the empty link nor the mail address is a file, yet their sub-items must still be
    // visited.
    CMenuItem top = Linking(QString());
    CMenuItem middle = Linking(u"mailto:a@b.c"_qs);
    middle.subItems.Add(Linking(u"file://C:\\docs\\b.pdf"_qs));
    top.subItems.Add(middle);
    menu.menuItems.Add(top);
    Publish();
    EXPECT_EQ(Read(out + u"b.pdf"_qs), "document b");
}

TEST_F(Publishing, LaterCopiesReplaceEarlierOnes)
{
    Write(out + u"images/a.jpg"_qs, "stale");
    menu.menuItems.Add(Linking(u"file://C:\\pics\\a.jpg"_qs));
    Publish();
    EXPECT_EQ(Read(out + u"images/a.jpg"_qs), "picture a");

    // Both links now lead to images/a.jpg. They are copied in menu order, so the second one's
    // content remains.
    menu.menuItems.Add(Linking(u"file://C:\\other\\a.jpg"_qs));
    Publish();
    EXPECT_EQ(Read(out + u"images/a.jpg"_qs), "other a");
}

TEST_F(Publishing, NestedSubfolderFromTheLayout)
{
    Write(drive + u"/pics/c.PNG"_qs, "png");
    menu.menuItems.Add(Linking(u"file://C:\\pics\\c.PNG"_qs));
    Publish();
    // The folder name is lowered and its backslash becomes a level, while the file keeps its own
    // PNG in capitals.
    EXPECT_EQ(Read(out + u"art/big/c.PNG"_qs), "png");
}

TEST_F(Publishing, MenusWithoutFileLinksLeaveThePublishFolderAlone)
{
    SetDefaults(menu);
    menu.menuItems.Add(Linking(u"./page.html#file"_qs));
    Publish();
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(Publishing, ForwardSlashLinksAreNotCopied)
{
    menu.menuItems.Add(Linking(u"file:///C:/pics/a.jpg"_qs));
    // This source exists under its local path, so it's the missing backslash and not a missing
    // file that keeps it from being copied.
    menu.menuItems.Add(Linking(u"file://"_qs + drive + u"/pics/a.jpg"_qs));
    Publish();
    EXPECT_TRUE(Snapshot(out).isEmpty());
}

TEST_F(Publishing, MissingSourceKeepsAnEarlierCopy)
{
    Write(out + u"images/gone.jpg"_qs, "earlier");
    menu.menuItems.Add(Linking(u"file://C:\\pics\\gone.jpg"_qs));
    Publish();
    // A source that can't be read must not cost the copy already there, so the target may not be
    // removed or emptied beforehand.
    EXPECT_EQ(Read(out + u"images/gone.jpg"_qs), "earlier");
}

TEST_F(Publishing, AFileAlreadyInPlaceSurvives)
{
    // Publishing into the folder that holds the linked file itself.
    out = drive + u"/pics/"_qs;
    // Without a folder for jpg, source and target are the same file. Opening the target for
    // writing first would empty the source.
    menu.publishFolders.clear();
    menu.menuItems.Add(Linking(u"file://C:\\pics\\a.jpg"_qs));
    Publish();
    EXPECT_EQ(Read(drive + u"/pics/a.jpg"_qs), "picture a");
}

TEST_F(Publishing, ASubfolderLinkedOutOfThePublishFolderIsNotUsed)
{
    const QString outside = temp.filePath(u"outside"_qs);
    QDir().mkpath(outside);
    QDir().mkpath(out);
    // The first argument is the target and the second the new link, so out/images points to the
    // outside folder.
    ASSERT_TRUE(QFile::link(outside, out + u"images"_qs));
    menu.menuItems.Add(Linking(u"file://C:\\pics\\a.jpg"_qs));
    menu.menuItems.Add(Linking(u"file://C:\\docs\\b.pdf"_qs));
    Publish();
    EXPECT_TRUE(Snapshot(outside).isEmpty());
    EXPECT_EQ(Read(out + u"b.pdf"_qs), "document b"); // the rest still publishes
}

TEST_F(Publishing, NoFolderIsMadeThroughALinkOutOfThePublishFolder)
{
    // png goes to art\big: "art" leads out, so "big" must not appear there.
    const QString outside = temp.filePath(u"outside"_qs);
    QDir().mkpath(outside);
    QDir().mkpath(out);
    ASSERT_TRUE(QFile::link(outside, out + u"art"_qs));
    Write(drive + u"/pics/c.png"_qs, "png");
    menu.menuItems.Add(Linking(u"file://C:\\pics\\c.png"_qs));
    Publish();
    EXPECT_TRUE(Snapshot(outside).isEmpty());

    // A link that stays inside the publish folder is a folder like any other.
    QFile::remove(out + u"art"_qs);
    QDir().mkpath(out + u"real"_qs);
    // A relative target is resolved from the folder holding the link, so art leads to out/real.
    ASSERT_TRUE(QFile::link(u"real"_qs, out + u"art"_qs));
    Publish();
    EXPECT_EQ(Read(out + u"real/big/c.png"_qs), "png");
}

TEST_F(Publishing, PublishFolderFormsAllMeanTheFolder)
{
    menu.menuItems.Add(Linking(u"file://C:\\docs\\b.pdf"_qs));
    const QString bare = temp.filePath(u"bare"_qs);
    for (const QString& folder : {bare, bare + u'/', bare + u'\\'}) {
        CopyFiles(menu, folder);
        EXPECT_EQ(Read(bare + u"/b.pdf"_qs), "document b") << qPrintable(folder);
        // The copy is removed so that the next form of the folder name has to make it again.
        QFile::remove(bare + u"/b.pdf"_qs);
    }
    // This is the name that would result from joining folder and file without a separator.
    EXPECT_FALSE(QFileInfo::exists(temp.filePath(u"bareb.pdf"_qs)));
}

TEST_F(Publishing, WithoutADriveRootDriveLinksAreSkipped)
{
    // An empty root is set here, which differs from the property being absent.
    qApp->setProperty(driveRootProperty, QString());
    menu.menuItems.Add(Linking(u"file://C:\\pics\\a.jpg"_qs));
    Publish();
    EXPECT_TRUE(Snapshot(out).isEmpty());
}

// The texts may hold marks such as $TMP$, which the test replaces, since the temporary folder
// isn't known until the test runs.
struct HostileCase
{
    const char* name;
    const char16_t* url;
    const char16_t* layout; // one publish folder entry
    const char16_t* copy;   // where the copy is allowed to land, or empty
};

// Joins the table's parameter to the Publishing fixture, so each row gets its own drive and
// publish folder.
class HostileLinks : public Publishing, public testing::WithParamInterface<HostileCase>
{
};

TEST_P(HostileLinks, NeverWriteOutsideThePublishFolder)
{
    // ..\x is read relative to the working folder; make that <tmp>/work.
    // The folders exist that a climbing path needs to resolve.
    Write(temp.filePath(u"x"_qs), "x outside");
    Write(drive + u"/x"_qs, "x on the drive");
    // With this folder, pics/a/../../x resolves to the x on the drive, so a refusal can't come
    // from a source that is missing.
    QDir().mkpath(drive + u"/pics/a"_qs);
    // In the same way out/a/../../x would resolve to the x beside the publish folder and overwrite
    // it.
    QDir().mkpath(out + u"a"_qs);
    QDir().mkpath(temp.filePath(u"work"_qs));
    const QString oldCurrent = QDir::currentPath();
    QDir::setCurrent(temp.filePath(u"work"_qs));
    // The process number keeps test runs at the same time from using the same name.
    const QString escape = QDir::tempPath() + u"/orvalle-escape-"_qs +
                           QString::number(QCoreApplication::applicationPid());

    const QString layout = QString::fromUtf16(GetParam().layout)
                               .replace(u"$ESCAPE$"_qs, escape)
                               .replace(u"$TMP$"_qs, temp.path());
    menu.publishFolders = QStringList{layout};
    // A link on the drive to the folder above it, and a pipe that would
    // never give an end of file.
    ASSERT_TRUE(QFile::link(temp.path(), drive + u"/outside"_qs));
    ASSERT_EQ(::mkfifo(QFile::encodeName(drive + u"/pipe"_qs).constData(), 0600), 0);
    menu.menuItems.Add(Linking(QString::fromUtf16(GetParam().url)
                                   .replace(u"$TMPSTORED$"_qs, StoredPathFromLocal(temp.path()))
                                   .replace(u"$TMP$"_qs, temp.path())));
    // Taken after the links, the pipe and the folders are made, so each difference later comes
    // from publishing.
    QMap<QString, QByteArray> before = Snapshot(temp.path());

    Publish();
    // The working folder belongs to the whole process, so it is put back before the results are
    // checked.
    QDir::setCurrent(oldCurrent);

    QMap<QString, QByteArray> after = Snapshot(temp.path());
    QMap<QString, QByteArray> added;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!before.contains(it.key())) {
            added.insert(it.key(), it.value());
        } else {
            // A file present before must keep its content, which catches overwriting as well as
            // new files.
            EXPECT_EQ(before.value(it.key()), it.value()) << qPrintable(it.key());
        }
    }
    for (const QString& key : before.keys())
        EXPECT_TRUE(after.contains(key)) << "removed " << qPrintable(key);
    // This path lies beside the temporary folder, where the snapshots don't reach, so it is
    // checked on its own.
    EXPECT_FALSE(QFileInfo::exists(escape));

    const QString copy = QString::fromUtf16(GetParam().copy);
    if (!copy.isEmpty()) {
        EXPECT_TRUE(added.contains(copy)) << "not copied: " << qPrintable(copy);
    }
    for (const QString& key : added.keys()) {
        EXPECT_TRUE(key == u"out"_qs || key.startsWith(u"out/"_qs)) << qPrintable(key);
        if (added.value(key) != "<dir>") {
            // New folders inside the publish folder are allowed, but a new file must be the
            // expected copy. With an empty copy field, a new file there fails the test.
            EXPECT_EQ(key, copy);
        }
    }
}

// The last field is empty where nothing may be copied. C:\other\..\pics\a.jpg stays on the drive,
// so it is copied to out/a.jpg. C:\pics\..\..\x climbs above the drive and is refused, although
// that file exists. In the layout, ./img/. comes down to img, while a .. that leads out of the
// publish folder stops the copy.
const HostileCase hostileCases[] = {
    {"RelativeSourceIsNotCopied", u"file://x", u"", u""},
    {"RelativeParentSourceIsNotCopied", u"file://..\\x", u"", u""},
    {"SlashInTheNameClimbs", u"file://C:\\pics\\a/../../x", u"", u""},
    {"NameHoldingASlash", u"file://C:\\pics\\sub/a.jpg", u"", u""},
    {"AbsoluteSlashTarget", u"file://$TMP$/x", u"", u""},
    {"DotDotName", u"file://C:\\pics\\..", u"", u""},
    {"DotName", u"file://C:\\pics\\.", u"", u""},
    {"EmptyName", u"file://C:\\pics\\", u"", u""},
    {"DriveClimbIsRefused", u"file://C:\\..\\..\\..\\pics\\a.jpg", u"", u""},
    {"DriveClimbBackIsRefused", u"file://C:\\pics\\..\\..\\x", u"", u""},
    {"DriveDotDotInsideIsCopied", u"file://C:\\other\\..\\pics\\a.jpg", u"", u"out/a.jpg"},
    {"DriveLinkLeadingOutIsRefused", u"file://C:\\outside\\x", u"", u""},
    {"DeviceIsNotCopied", u"file://\\dev\\zero", u"", u""},
    {"PipeIsNotCopied", u"file://C:\\pipe", u"", u""},
    {"LocalAbsolutePathIsCopied", u"file://$TMPSTORED$\\x", u"", u"out/x"},
    {"SubfolderDotDot", u"file://C:\\pics\\a.jpg", u"jpg|..", u""},
    {"SubfolderClimbsWithBackslashes", u"file://C:\\pics\\a.jpg", u"jpg|img\\..\\..\\up", u""},
    {"SubfolderClimbsWithSlashes", u"file://C:\\pics\\a.jpg", u"jpg|../up", u""},
    {"SubfolderAbsolute", u"file://C:\\pics\\a.jpg", u"jpg|$ESCAPE$", u""},
    {"SubfolderWithADrive", u"file://C:\\pics\\a.jpg", u"jpg|c:\\up", u""},
    {"SubfolderDotStaysInside", u"file://C:\\pics\\a.jpg", u"jpg|./img/.", u"out/img/a.jpg"},
};

INSTANTIATE_TEST_SUITE_P(Cases, HostileLinks, testing::ValuesIn(hostileCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(PublishingHelpers, FileNameAndDirectoryPath)
{
    EXPECT_EQ(FileNameOfPath(u"C:\\pics\\a.jpg"_qs), u"a.jpg"_qs);
    EXPECT_EQ(FileNameOfPath(u"a.jpg"_qs), u"a.jpg"_qs);
    EXPECT_EQ(FileNameOfPath(u"C:\\pics\\"_qs), QString());
    // Only a backslash separates here, so a path with forward slashes comes back whole as the file
    // name.
    EXPECT_EQ(FileNameOfPath(u"/C:/pics/a.jpg"_qs), u"/C:/pics/a.jpg"_qs);

    QTemporaryDir temp;
    const QString deep = temp.filePath(u"a/b/c"_qs);
    // One call makes all three levels. The result tells whether the folder was created, so the
    // second call below gives false.
    EXPECT_TRUE(CreateDirectoryPath(deep));
    EXPECT_TRUE(QFileInfo(deep).isDir());
    EXPECT_FALSE(CreateDirectoryPath(deep)) << "an existing folder is no success";
}

TEST(PublishingHelpers, PrepareImagesFolderNamesTheSubfolder)
{
    QTemporaryDir temp;
    CMenuSettings menu = NewMenuSettings();
    menu.publishFolders = QStringList{u"JPG|Images"_qs, u"gif|../up"_qs};
    const QString out = temp.filePath(u"site"_qs) + u'/';
    // The name comes back in lower case with a closing backslash, ready to put before a file name.
    // The call also creates the folder, including the site folder above it, which didn't exist.
    EXPECT_EQ(PrepareImagesFolder(menu, out, u"C:\\p\\a.jpg"_qs), u"images\\"_qs);
    EXPECT_TRUE(QFileInfo(out + u"images"_qs).isDir());
    EXPECT_EQ(PrepareImagesFolder(menu, out, u"C:\\p\\a.pdf"_qs), QString());
    // A refused folder gives the same empty answer as a type without an entry.
    EXPECT_EQ(PrepareImagesFolder(menu, out, u"C:\\p\\a.gif"_qs), QString());
    EXPECT_FALSE(QFileInfo::exists(temp.filePath(u"up"_qs)));
}

} // namespace
