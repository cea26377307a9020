// publish --site-dir in process: which pages get the menu, the object's
// links given back, and the record of the last publish: a page unchanged
// with unchanged blocks is left alone, and whatever changed (the page, the
// menu, OUT's copy, the record itself) gives the bytes a first publish gives.
#include "publish/SitePublisher.h"
#include "platform/Archive.h"
#include "platform/StoredPath.h"
#include "publish/HtmlPage.h"
#include "publish/PublishCache.h"
#include "publish/SiteFolder.h"
#include "tests/host/TestFiles.h"
#include "tests/publish/PublishFixture.h"

#include <QBuffer>
#include <QDirIterator>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Gives the object's whole serialized state as bytes, so two calls can be compared to see whether
// anything in it changed. The archive is closed before the bytes are returned, so nothing is left
// in its buffer.
QByteArray Stored(CTessalyExtension& object)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(&buffer, CArchive::store);
    object.Serialize(ar);
    ar.Close();
    return bytes;
}

using SitePublisher = PublishFixture;

TEST(SitePublisherGlobs, MatchNamesOrPaths)
{
    const struct
    {
        const char* name;
        QString path;
        QStringList globs;
        bool matches;
    } rows[] = {
        {"noGlobsMatchAll", u"a/b.html"_s, {}, true},
        {"nameAtAnyDepth", u"a/b/index.html"_s, {u"index.html"_s}, true},
        {"pathGlobIsAnchored", u"x/docs/a.html"_s, {u"docs/*"_s}, false},
        {"starStopsAtFolders", u"docs/api/a.html"_s, {u"docs/*"_s}, false},
        {"oneOfSeveral", u"b.htm"_s, {u"*.html"_s, u"*.htm"_s}, true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(CSitePublisher::Matches(row.path, row.globs), row.matches) << row.name;
}

// The object's links are rewritten per folder and given back.
TEST_F(SitePublisher, TheObjectsStoredBytesNeverChange)
{
    // utf16 points into the string, so the link needs a named variable that lives through the
    // SetURL call.
    const QString link = u"./index.html#top"_s;
    object->SetURL(0, reinterpret_cast<const char16_t*>(link.utf16()));
    // Taken after SetURL, so the link under test is part of the state that must come back.
    const QByteArray before = Stored(*object);
    ASSERT_EQ(Publish(Request(site)), 0);
    EXPECT_EQ(Stored(*object), before);
    EXPECT_TRUE(Read(out + u"/docs/intro.html"_s).contains("../index.html#top"));
    // The quote at the front matters: the text ./index.html#top is also found inside
    // ../index.html#top, so without it a wrongly rewritten link would pass.
    EXPECT_TRUE(Read(out + u"/index.html"_s).contains("\"./index.html#top\""));
}

// Whatever changed between two runs, the second gives what a first publish
// of the new state into an empty OUT gives; with nothing changed, no page
// is written again.
TEST_F(SitePublisher, TheRecordNeverChangesWhatIsPublished)
{
    const QString intro = site + u"/docs/intro.html"_s;
    // Each change runs between two publishes into the same OUT. The flag tells whether the second
    // has to write docs/intro.html again, which shows as a new stamp on that file.
    const struct
    {
        const char* name;
        std::function<void(SitePublisher&)> change;
        bool rewritten; // OUT's docs/intro.html is written again
    } rows[] = {
        {"nothing", [](SitePublisher&) {}, false},
        {"pageEdited",
         [&](SitePublisher& t) {
             t.Write(u"site/docs/intro.html"_s,
                     "<html><head><title>Intro</title></head><body><h1 id=go>New</h1></body>"
                     "</html>");
         },
         true},
        // Same size, same time, same file: only the bytes' hash tells.
        {"pageEditedInPlaceKeepingItsTime",
         [&](SitePublisher&) {
             struct stat before
             {
             };
             ASSERT_EQ(::stat(QFile::encodeName(intro).constData(), &before), 0);
             QFile file(intro);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             // One letter is replaced by another, so the length stays the same, and the file is
             // written through the same inode instead of being made anew.
             const QByteArray bytes = file.readAll().replace("<h1 id=start>I<", "<h1 id=start>J<");
             file.seek(0);
             file.write(bytes);
             file.close();
             // The times are put back after close, because closing flushes the buffer and that
             // write would set a new modification time.
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(intro).constData(), times, 0), 0);
             // Checks that the file system kept the time to the nanosecond; if it rounded it, the
             // stamp would give the edit away and the row would no longer test the hash.
             ASSERT_EQ(StampOf(intro).modifiedNs,
                       qint64(before.st_mtim.tv_sec) * 1000000000 + before.st_mtim.tv_nsec);
         },
         true},
        {"menuChanged",
         [](SitePublisher& t) {
             // The link is part of the menu's blocks, so the page has to be written again although
             // its own source is unchanged.
             const QString link = u"./docs/intro.html#start"_s;
             t.object->SetURL(1, reinterpret_cast<const char16_t*>(link.utf16()));
         },
         true},
        {"anotherPageRetitled", // every page's menu names the pages
         [](SitePublisher& t) {
             t.Write(u"site/index.html"_s, "<title>Start</title><body><p id=top>x</p></body>");
         },
         false},
        {"outsCopyEdited",
         [](SitePublisher& t) { t.Write(u"out/docs/intro.html"_s, "edited by hand"); }, true},
        {"recordDamaged",
         [](SitePublisher& t) {
             // Only the first 200 bytes of the record are kept. The page is still not written
             // again, so losing the record must not by itself replace a file in OUT that is
             // already right.
             t.Write(u"out/"_s + CPublishCache::FileName(),
                     t.Read(t.out + u'/' + CPublishCache::FileName()).left(200));
         },
         false},
        {"recordOfAnotherVersion",
         [](SitePublisher& t) {
             QByteArray record = t.Read(t.out + u'/' + CPublishCache::FileName());
             t.Write(u"out/"_s + CPublishCache::FileName(), record.replace("record 1", "record 0"));
         },
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        // Brings back the original site files and a new object, so an edit or link from one row
        // does not reach the next.
        SetUp();
        ASSERT_EQ(Publish(Request(site)), 0);
        const CFileStamp first = StampOf(out + u"/docs/intro.html"_s);
        row.change(*this);
        ASSERT_EQ(Publish(Request(site)), 0);
        // Compares stamps and not bytes: a page written again with the same content would still
        // count as rewritten.
        EXPECT_EQ(StampOf(out + u"/docs/intro.html"_s) != first, row.rewritten);

        const QString again = out;
        // The changed site is published once more into another folder, and both results must hold
        // the same files. This catches a page left alone that should have been updated.
        out = dir.filePath(u"fresh"_s);
        ASSERT_EQ(Publish(Request(site)), 0);
        EXPECT_EQ(Tree(again, CPublishCache::FileName()), Tree(out, CPublishCache::FileName()));
        out = again;
    }
}

// When OUT is the site, the pages that come out of one run are the source of the next. Publishing
// again therefore has to recognise its own blocks and end with the same bytes.
TEST_F(SitePublisher, InPlaceAPageIsWrittenOnlyWhenItChanges)
{
    ASSERT_EQ(Publish(Request(site), nullptr), 0);
    out = site;
    ASSERT_EQ(Publish(Request(site)), 0);
    // The state to compare with is taken after the first publish in place, because that run is the
    // one that puts the menu into the site's pages.
    const QMap<QString, QByteArray> published = Tree(site, CPublishCache::FileName());
    const CFileStamp stamp = StampOf(site + u"/docs/intro.html"_s);
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(Publish(Request(site)), 0);
        EXPECT_EQ(StampOf(site + u"/docs/intro.html"_s), stamp) << run;
        EXPECT_EQ(Tree(site, CPublishCache::FileName()), published) << run;
    }
    // An edit made beside the menu is kept, and the menu is there once.
    QByteArray page = Read(site + u"/docs/intro.html"_s);
    // The edit is made in the published page, so the source of the next run holds both the new
    // heading and the old menu.
    Write(u"site/docs/intro.html"_s, page.replace("<h1 id=start>I", "<h1 id=start>Edited"));
    ASSERT_EQ(Publish(Request(site)), 0);
    page = Read(site + u"/docs/intro.html"_s);
    EXPECT_TRUE(page.contains("Edited"));
    // A count of 2 would mean that the new blocks were added beside the old ones instead of taking
    // their place.
    EXPECT_EQ(page.count("<!-- orvalle:menu1 markup -->"), 1);
}

// The record answers which files of OUT the publisher wrote, and from what.
TEST_F(SitePublisher, TheRecordNamesEveryFileWrittenAndItsSource)
{
    // The linked file lies outside the site, so it can reach OUT only through the menu's link to
    // it.
    const QString linked = dir.filePath(u"files/report.pdf"_s);
    Write(u"files/report.pdf"_s, "%PDF-1.4");
    const QString link = u"file://"_s + StoredPathFromLocal(linked);
    object->SetURL(2, reinterpret_cast<const char16_t*>(link.utf16()));
    // Placed in OUT before the publish, so the record has to tell it from the files the publisher
    // wrote itself.
    Write(u"out/mine.txt"_s, "the user's own");
    ASSERT_EQ(Publish(Request(site)), 0);

    CPublishCache record;
    record.Load(QFileInfo(out).canonicalFilePath());
    // Files copied as they are name their source: the notes, jQuery and the linked report, which
    // lands at the top of OUT. The pages and the menu script are made by the publisher and so have
    // none. Sources inside the site use its canonical path, which differs from dir's if the
    // temporary folder is reached through a link.
    const struct
    {
        QString path;
        QString source; // empty: none
    } written[] = {
        {u"index.html"_s, QString()},
        {u"docs/intro.html"_s, QString()},
        {u"docs/notes.txt"_s, QFileInfo(site).canonicalFilePath() + u"/docs/notes.txt"_s},
        {CPageBuilder::JQueryName(), Request().jQuerySource},
        {u"orvalle-menu.js"_s, QString()},
        {u"report.pdf"_s, linked},
    };
    for (const auto& file : written) {
        EXPECT_TRUE(record.Wrote(file.path)) << file.path.toStdString();
        EXPECT_EQ(record.SourceOf(file.path), file.source) << file.path.toStdString();
    }
    EXPECT_FALSE(record.Wrote(u"mine.txt"_s));
    // The record must not list itself among the files written.
    EXPECT_FALSE(record.WrittenFiles().contains(CPublishCache::FileName()));
}

// A page the record knows with the same stamp and bytes is not parsed: what
// the record says of it stands.
TEST(SiteFolderKnownPages, AreNotParsedAgain)
{
    QTemporaryDir dir;
    for (const char* name : {"a.html", "b.html"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<title>Read</title><p id=read>");
    }
    // Title and bookmark differ from what the file holds, so the entry shows which of the two was
    // used. The callback hands out a pointer to this object, so it has to live until Scan returns.
    CPublishCache::PageSource remembered;
    remembered.scanned = true;
    remembered.title = u"Remembered"_s;
    remembered.bookmarks = {u"kept"_s};
    CSiteFolder folder;
    QString error;
    // The callback is asked with the entry's stamp already filled in. A pointer means the page is
    // known; a null, as for b.html, means it has to be read.
    ASSERT_TRUE(folder.Scan(dir.path(), &error, QString(), [&](const CSiteFolder::Entry& entry) {
        EXPECT_EQ(entry.stamp, StampOf(entry.absolute));
        return entry.path == u"a.html" ? &remembered : nullptr;
    }));
    ASSERT_EQ(folder.Entries().size(), 2);
    const CSiteFolder::Entry& a = folder.Entries()[0];
    const CSiteFolder::Entry& b = folder.Entries()[1];
    // Without parsing there is no page object, so code that uses an entry's page has to expect
    // null for a known one.
    EXPECT_EQ(a.page, nullptr);
    EXPECT_EQ(a.name, u"Remembered"_s);
    EXPECT_EQ(a.bookmarks, QStringList{u"kept"_s});
    ASSERT_NE(b.page, nullptr);
    EXPECT_EQ(b.name, u"Read"_s);
    EXPECT_EQ(b.bookmarks, QStringList{u"read"_s});
}

} // namespace
