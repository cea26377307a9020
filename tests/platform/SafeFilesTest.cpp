// The one way files are written and read, once for every caller: whole or
// nothing on a full disk and when a sync fails, never through a symbolic
// link, every page old or new whenever a batch is cut short; folders made
// one level at a time inside their top; reads bounded.
#include "platform/SafeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/FullDisk.h"

namespace {

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void Put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Every name in a folder, hidden ones (temporaries) too.
QStringList Names(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

struct stat Status(const QString& path)
{
    struct stat info
    {
    };
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

// The durability calls a test stages: a log of what was called on what, and
// which of them fail.
struct CStagedCalls
{
    std::vector<std::string> log; // "fsync file", "fsync folder", "syncfs", "rename NAME"
    int syncfsResult = 0;
    std::string fsyncFailsFor;   // a file whose temporary holds these bytes fails to sync
    int renamesBeforeCrash = -1; // the process ends at this rename
};
CStagedCalls staged;

std::string Kind(int fd)
{
    struct stat info
    {
    };
    ::fstat(fd, &info);
    return S_ISDIR(info.st_mode) ? "folder" : "file";
}

int StagedFsync(int fd)
{
    staged.log.push_back("fsync " + Kind(fd));
    if (!staged.fsyncFailsFor.empty() && Kind(fd) == "file") {
        char head[64] = {};
        const ssize_t got = ::pread(fd, head, sizeof head - 1, 0);
        if (got > 0 && std::string(head, size_t(got)) == staged.fsyncFailsFor) {
            errno = EIO;
            return -1;
        }
    }
    return ::fsync(fd);
}

int StagedSyncfs(int fd)
{
    staged.log.push_back("syncfs");
    if (staged.syncfsResult != 0) {
        errno = staged.syncfsResult;
        return -1;
    }
    return ::syncfs(fd);
}

int StagedRename(const char* from, const char* to)
{
    if (staged.renamesBeforeCrash == 0)
        ::_exit(0); // the power goes here
    if (staged.renamesBeforeCrash > 0)
        --staged.renamesBeforeCrash;
    staged.log.push_back("rename " +
                         QFileInfo(QString::fromLocal8Bit(to)).fileName().toStdString());
    return ::rename(from, to);
}

const CDurabilityCalls stagedCalls{StagedFsync, StagedSyncfs, StagedRename};

class SafeFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        staged = CStagedCalls();
    }
    void TearDown() override { SetDurabilityCallsForTesting(nullptr); }
    QString Path(const QString& name) const { return dir.filePath(name); }
    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    QTemporaryDir dir;
};

// A replaced file keeps its permissions; a new one gets what the umask
// leaves; set-id bits are not carried over.
TEST_F(SafeFiles, AWriteKeepsTheModeOfTheFileItReplaces)
{
    QString error;
    ASSERT_TRUE(WriteFileWhole(Path("kept"), "old", &error)) << error.toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(Path("kept")).constData(), 04640), 0);
    ASSERT_TRUE(WriteFileWhole(Path("kept"), "new", &error)) << error.toStdString();
    EXPECT_EQ(Status(Path("kept")).st_mode & 07777, 0640u);
    EXPECT_EQ(Read(Path("kept")), "new");

    // The umask is read once per process: this one is the test's own.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_TRUE(WriteFileWhole(Path("fresh"), "new", &error)) << error.toStdString();
    EXPECT_EQ(Status(Path("fresh")).st_mode & 07777, 0666u & ~mask);
    EXPECT_EQ(Names(dir.path()), (QStringList{"fresh", "kept"}));
}

// Each way of writing replaces a link at its target and leaves what the
// link points to alone.
TEST_F(SafeFiles, ASymbolicLinkAtATargetIsReplacedNeverFollowed)
{
    Put(Path("outside"), "outside");
    Put(Path("source"), "copied");
    for (const char* name : {"written", "copied", "batched"})
        ASSERT_TRUE(QFile::link(Path("outside"), Path(name))) << name;
    QString error;
    ASSERT_TRUE(WriteFileWhole(Path("written"), "written", &error)) << error.toStdString();
    ASSERT_TRUE(CopyFileWhole(Path("source"), Path("copied"), &error)) << error.toStdString();
    CFileBatch batch;
    ASSERT_TRUE(batch.Write(Path("batched"), "batched", &error)) << error.toStdString();
    ASSERT_TRUE(batch.Commit(nullptr));

    EXPECT_EQ(Read(Path("outside")), "outside");
    for (const char* name : {"written", "copied", "batched"}) {
        EXPECT_TRUE(S_ISREG(Status(Path(name)).st_mode)) << name;
        EXPECT_EQ(Read(Path(name)), name) << name;
    }
}

// A copy keeps mode and both times, accepts a name as long as a name can
// be, leaves a file copied onto itself as it is, and opens no pipe.
TEST_F(SafeFiles, ACopyIsTheFileAsItWas)
{
    Put(Path("source"), "picture");
    ASSERT_EQ(::chmod(QFile::encodeName(Path("source")).constData(), 0750), 0);
    const struct timespec times[2] = {{1000000000, 5}, {1234567890, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(Path("source")).constData(), times, 0), 0);
    const QString longName = QString(251, u'n') + QStringLiteral(".jpg"); // 255 bytes
    QString error;
    ASSERT_TRUE(CopyFileWhole(Path("source"), Path(longName), &error)) << error.toStdString();
    const struct stat copy = Status(Path(longName));
    EXPECT_EQ(copy.st_mode & 07777, 0750u);
    EXPECT_EQ(copy.st_mtim.tv_sec, 1234567890);
    EXPECT_EQ(copy.st_mtim.tv_nsec, 123456789);
    EXPECT_EQ(copy.st_atim.tv_sec, 1000000000);
    EXPECT_EQ(Read(Path(longName)), "picture");

    // Onto itself, through a hard link: the same inode stays, links and all.
    ASSERT_EQ(::link(QFile::encodeName(Path("source")).constData(),
                     QFile::encodeName(Path("hard")).constData()),
              0);
    const ino_t inode = Status(Path("source")).st_ino;
    ASSERT_TRUE(CopyFileWhole(Path("source"), Path("hard"), &error)) << error.toStdString();
    EXPECT_EQ(Status(Path("hard")).st_ino, inode);
    EXPECT_EQ(Status(Path("hard")).st_nlink, 2u);

    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo")).constData(), 0600), 0);
    EXPECT_FALSE(CopyFileWhole(Path("fifo"), Path("from-fifo"), &error));
    EXPECT_EQ(error, Path("fifo") + QStringLiteral(": not a regular file"));
    EXPECT_FALSE(QFileInfo::exists(Path("from-fifo")));
}

// A target whose place is a folder: the file fails, the folder and what is
// in it stay, no temporary is left.
TEST_F(SafeFiles, AFailedRenameLeavesNoTemporary)
{
    Put(Path("taken/inside"), "kept");
    Put(Path("source"), "copied");
    QString error;
    CFileBatch batch;
    // Turned into a folder after the check at Write, before Commit renames.
    ASSERT_TRUE(batch.Copy(Path("source"), Path("late"), &error)) << error.toStdString();
    ASSERT_TRUE(batch.Write(Path("fine"), "fine", &error));
    Put(Path("late/inside"), "kept");
    QStringList errors;
    EXPECT_FALSE(batch.Commit(&errors));
    EXPECT_EQ(errors, QStringList{Path("late") + QStringLiteral(": cannot write: Is a directory")});
    EXPECT_EQ(Read(Path("late/inside")), "kept");
    EXPECT_EQ(Read(Path("fine")), "fine");
    EXPECT_FALSE(WriteFileWhole(Path("taken"), "x", &error));
    EXPECT_EQ(error, Path("taken") + QStringLiteral(": is a directory"));
    EXPECT_EQ(Names(dir.path()), (QStringList{"fine", "late", "source", "taken"}));
}

// On a full file system every file that does not fit fails with one line
// naming it, keeps its old bytes and leaves no temporary; what fits is
// written.
TEST_F(SafeFiles, AFullDiskKeepsEveryOldFile)
{
    CFullDisk disk("1m");
    if (!disk.Mounted())
        GTEST_SKIP() << disk.WhyNot().toStdString();
    for (const char* name : {"a.html", "b.html", "c.html", "single.html"})
        Put(disk.Path(QString::fromUtf8(name)), QByteArray("old ") + name);
    Put(Path("big"), QByteArray(400 * 1024, 'b'));
    disk.Fill(300 * 1024);
    const QStringList before = disk.Entries();

    QString error;
    EXPECT_FALSE(WriteFileWhole(disk.Path("single.html"), QByteArray(400 * 1024, 's'), &error));
    EXPECT_EQ(error, disk.Path("single.html") + ": cannot write: No space left on device");
    EXPECT_FALSE(CopyFileWhole(Path("big"), disk.Path("c.html"), &error));
    EXPECT_EQ(error, disk.Path("c.html") + ": cannot write: No space left on device");

    CFileBatch batch;
    QStringList errors;
    for (const char* name : {"a.html", "b.html", "c.html"}) {
        // 200 KiB each: the first fits, the next two do not.
        if (!batch.Write(disk.Path(QString::fromUtf8(name)), QByteArray(200 * 1024, name[0]),
                         &error))
            errors << error;
    }
    EXPECT_TRUE(batch.Commit(&errors));
    EXPECT_EQ(errors,
              (QStringList{disk.Path("b.html") + ": cannot write: No space left on device",
                           disk.Path("c.html") + ": cannot write: No space left on device"}));
    EXPECT_EQ(Read(disk.Path("a.html")), QByteArray(200 * 1024, 'a'));
    for (const char* name : {"b.html", "c.html", "single.html"})
        EXPECT_EQ(Read(disk.Path(QString::fromUtf8(name))), QByteArray("old ") + name) << name;
    EXPECT_EQ(disk.Entries(), before) << "a temporary is left";
}

// A sync that fails is a write that failed: the old file stays and the
// temporary goes. In a batch, a failing syncfs is followed by each file's
// own sync, so that only the file that cannot be synced fails.
TEST_F(SafeFiles, AFailedSyncKeepsTheOldFile)
{
    SetDurabilityCallsForTesting(&stagedCalls);
    Put(Path("page.html"), "old page");
    staged.fsyncFailsFor = "new page";
    QString error;
    EXPECT_FALSE(WriteFileWhole(Path("page.html"), "new page", &error));
    EXPECT_EQ(error, Path("page.html") + ": cannot write: Input/output error");
    EXPECT_EQ(Read(Path("page.html")), "old page");

    // A batch large enough for one syncfs, which reports an error.
    staged.syncfsResult = EIO;
    staged.fsyncFailsFor = "page 3";
    CFileBatch batch;
    for (int i = 0; i < 12; ++i) {
        const QString name = QStringLiteral("p%1.html").arg(i);
        Put(Path(name), "old");
        ASSERT_TRUE(batch.Write(Path(name), "page " + QByteArray::number(i), &error));
    }
    QStringList errors;
    EXPECT_FALSE(batch.Commit(&errors));
    EXPECT_EQ(errors, QStringList{Path("p3.html") + ": cannot write: Input/output error"});
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(Read(Path(QStringLiteral("p%1.html").arg(i))),
                  i == 3 ? QByteArray("old") : "page " + QByteArray::number(i));
    EXPECT_EQ(Names(dir.path()).filter(u".orvalle-"), QStringList());
}

// Durability once per batch: one syncfs before the first rename, then one
// sync per folder that changed (a new folder's parent among them), and no
// file synced on its own.
TEST_F(SafeFiles, ABatchSyncsOnceThenRenamesThenSyncsItsFolders)
{
    SetDurabilityCallsForTesting(&stagedCalls);
    CFileBatch batch;
    QString error;
    ASSERT_TRUE(MakeFoldersInside(dir.path(), "a/b", LinksOnTheWay::Refuse, &error, &batch))
        << error.toStdString();
    for (int i = 0; i < 30; ++i) {
        const QString folder = QStringList{QString(), "a/", "a/b/"}[i % 3];
        ASSERT_TRUE(
            batch.Write(Path(folder + QStringLiteral("page%1.html").arg(i)), "page", &error));
    }
    EXPECT_TRUE(batch.Commit(nullptr));
    ASSERT_EQ(staged.log.size(), 1u + 30u + 3u);
    EXPECT_EQ(staged.log.front(), "syncfs");
    for (std::size_t i = 1; i <= 30; ++i)
        EXPECT_EQ(staged.log[i].rfind("rename page", 0), 0u) << staged.log[i];
    for (std::size_t i = 31; i < staged.log.size(); ++i)
        EXPECT_EQ(staged.log[i], "fsync folder");
    EXPECT_EQ(Read(Path("a/b/page29.html")), "page");
}

// The process ends at every point of a batch's commit in turn (before the
// first rename, between any two, after the last): each page is always
// either its old bytes or its new ones, never empty or cut.
TEST_F(SafeFiles, ACrashAtAnyMomentLeavesEveryPageOldOrNew)
{
    constexpr int pages = 10;
    for (int crashAt = 0; crashAt <= pages; ++crashAt) {
        for (int i = 0; i < pages; ++i)
            Put(Path(QStringLiteral("page%1.html").arg(i)), "old " + QByteArray::number(i));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SetDurabilityCallsForTesting(&stagedCalls);
            staged.renamesBeforeCrash = crashAt;
            CFileBatch batch;
            for (int i = 0; i < pages; ++i)
                batch.Write(Path(QStringLiteral("page%1.html").arg(i)),
                            QByteArray(100000, char('a' + i)), nullptr);
            batch.Commit(nullptr);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        int renewed = 0;
        for (int i = 0; i < pages; ++i) {
            const QByteArray bytes = Read(Path(QStringLiteral("page%1.html").arg(i)));
            const bool isNew = bytes == QByteArray(100000, char('a' + i));
            EXPECT_TRUE(isNew || bytes == "old " + QByteArray::number(i))
                << "crash at " << crashAt << ", page " << i << ": " << bytes.size() << " bytes";
            renewed += isNew;
        }
        EXPECT_EQ(renewed, crashAt == pages ? pages : crashAt);
        // What a crash leaves is only ever a hidden temporary.
        for (const QString& name : Names(dir.path()))
            EXPECT_TRUE(name.startsWith(u"page") || name.startsWith(u".orvalle-"))
                << name.toStdString();
        for (const QString& name : Names(dir.path()).filter(u".orvalle-"))
            QFile::remove(Path(name));
    }
}

// Writers on several threads into one batch.
TEST_F(SafeFiles, ABatchTakesFilesFromSeveralThreads)
{
    CFileBatch batch;
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i)
                batch.Write(Path(QStringLiteral("t%1-%2").arg(t).arg(i)), QByteArray::number(i),
                            nullptr);
        });
    }
    for (std::thread& writer : writers)
        writer.join();
    EXPECT_EQ(batch.Size(), 100);
    EXPECT_TRUE(batch.Commit(nullptr));
    EXPECT_EQ(Names(dir.path()).size(), 100);
    EXPECT_EQ(Read(Path("t3-24")), "24");
}

// A batch dropped before its commit leaves the targets and no temporary.
TEST_F(SafeFiles, ABatchNeverCommittedChangesNothing)
{
    Put(Path("page.html"), "old");
    {
        CFileBatch batch;
        ASSERT_TRUE(batch.Write(Path("page.html"), "new", nullptr));
        ASSERT_TRUE(batch.Write(Path("fresh.html"), "new", nullptr));
    }
    EXPECT_EQ(Names(dir.path()), QStringList{"page.html"});
    EXPECT_EQ(Read(Path("page.html")), "old");
}

struct FolderRow
{
    const char* name;
    const char* relative;
    LinksOnTheWay links;
    const char* error; // {top} stands for the top folder; empty: made
    const char* made;  // a folder that exists afterwards, below the top
};

void PrintTo(const FolderRow& row, std::ostream* out)
{
    *out << row.name;
}

class MakeFolders : public testing::TestWithParam<FolderRow>
{
};

// Below <tmp>/top: "inner" (a folder), "in" (a link to it), "out" (a link to
// <tmp>/outside), "file" (a file), "gone" (a dangling link).
TEST_P(MakeFolders, OneLevelAtATimeInsideTheTop)
{
    const FolderRow& row = GetParam();
    QTemporaryDir dir;
    const QString top = dir.filePath("top");
    QDir().mkpath(top + "/inner");
    QDir().mkpath(dir.filePath("outside"));
    Put(top + "/file", "file");
    QFile::link(top + "/inner", top + "/in");
    QFile::link(dir.filePath("outside"), top + "/out");
    QFile::link(dir.filePath("nowhere"), top + "/gone");

    QString error;
    const bool made = MakeFoldersInside(top, QString::fromUtf8(row.relative), row.links, &error);
    EXPECT_EQ(error, QString::fromUtf8(row.error).replace("{top}", top));
    EXPECT_EQ(made, error.isEmpty());
    if (*row.made) {
        EXPECT_TRUE(QFileInfo(top + u'/' + QString::fromUtf8(row.made)).isDir());
    }
    EXPECT_EQ(Names(dir.filePath("outside")), QStringList()) << "made through a link out";
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nowhere")));
}

INSTANTIATE_TEST_SUITE_P(
    SafeFiles, MakeFolders,
    testing::Values(
        FolderRow{"newLevels", "a/b/c", LinksOnTheWay::Refuse, "", "a/b/c"},
        FolderRow{"existingLevels", "inner/x", LinksOnTheWay::Refuse, "", "inner/x"},
        FolderRow{"linkRefused", "in/x", LinksOnTheWay::Refuse,
                  "cannot write into {top}/in: it is a symbolic link", ""},
        FolderRow{"linkInsideFollowed", "in/x", LinksOnTheWay::FollowInside, "", "inner/x"},
        FolderRow{"linkOutRefused", "out/x", LinksOnTheWay::FollowInside,
                  "cannot write into {top}/out: it is a symbolic link that leads out of {top}", ""},
        FolderRow{"danglingLinkRefused", "gone/x", LinksOnTheWay::FollowInside,
                  "cannot write into {top}/gone: it is a symbolic link that leads out of {top}",
                  ""},
        FolderRow{"fileOnTheWay", "file/x", LinksOnTheWay::Refuse,
                  "cannot write into {top}/file: it is not a folder", ""},
        FolderRow{"climbRefused", "a/../../x", LinksOnTheWay::FollowInside,
                  "cannot write into {top}/a/..: it climbs out of {top}", "a"}),
    [](const auto& row) { return std::string(row.param.name); });

// The folder the user names is made with every level above it; a file in
// the way is named.
TEST_F(SafeFiles, MakeFolderPathMakesEveryLevel)
{
    bool made = false;
    QString error;
    EXPECT_TRUE(MakeFolderPath(Path("a/b/c"), &error, &made)) << error.toStdString();
    EXPECT_TRUE(made);
    EXPECT_TRUE(QFileInfo(Path("a/b/c")).isDir());
    EXPECT_TRUE(MakeFolderPath(Path("a/b/c/"), &error, &made));
    EXPECT_FALSE(made) << "an existing folder is not new";
    Put(Path("file"), "x");
    EXPECT_FALSE(MakeFolderPath(Path("file/sub"), &error));
    EXPECT_EQ(error, Path("file") + QStringLiteral(": not a folder"));
}

// The comparisons read no more than they must and open no pipe.
TEST_F(SafeFiles, ComparisonsOfBytes)
{
    const QByteArray bytes(200000, 'x');
    Put(Path("page"), bytes);
    Put(Path("same"), bytes);
    Put(Path("other"), QByteArray(bytes).replace(199999, 1, "y"));
    QFile::link(Path("page"), Path("link"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo")).constData(), 0600), 0);

    EXPECT_TRUE(FileHolds(Path("page"), bytes));
    EXPECT_FALSE(FileHolds(Path("other"), bytes));
    EXPECT_FALSE(FileHolds(Path("page"), bytes + "z"));
    EXPECT_FALSE(FileHolds(Path("link"), bytes)) << "a link is no page of its own";
    EXPECT_FALSE(FileHolds(Path("fifo"), QByteArray()));
    EXPECT_FALSE(FileHolds(Path("missing"), QByteArray()));

    EXPECT_TRUE(SameFileBytes(Path("page"), Path("same")));
    EXPECT_TRUE(SameFileBytes(Path("link"), Path("same")));
    EXPECT_FALSE(SameFileBytes(Path("page"), Path("other")));
    EXPECT_FALSE(SameFileBytes(Path("fifo"), Path("fifo")));
}

// A pipe is read to its end where the caller allows it, within the limit;
// anything but a regular file is refused otherwise, with one line.
TEST_F(SafeFiles, ReadsAreBounded)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], "object bytes", 12), 12);
    ::close(fds[1]);
    const QString pipe = QStringLiteral("/dev/fd/%1").arg(fds[0]);
    QByteArray bytes;
    QString error;
    EXPECT_FALSE(ReadFileBounded(pipe, textFileLimit, bytes, &error));
    EXPECT_EQ(error, pipe + ": not a regular file; a text file is read only from one");
    ASSERT_TRUE(ReadFileBounded(pipe, objectFileLimit, bytes, &error)) << error.toStdString();
    EXPECT_EQ(bytes, "object bytes");
    ::close(fds[0]);

    // A pipe that brings more than the limit stops at the limit.
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], "0123456789", 10), 10);
    ::close(fds[1]);
    const CReadLimit small{"a small file", 8, true};
    EXPECT_FALSE(ReadFileBounded(QStringLiteral("/dev/fd/%1").arg(fds[0]), small, bytes, &error));
    EXPECT_TRUE(error.endsWith(u": larger than 8 bytes, the most read for a small file"))
        << error.toStdString();
    ::close(fds[0]);

    Put(Path("nine"), "123456789");
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo")).constData(), 0600), 0);
    const struct
    {
        QString path;
        QString error;
    } refused[] = {
        {Path("nine"), Path("nine") + ": larger than 8 bytes, the most read for a small file"},
        {dir.path(), dir.path() + ": is a directory"},
        {"/dev/zero", "/dev/zero: not a regular file; a text file is read only from one"},
        {Path("fifo"), Path("fifo") + ": not a regular file; a text file is read only from one"},
        {Path("missing"), Path("missing") + ": cannot open: No such file or directory"},
    };
    for (const auto& row : refused) {
        const CReadLimit limit = row.path == Path("nine") ? small : textFileLimit;
        EXPECT_FALSE(ReadFileBounded(row.path, limit, bytes, &error)) << row.path.toStdString();
        EXPECT_EQ(error, row.error);
    }
}

} // namespace
