// tessaly-host site and publish --site-dir on the fixture site (hard cases of
// real pages: no head or body, upper-case tags, </body> in a comment, script
// and value, several bodies, a page cut off, Windows-1252, CR LF with a byte
// order mark, a title with quotes and &, a symbolic link out of the folder),
// run as the program, and the publisher in process for what only the object
// shows.
#include "host/ModuleLoader.h"
#include "host/ObjectFile.h"
#include "platform/Archive.h"
#include "platform/StoredPath.h"
#include "publish/HtmlPage.h"
#include "publish/PublishCache.h"
#include "publish/Publisher.h"
#include "tests/host/TestFiles.h"
#include "tests/support/HostRun.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Readable failure messages.
inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << '"' << bytes.toStdString() << '"';
}

namespace {

const QString moduleFile = QStringLiteral(ORVALLE_BINARY_DIR "/bin/Orvalle.uqvx");
const QString fixture = QStringLiteral(ORVALLE_SOURCE_DIR "/tests/host/site-fixture");
const QString golden = QStringLiteral(ORVALLE_SOURCE_DIR "/tests/host/golden/site-fixture.txt");

bool IsPage(const QString& path)
{
    return path.endsWith(u".html", Qt::CaseInsensitive) ||
           path.endsWith(u".htm", Qt::CaseInsensitive);
}

class SitePublish : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        site = dir.filePath(u"site"_s);
        ASSERT_TRUE(CopyTree(fixture, site));
        // Symbolic links out of the folder: to a folder and to a page.
        outside = dir.filePath(u"outside"_s);
        ASSERT_TRUE(QDir().mkpath(outside));
        WriteFile(outside + u"/secret.html"_s, "<title>Secret</title><p id=secret>");
        ASSERT_TRUE(QFile::link(outside, site + u"/elsewhere"_s));
        ASSERT_TRUE(QFile::link(outside + u"/secret.html"_s, site + u"/docs/secret.html"_s));

        QString error;
        ASSERT_TRUE(module.Load(moduleFile, &error)) << error.toStdString();
        object = dir.filePath(u"menu.orv"_s);
        auto menu = module.Create();
        const QString links[] = {u"./about.html#team"_s, u"./docs/intro.html"_s, u"#top"_s,
                                 u"file://C:\\files\\report.pdf"_s, u"mailto:us@example.com"_s};
        for (int i = 0; i < 5; ++i)
            menu->SetURL(i, reinterpret_cast<const char16_t*>(links[i].utf16()));
        ASSERT_TRUE(SaveObjectFile(*menu, object, &error)) << error.toStdString();
        drive = dir.filePath(u"drive"_s);
        ASSERT_TRUE(QDir().mkpath(drive + u"/files"_s));
        WriteFile(drive + u"/files/report.pdf"_s, "%PDF-1.4 report");
    }

    HostRun Publish(const QString& from, const QString& into, const QStringList& extra = {})
    {
        return Host(QStringList{u"publish"_s, object, u"--site-dir"_s, from, u"--out"_s, into,
                                u"--drive-root"_s, drive} +
                    extra);
    }

    QTemporaryDir dir;
    QString site;
    QString outside;
    QString object;
    QString drive;
    CModuleLoader module;
};

TEST_F(SitePublish, SiteDescribesTheFolderAsTheGoldenFileSays)
{
    const HostRun run = Host({u"site"_s, site});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, ReadFile(golden)) << run.out.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();

    const HostRun other = Host({u"site"_s, site, u"--page"_s, u"docs/intro.html"_s});
    EXPECT_TRUE(other.out.contains(
        R"(<page name="Getting started" url="./docs/intro.html" current_page="true">)"));
    EXPECT_FALSE(other.out.contains(R"(url="./index.html" current_page)"));

    EXPECT_EQ(Host({u"site"_s, dir.filePath(u"missing"_s)}).status, 1);
    const HostRun missing = Publish(dir.filePath(u"missing"_s), dir.filePath(u"never"_s));
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.contains(u"no such folder"_s)) << missing.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"never"_s)));
}

TEST_F(SitePublish, EveryByteOutsideTheBlocksStays)
{
    // Other files are copied with their mode and time.
    const QString gif = site + u"/images/dot.gif"_s;
    const QDateTime old = QDateTime::fromSecsSinceEpoch(1000000000);
    {
        QFile file(gif);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
        ASSERT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ExeOwner | QFileDevice::ReadGroup));
    }
    const QString out = dir.filePath(u"out"_s);
    const HostRun run = Publish(site, out);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // It names the page to open: the front page, not the first in the tree.
    const QString canonicalOut = QFileInfo(out).canonicalFilePath();
    EXPECT_TRUE(run.out.startsWith(u"published 10 of 10 pages into %1; open %1/index.html in a "
                                   u"browser\n"_s.arg(canonicalOut)
                                       .toUtf8()))
        << run.out.toStdString();
    // The links out are reported, one line each, and lead to nothing in OUT;
    // so is the linked file's copy.
    QStringList errors = run.err.split(u'\n', Qt::SkipEmptyParts);
    // The default menu's captions read badly on three rings, and hovered on
    // four, as on one page.
    EXPECT_EQ(errors.removeIf([](const QString& line) { return line.contains(u"warning: item"); }),
              7);
    EXPECT_EQ(errors.size(), 3) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(u"linked file copied"_s));
    EXPECT_TRUE(run.err.contains(u"docs/secret.html: left out: a symbolic link"_s));
    EXPECT_TRUE(run.err.contains(u"elsewhere: left out: a symbolic link"_s));

    const QMap<QString, QByteArray> before = Tree(fixture, CPublishCache::FileName());
    const QMap<QString, QByteArray> after = Tree(out, CPublishCache::FileName());
    // Hidden files too (a site's .htaccess); a hidden page is copied as it is.
    QStringList expected = before.keys();
    expected << u"jquery-1.12.4.min.js"_s << u"report.pdf"_s << u"orvalle-menu.css"_s
             << u"orvalle-menu.js"_s;
    expected.sort();
    EXPECT_EQ(after.keys(), expected);
    // The page enhancement sits beside jQuery; each page names it from its own folder.
    const QByteArray nested = after.value(u"docs/api/reference.html"_s);
    EXPECT_TRUE(nested.contains("<link rel=\"stylesheet\" href=\"../../orvalle-menu.css\">"));
    EXPECT_TRUE(nested.contains("<script src=\"../../orvalle-menu.js\" charset=\"utf-8\" "
                                "data-orvalle-menu=\"menu1\" data-menu-label=\"Menu\" "
                                "data-jquery=\"../../jquery-1.12.4.min.js\">"));
    EXPECT_TRUE(after.value(u"index.html"_s).contains("<script src=\"orvalle-menu.js\""));
    EXPECT_EQ(after.value(u"report.pdf"_s), "%PDF-1.4 report");
    EXPECT_EQ(QFileInfo(out + u"/images/dot.gif"_s).lastModified(), old);
    EXPECT_EQ(QFileInfo(out + u"/images/dot.gif"_s).permissions(), QFileInfo(gif).permissions());

    for (const QString& path : before.keys()) {
        if (!after.contains(path))
            continue;
        SCOPED_TRACE(path.toStdString());
        if (!IsPage(path) || path.startsWith(u'.') || path.contains(u"/.")) {
            EXPECT_EQ(after[path], before[path]);
            continue;
        }
        const CHtmlPage page(after[path]);
        ASSERT_EQ(page.Blocks().size(), 3);
        EXPECT_EQ(page.Blocks()[0].kind, u"head"_s);
        EXPECT_EQ(page.Blocks()[1].kind, u"markup"_s);
        EXPECT_EQ(page.Blocks()[2].kind, u"scripts"_s);
        EXPECT_EQ(CHtmlPage::WithoutBlocks(after[path], page.Blocks()), before[path]);
        // The menu's element is part of the page as a browser builds it.
        EXPECT_TRUE(page.Bookmarks().contains(u"menu1"_s));
    }
    // The byte order mark and the CR LF line ends stay, and so does what is inserted.
    const QByteArray windows = after[u"docs/windows.htm"_s];
    EXPECT_TRUE(windows.startsWith("\xEF\xBB\xBF<!DOCTYPE html>\r\n"));
    EXPECT_EQ(windows.count("\n"), windows.count("\r\n"));
    EXPECT_FALSE(QFileInfo::exists(out + u"/elsewhere"_s));
    EXPECT_FALSE(QFileInfo::exists(out + u"/docs/secret.html"_s));
    EXPECT_EQ(Tree(outside, CPublishCache::FileName()).keys(), QStringList{u"secret.html"_s});
}

TEST_F(SitePublish, EachPageLinksFromItsOwnFolder)
{
    const QString out = dir.filePath(u"out"_s);
    ASSERT_EQ(Publish(site, out).status, 0);
    const struct
    {
        const char* page;
        QByteArray prefix;
    } rows[] = {
        {"index.html", "./"}, {"docs/intro.html", "../"}, {"docs/api/reference.html", "../../"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.page);
        const QByteArray page = ReadFile(out + u'/' + QString::fromUtf8(row.page));
        EXPECT_TRUE(page.contains("href=\"" + row.prefix + "about.html#team\""));
        EXPECT_TRUE(page.contains("href=\"" + row.prefix + "docs/intro.html\""));
        EXPECT_TRUE(page.contains("href=\"" + row.prefix + "report.pdf\""));
        EXPECT_TRUE(page.contains("href=\"#top\""));
        EXPECT_TRUE(page.contains("href=\"mailto:us@example.com\""));
        const QByteArray climb = row.prefix == "./" ? QByteArray() : row.prefix;
        EXPECT_TRUE(page.contains("data-jquery=\"" + climb + "jquery-1.12.4.min.js\">"));
    }
}

TEST_F(SitePublish, TwiceAndInPlaceGiveTheSameBytes)
{
    const QString out = dir.filePath(u"out"_s);
    ASSERT_EQ(Publish(site, out).status, 0);
    const QMap<QString, QByteArray> first = Tree(out, CPublishCache::FileName());

    // Again, from the site and from the published folder onto itself:
    // nothing changes, not even a page's time.
    const QDateTime written = QFileInfo(out + u"/docs/intro.html"_s).lastModified();
    ASSERT_EQ(Publish(site, out).status, 0);
    EXPECT_EQ(Tree(out, CPublishCache::FileName()), first);
    const HostRun again = Publish(out, out);
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_EQ(Tree(out, CPublishCache::FileName()), first);
    EXPECT_EQ(QFileInfo(out + u"/docs/intro.html"_s).lastModified(), written);

    // In place in the site folder gives what publishing into OUT gave.
    ASSERT_EQ(Publish(site, site).status, 0);
    EXPECT_EQ(Tree(site, CPublishCache::FileName()), first);

    // An OUT inside the site folder is no part of the site.
    const QString inside = site + u"/public"_s;
    ASSERT_EQ(Publish(site, inside).status, 0);
    const HostRun rerun = Publish(site, inside);
    EXPECT_TRUE(rerun.out.startsWith("published 10 of 10 pages"))
        << rerun.out.toStdString() << rerun.err.toStdString();
}

TEST_F(SitePublish, OnlyThePagesThatMatchGetTheMenu)
{
    const QString out = dir.filePath(u"out"_s);
    const HostRun run = Publish(site, out, {u"--pages"_s, u"docs/*,index.html"_s});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("published 3 of 10 pages")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("/index.html in a browser\n")) << run.out.toStdString();
    EXPECT_TRUE(ReadFile(out + u"/index.html"_s).contains("orvalle:menu1"));
    EXPECT_TRUE(ReadFile(out + u"/docs/intro.html"_s).contains("orvalle:menu1"));
    EXPECT_EQ(ReadFile(out + u"/about.html"_s), ReadFile(site + u"/about.html"_s));
    EXPECT_EQ(ReadFile(out + u"/docs/api/reference.html"_s),
              ReadFile(site + u"/docs/api/reference.html"_s));
}

TEST_F(SitePublish, WhatCannotBeWrittenIsReportedAndTheRestIsWritten)
{
    // A folder of OUT that is a link out: the pages in it are refused.
    const QString out = dir.filePath(u"out"_s);
    ASSERT_TRUE(QDir().mkpath(out));
    ASSERT_TRUE(QFile::link(outside, out + u"/docs"_s));
    const HostRun run = Publish(site, out);
    EXPECT_EQ(run.status, 1);
    for (const QString& line : run.err.split(u'\n', Qt::SkipEmptyParts)) {
        if (!line.contains(u"left out"_s) && !line.contains(u"linked file copied"_s) &&
            !line.contains(u"warning: item"_s)) {
            EXPECT_TRUE(line.contains(u"it is a symbolic link"_s)) << line.toStdString();
        }
    }
    EXPECT_EQ(Tree(outside, CPublishCache::FileName()).keys(), QStringList{u"secret.html"_s});
    EXPECT_TRUE(ReadFile(out + u"/about.html"_s).contains("orvalle:menu1"));
    EXPECT_TRUE(ReadFile(out + u"/docs/api/reference.html"_s).isEmpty());

    // A page at a symbolic link in OUT is replaced, never written through.
    const QString target = dir.filePath(u"target.html"_s);
    WriteFile(target, "kept");
    const QString out2 = dir.filePath(u"out2"_s);
    ASSERT_TRUE(QDir().mkpath(out2));
    ASSERT_TRUE(QFile::link(target, out2 + u"/about.html"_s));
    EXPECT_EQ(Publish(site, out2).status, 0);
    EXPECT_EQ(ReadFile(target), "kept");
    EXPECT_FALSE(QFileInfo(out2 + u"/about.html"_s).isSymLink());
    EXPECT_TRUE(ReadFile(out2 + u"/about.html"_s).contains("orvalle:menu1"));
    // No temporary file is left anywhere.
    const QRegularExpression temporary(u"^\\..+\\.[A-Za-z0-9]{6}$"_s);
    for (const QString& path : Tree(out2, CPublishCache::FileName()).keys())
        EXPECT_FALSE(temporary.match(QFileInfo(path).fileName()).hasMatch()) << path.toStdString();
}

TEST_F(SitePublish, ALargeSiteShowsProgress)
{
    const QString big = dir.filePath(u"big"_s);
    ASSERT_TRUE(QDir().mkpath(big));
    for (int i = 0; i < 320; ++i)
        WriteFile(big + QStringLiteral("/p%1.html").arg(i), "<title>p</title><p>x");
    const HostRun run = Publish(big, dir.filePath(u"bigout"_s));
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.err.contains(u"tessaly-host: 320 of 320 pages"_s)) << run.err.toStdString();
    EXPECT_TRUE(Publish(site, dir.filePath(u"small"_s)).err.count(u"pages"_s) == 0);
}

TEST_F(SitePublish, ALinkedFileNeverReplacesAFileOfTheSite)
{
    WriteFile(site + u"/report.pdf"_s, "the site's own report");
    const QString out = dir.filePath(u"out"_s);
    const HostRun run = Publish(site, out);
    EXPECT_FALSE(run.err.contains(u"linked file copied"_s)) << run.err.toStdString();
    EXPECT_EQ(ReadFile(out + u"/report.pdf"_s), "the site's own report");
    // In place too.
    EXPECT_FALSE(Publish(site, site).err.contains(u"linked file copied"_s));
    EXPECT_EQ(ReadFile(site + u"/report.pdf"_s), "the site's own report");
}

// A Linux path into the disk, as a file address or bare, is copied to OUT's
// top and linked from each page's folder; a path from the site's top that the
// site has is its address, whatever this disk has there.
TEST_F(SitePublish, LinuxFileLinksAreCopiedAndSiteAddressesStay)
{
    auto menu = module.Create();
    const QString links[] = {u"file://"_s + drive + u"/files/report.pdf"_s,
                             drive + u"/files/notes.txt"_s, u"/docs/intro.html"_s};
    WriteFile(drive + u"/files/notes.txt"_s, "notes");
    for (int i = 0; i < 3; ++i)
        menu->SetURL(i, reinterpret_cast<const char16_t*>(links[i].utf16()));
    QString error;
    ASSERT_TRUE(SaveObjectFile(*menu, object, &error)) << error.toStdString();

    const QString out = dir.filePath(u"out"_s);
    const HostRun run = Publish(site, out);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(ReadFile(out + u"/report.pdf"_s), "%PDF-1.4 report");
    EXPECT_EQ(ReadFile(out + u"/notes.txt"_s), "notes");
    const QByteArray page = ReadFile(out + u"/docs/api/reference.html"_s);
    EXPECT_TRUE(page.contains(R"(<a class="circle circle1" href="../../report.pdf">)"))
        << page.toStdString();
    EXPECT_TRUE(page.contains(R"(<a class="circle circle2" href="../../notes.txt">)"))
        << page.toStdString();
    EXPECT_TRUE(page.contains(R"(<a class="circle circle3" href="/docs/intro.html">)"))
        << page.toStdString();
    EXPECT_FALSE(page.contains(drive.toUtf8())) << page.toStdString();
}

// In process: the object's links are rewritten per folder and for the run's
// forms of local file links, and given back.
TEST_F(SitePublish, TheObjectsStoredBytesNeverChange)
{
    auto menu = module.Create();
    QString error;
    ASSERT_TRUE(LoadObjectFile(*menu, object, &error)) << error.toStdString();
    const QString local = u"file://"_s + drive + u"/files/report.pdf"_s;
    menu->SetURL(1, reinterpret_cast<const char16_t*>(local.utf16()));
    QByteArray before;
    {
        QBuffer buffer(&before);
        buffer.open(QIODevice::WriteOnly);
        CArchive ar(&buffer, CArchive::store);
        menu->Serialize(ar);
        ar.Close();
    }
    CPublishRequest request;
    request.siteDir = site;
    request.outDir = dir.filePath(u"out"_s);
    request.driveRoot = drive;
    request.jQuerySource = QStringLiteral(ORVALLE_BINARY_DIR "/share/orvalle/jquery-1.12.4.min.js");
    CPublisher publisher(*menu, request);
    EXPECT_EQ(publisher.Run(), 0) << publisher.Report().Shown().join(u'\n').toStdString();
    QCoreApplication::instance()->setProperty(driveRootProperty, QVariant());
    QByteArray after;
    {
        QBuffer buffer(&after);
        buffer.open(QIODevice::WriteOnly);
        CArchive ar(&buffer, CArchive::store);
        menu->Serialize(ar);
        ar.Close();
    }
    EXPECT_EQ(after, before);
    const QByteArray page = ReadFile(request.outDir + u"/docs/intro.html"_s);
    EXPECT_TRUE(page.contains("../about.html#team"));
    EXPECT_TRUE(page.contains(R"(<a class="circle circle2" href="../report.pdf">)"))
        << page.toStdString();
}

} // namespace
