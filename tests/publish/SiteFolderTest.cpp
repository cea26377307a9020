// The site folder as the publisher walks it: names that are not UTF-8,
// hidden files, version-control folders, and files swapped after the scan.
#include "publish/SiteFolder.h"

#include "platform/FileName.h"
#include "tests/support/HostRun.h"
#include "tests/site/QtPrinters.h"
#include "tests/support/FullDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Files are made and read by their bytes: Qt's own name conversion cannot
// carry a name that is not UTF-8.
void Write(const QByteArray& path, const QByteArray& bytes)
{
    // O_TRUNC lets a test write a file again with shorter content, and O_CLOEXEC keeps the
    // descriptor out of any program started meanwhile.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path.constData();
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);
}

// A file that cannot be read, or is larger than a page may be, fails the test here but does not
// stop it; the caller then compares whatever bytes there are.
QByteArray Read(const QByteArray& path)
{
    QByteArray bytes;
    EXPECT_TRUE(ReadFileBounded(DecodeFileName(path), CSiteFolder::pageLimit, bytes, nullptr))
        << path.constData();
    return bytes;
}

// lstat looks at the name itself, so a symbolic link counts as present even when its target is
// missing.
bool Exists(const QByteArray& path)
{
    struct stat info
    {
    };
    return ::lstat(path.constData(), &info) == 0;
}

// Most tests run the host's commands on a site with one page and a menu file made by the new
// command; some ask CSiteFolder directly. Paths are kept as bytes in base and site, so a test can
// append a name that no QString conversion of Qt's would carry.
class SiteFolder : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        base = QFile::encodeName(dir.path());
        site = base + "/site";
        ASSERT_EQ(::mkdir(site.constData(), 0755), 0);
        Write(site + "/index.html", "<title>Home</title><p>home");
        ASSERT_EQ(Host({u"new"_s, dir.filePath(u"menu.orv"_s)}).status, 0);
    }

    // DecodeFileName, not QFile::decodeName, turns the bytes into arguments, so names that are not
    // UTF-8 reach the host intact.
    HostRun Publish(const QByteArray& out)
    {
        return Host({u"publish"_s, dir.filePath(u"menu.orv"_s), u"--site-dir"_s,
                     DecodeFileName(site), u"--out"_s, DecodeFileName(out)});
    }

    // The pointer leads into the folder's own entries, so it must not be used after the folder is
    // scanned again or destroyed.
    const CSiteFolder::Entry* Find(const CSiteFolder& folder, const QString& path)
    {
        for (const CSiteFolder::Entry& entry : folder.Entries()) {
            if (entry.path == path)
                return &entry;
        }
        return nullptr;
    }

    QTemporaryDir dir;
    QByteArray base;
    QByteArray site;
};

// The byte E9 without its continuation bytes is not valid UTF-8, and FF and FE never occur in it.
// The names cover a plain file, a folder and a page, since a page is rewritten while the others
// are copied.
TEST_F(SiteFolder, NamesThatAreNotUtf8ArePublishedByTheirBytes)
{
    // A hex escape in C++ takes in every hex digit that follows. These names work because a dot or
    // the letter p comes next; after a letter from a to f the literal would have to be split.
    Write(site + "/caf\xE9.jpg", "JPEG");
    ASSERT_EQ(::mkdir((site + "/d\xE9p").constData(), 0755), 0);
    Write(site + "/d\xE9p/notes.txt", "notes");
    Write(site + "/bad\xFF\xFE.html", "<title>Bad name</title><p>x");

    const HostRun described = Host({u"site"_s, DecodeFileName(site)});
    ASSERT_EQ(described.status, 0) << described.errors.join(u'\n').toStdString();
    // The link keeps the exact bytes as percent escapes, so it still finds the file. The folder
    // name below is only shown, so its bad byte becomes U+FFFD, which is EF BF BD in UTF-8.
    EXPECT_TRUE(described.out.contains("<page name=\"Bad name\" url=\"./bad%FF%FE.html\"/>"))
        << described.out.constData();
    EXPECT_TRUE(described.out.contains("<folder name=\"d\xEF\xBF\xBDp\">"))
        << described.out.constData();

    const QByteArray out = base + "/out";
    const HostRun run = Publish(out);
    ASSERT_EQ(run.status, 0) << run.errors.join(u'\n').toStdString();
    // Only index.html and the badly named page count here; the picture and the notes are copied.
    EXPECT_TRUE(run.out.startsWith("published 2 of 2 pages into ")) << run.out.constData();
    EXPECT_EQ(Read(out + "/caf\xE9.jpg"), "JPEG");
    EXPECT_EQ(Read(out + "/d\xE9p/notes.txt"), "notes");
    EXPECT_TRUE(Read(out + "/bad\xFF\xFE.html").contains("<!-- orvalle:menu1 markup -->"));
}

TEST_F(SiteFolder, LinksCarryWhatABrowserWouldReadOtherwise)
{
    // Browsers read a backslash in a URL as a slash, and a hash sign, question mark or percent
    // sign has a meaning of its own, so these are escaped: the space becomes %20, the hash sign
    // %23. A lone E9 byte becomes %E9, while the same letter in valid UTF-8 stays as it is.
    const struct
    {
        QString path;
        QString url;
    } cases[] = {
        {u"back\\slash.html"_s, u"./back%5Cslash.html"_s},
        {u"a b#c?d%e.html"_s, u"./a%20b%23c%3Fd%25e.html"_s},
        {DecodeFileName("caf\xE9.html"), u"./caf%E9.html"_s},
        {u"docs/caf\u00e9.html"_s, u"./docs/caf\u00e9.html"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSiteFolder::PageUrl(c.path), c.url) << c.path.toStdString();
}

TEST_F(SiteFolder, HiddenFilesArePublishedVersionControlIsNot)
{
    Write(site + "/.htaccess", "Redirect /old /new");
    ASSERT_EQ(::mkdir((site + "/.well-known").constData(), 0755), 0);
    Write(site + "/.well-known/security.txt", "Contact: mailto:us@example.com");
    ASSERT_EQ(::mkdir((site + "/.drafts").constData(), 0755), 0);
    Write(site + "/.drafts/next.html", "<title>Draft</title>");
    ASSERT_EQ(::mkdir((site + "/.git").constData(), 0755), 0);
    Write(site + "/.git/HEAD", "ref: refs/heads/main");

    const HostRun described = Host({u"site"_s, DecodeFileName(site)});
    // The page's title is Draft, so finding that word would mean the hidden folder had been
    // described.
    EXPECT_FALSE(described.out.contains("Draft")) << "hidden pages are no part of the description";

    const QByteArray out = base + "/out";
    const HostRun run = Publish(out);
    ASSERT_EQ(run.status, 0) << run.errors.join(u'\n').toStdString();
    EXPECT_EQ(Read(out + "/.htaccess"), "Redirect /old /new");
    EXPECT_EQ(Read(out + "/.well-known/security.txt"), "Contact: mailto:us@example.com");
    EXPECT_EQ(Read(out + "/.drafts/next.html"), "<title>Draft</title>")
        << "a hidden page is copied as it is";
    EXPECT_FALSE(Exists(out + "/.git"));
    // The skipped folder is reported among the errors although the run ends with status 0, so it
    // is a notice and not a failure.
    EXPECT_TRUE(run.errors.contains(
        u"tessaly-host: .git: left out: the history of a version-control system"_s))
        << run.errors.join(u'\n').toStdString();
}

// Open must give the file that Scan saw, not whatever now has its path. The test swaps a folder
// and a file between the two calls and expects a refusal with its own message for each.
TEST_F(SiteFolder, WhatChangedAfterTheScanIsNotRead)
{
    ASSERT_EQ(::mkdir((site + "/docs").constData(), 0755), 0);
    Write(site + "/docs/key.txt", "site's own");
    Write(site + "/page.txt", "first");
    // The outside folder holds a file of the same name, so opening docs/key.txt by its path alone
    // would succeed and return the wrong content.
    const QByteArray outside = base + "/outside";
    ASSERT_EQ(::mkdir(outside.constData(), 0755), 0);
    Write(outside + "/key.txt", "PRIVATE KEY");

    CSiteFolder folder;
    QString error;
    ASSERT_TRUE(folder.Scan(DecodeFileName(site), &error)) << error.toStdString();
    const CSiteFolder::Entry* key = Find(folder, u"docs/key.txt"_s);
    const CSiteFolder::Entry* page = Find(folder, u"page.txt"_s);
    ASSERT_TRUE(key && page);
    // Opening works before the swap, so the refusals further down can only come from the swap.
    EXPECT_TRUE(folder.Open(*key, &error).IsOpen()) << error.toStdString();

    // The folder becomes a link to the outside; the file a new one.
    ASSERT_EQ(::rename((site + "/docs").constData(), (base + "/docs-old").constData()), 0);
    // symlink fails if the name is taken, so docs had to be renamed away first.
    ASSERT_EQ(::symlink(outside.constData(), (site + "/docs").constData()), 0);
    // Writing straight to page.txt would truncate the same file and keep its inode. A new file
    // renamed over the old name puts a different file at the same path.
    Write(site + "/page.new", "second");
    ASSERT_EQ(::rename((site + "/page.new").constData(), (site + "/page.txt").constData()), 0);

    EXPECT_FALSE(folder.Open(*key, &error).IsOpen());
    EXPECT_EQ(error, u"docs/key.txt: not read: it, or a folder above it, was replaced by a "
                     u"symbolic link after the folder was read"_s);
    EXPECT_FALSE(folder.Open(*page, &error).IsOpen());
    EXPECT_EQ(error, u"page.txt: not read: it was replaced after the folder was read"_s);
}

TEST_F(SiteFolder, APageNamedThatIsNotThereIsSaid)
{
    const QString folder = DecodeFileName(site);
    const QString menu = dir.filePath(u"menu.orv"_s);
    const QString out = dir.filePath(u"out"_s);
    const struct
    {
        const char* what;
        QStringList args;
        QString error;
    } cases[] = {
        {"site --page",
         {u"site"_s, folder, u"--page"_s, u"missing.html"_s},
         u"tessaly-host: missing.html: no such page in "_s + folder},
        {"publish --pages",
         {u"publish"_s, menu, u"--site-dir"_s, folder, u"--out"_s, out, u"--pages"_s,
          u"index.html,doc/*"_s},
         u"tessaly-host: --pages doc/*: matches no page of "_s + folder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const HostRun run = Host(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.errors.contains(c.error)) << run.errors.join(u'\n').toStdString();
    }
    // A leading dot and slash still names the same page.
    EXPECT_EQ(Host({u"site"_s, folder, u"--page"_s, u"./index.html"_s}).status, 0);
}

// A file in the site that has a host file's name but other content stops the publish before
// anything is written, both in place and into a separate OUT.
TEST_F(SiteFolder, TheSitesOwnFilesOfTheHostsNamesAreNeverReplaced)
{
    const QByteArray edited = "/* my own changes */";
    Write(site + "/orvalle-menu.js", edited);
    // The first round publishes into the site itself. It must leave the site untouched, or the
    // second round would start from something else.
    for (const QByteArray& out : {site, base + "/out"}) {
        SCOPED_TRACE(out.constData());
        const HostRun run = Publish(out);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.errors,
                  QStringList{u"tessaly-host: orvalle-menu.js: the site has a file of this name "
                              u"that is not the host's; nothing was published (rename the site's "
                              u"file, or remove it to take the host's)"_s});
        EXPECT_EQ(Read(site + "/orvalle-menu.js"), edited);
        EXPECT_EQ(Read(site + "/index.html"), "<title>Home</title><p>home");
        EXPECT_FALSE(Exists(base + "/out/index.html"));
    }
    // The host's own file, as an earlier run wrote it, is no obstacle.
    ASSERT_EQ(::unlink((site + "/orvalle-menu.js").constData()), 0);
    // The first run writes the host's own script into the site and the second one finds it there.
    ASSERT_EQ(Publish(site).status, 0);
    const HostRun again = Publish(site);
    EXPECT_EQ(again.status, 0) << again.errors.join(u'\n').toStdString();
}

TEST_F(SiteFolder, AnOutThatHoldsTheSiteIsRefused)
{
    const QByteArray out = base + "/out";
    ASSERT_EQ(::mkdir(out.constData(), 0755), 0);
    ASSERT_EQ(::rename(site.constData(), (out + "/site").constData()), 0);
    // Publish passes on this member, so it has to follow the folder to its new place inside OUT.
    site = out + "/site";
    const HostRun run = Publish(out);
    EXPECT_EQ(run.status, 1);
    // value(0) gives an empty text when there are no errors, so the test then fails on the
    // comparison instead of reading past the end of the list.
    EXPECT_EQ(
        run.errors.value(0),
        u"tessaly-host: cannot publish %1 into %2: the site is inside it; choose an OUT "
        u"outside the site, or the site itself"_s.arg(DecodeFileName(site), DecodeFileName(out)));
    EXPECT_FALSE(Exists(out + "/index.html"));
}

// On a disk that fills up in the middle of the pages, the pages that got out
// have the files their menus need.
TEST_F(SiteFolder, TheSharedFilesAreWrittenBeforeThePages)
{
    CFullDisk disk("1m");
    // Where the small disk cannot be mounted the test is skipped, since a normal disk would not
    // fill up.
    if (!disk.Mounted())
        GTEST_SKIP() << disk.WhyNot().toStdString();
    // Thirty pages of 60 KiB come to about 1.8 MB, more than the disk of 1m holds, so the space
    // runs out while pages are being written. Only OUT is on that disk; the site is in the usual
    // temporary folder.
    const QByteArray filler(60 * 1024, 'x');
    for (int i = 0; i < 30; ++i)
        Write(site + "/page" + QByteArray::number(i) + ".html", "<title>Page</title><p>" + filler);
    const QByteArray out = QFile::encodeName(disk.Path(u"out"_s));
    const HostRun run = Publish(out);
    // The run has to report the failure, and the three shared files must be there all the same.
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Exists(out + "/jquery-1.12.4.min.js"));
    EXPECT_TRUE(Exists(out + "/orvalle-menu.js"));
    EXPECT_TRUE(Exists(out + "/orvalle-menu.css"));
}

} // namespace
