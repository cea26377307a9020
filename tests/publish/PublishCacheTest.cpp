// The publish record as a file: every text comes back as it went in, and a
// record that is cut short, damaged or of another version counts as none.
#include "publish/PublishCache.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Every number here is fixed, and several sit at the edge of their type: blocks has all 64 bits
// set, hash has its top bit set and written holds a negative value. A record that wrote them as
// signed or narrower numbers would give back something else. The 12 matters too, as a later test
// looks for it between tabs in the saved record.
CPublishCache::Entry Page(const QString& path, const QString& title, const QStringList& bookmarks)
{
    CPublishCache::Entry entry;
    entry.kind = CPublishCache::Kind::Page;
    entry.path = path;
    entry.blocks = 0xFFFFFFFFFFFFFFFFull;
    entry.written = {12, -5, 7, 8};
    CPublishCache::PageSource source;
    source.stamp = {20000, 1700000000123456789, 42, 2049};
    source.hash = 0x8000000000000001ull;
    source.scanned = true;
    source.title = title;
    source.bookmarks = bookmarks;
    entry.page = source;
    return entry;
}

// The record is read by later processes: its hash must not depend on the
// process (as Qt's seeded hashes do), so its values are fixed here.
TEST(PublishCache, TheHashIsTheSameInEveryProcess)
{
    // The line is 46 bytes long, so three of them make 138.
    const QByteArray page = QByteArray("<p>a page of some length, past one stripe</p>\n").repeated(3);
    EXPECT_EQ(ContentHash(page), 12177395595125311997ull);
    EXPECT_EQ(ContentHash("short"), 16704081599845224253ull);
    // The last newline is swapped for an x, so both inputs are 138 bytes long and only their
    // content can make the hashes differ.
    EXPECT_NE(ContentHash(page), ContentHash(page.chopped(1) + 'x'));
    EXPECT_NE(StableHash(page.constData(), size_t(page.size()), 1), ContentHash(page));
}

TEST(PublishCache, TextsComeBackAsTheyWentIn)
{
    QTemporaryDir dir;
    const QString out = dir.path();
    // The temporary QFile closes at the end of the statement and leaves an empty file. The other
    // two paths recorded below are never made on disk, and they still have to come back.
    QFile(out + u"/a b.html"_s).open(QIODevice::WriteOnly);
    {
        // This cache goes out of scope before the next one loads, so what is compared below has
        // come through the file.
        CPublishCache cache;
        cache.Load(out);
        // The record separates its fields by tabs and its lines by newlines, so a title holding
        // both would split an entry if it were written raw. The bookmarks add a null text between
        // two others and one made of an equals sign and a percent sign.
        cache.Record(Page(u"a b.html"_s, u"Tab\there, line\nend, 100% \"ü\" =x"_s,
                          {u"one two"_s, QString(), u"=%"_s}));
        cache.Record(Page(u"docs/ä.html"_s, QString(), {}));
        cache.RecordWritten(CPublishCache::Kind::Linked, u"files/x.pdf"_s, u"/src/x y.pdf"_s);
        QString error;
        ASSERT_TRUE(cache.Save(&error)) << error.toStdString();
    }
    CPublishCache cache;
    cache.Load(out);
    EXPECT_EQ(cache.WrittenFiles(),
              (QStringList{u"a b.html"_s, u"docs/ä.html"_s, u"files/x.pdf"_s}));
    const CPublishCache::Entry* page = cache.Last(u"a b.html"_s);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->page);
    // Page gives the same numbers on each call, so a second entry can serve as the expected one.
    // Its title and bookmarks are left empty here and are checked against literals instead.
    const CPublishCache::Entry expected = Page(u"a b.html"_s, {}, {});
    EXPECT_EQ(page->blocks, expected.blocks);
    EXPECT_EQ(page->written, expected.written);
    EXPECT_EQ(page->page->stamp, expected.page->stamp);
    EXPECT_EQ(page->page->hash, expected.page->hash);
    EXPECT_EQ(page->page->title, u"Tab\there, line\nend, 100% \"ü\" =x"_s);
    // Qt compares a null QString equal to an empty one, so the middle text may come back as
    // either, but the list must still have three items.
    EXPECT_EQ(page->page->bookmarks, (QStringList{u"one two"_s, QString(), u"=%"_s}));
    // An empty list must not come back as a list of one empty text.
    EXPECT_TRUE(cache.Last(u"docs/ä.html"_s)->page->bookmarks.isEmpty());
    EXPECT_EQ(cache.SourceOf(u"files/x.pdf"_s), u"/src/x y.pdf"_s);
    EXPECT_FALSE(cache.Last(u"files/x.pdf"_s)->page);
}

// Loading is all or nothing: one bad spot in either entry gives 0 files, not the 1 that could
// still be read. Each row puts other bytes in place of the saved record and loads them with a new
// cache.
TEST(PublishCache, ARecordThatDoesNotReadWholeCountsAsNone)
{
    QTemporaryDir dir;
    {
        CPublishCache cache;
        cache.Load(dir.path());
        cache.Record(Page(u"a.html"_s, u"A"_s, {}));
        cache.Record(Page(u"b.html"_s, u"B"_s, {}));
        QString error;
        ASSERT_TRUE(cache.Save(&error));
    }
    const QString path = dir.filePath(CPublishCache::FileName());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    file.close();
    // QByteArray::replace edits in place, hence the copies of good. The anotherHost row changes
    // only the first line: it keeps what follows the first newline, so the entries themselves are
    // intact and still must not count.
    const struct
    {
        const char* name;
        QByteArray bytes;
        int entries;
    } rows[] = {
        {"whole", good, 2},
        {"cutShort", good.chopped(3), 0},
        {"anotherVersion", QByteArray(good).replace("record 1", "record 2"), 0},
        {"anotherHost", "orvalle publish record 1 =9.9\n" + good.mid(good.indexOf('\n') + 1), 0},
        {"damagedNumber", QByteArray(good).replace("\t12\t", "\t1x\t"), 0},
        {"empty", QByteArray(), 0},
    };
    for (const auto& row : rows) {
        QFile damaged(path);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(row.bytes);
        // The bytes may sit in QFile's buffer until the file is closed, so this comes before Load.
        damaged.close();
        CPublishCache cache;
        cache.Load(dir.path());
        EXPECT_EQ(cache.WrittenFiles().size(), row.entries) << row.name;
    }
}

// A file of the last run this one did not touch stays on record while it
// is as the publisher left it.
TEST(PublishCache, KeepsFilesOfTheLastRunWhileUnchanged)
{
    QTemporaryDir dir;
    for (const char* name : {"kept.txt", "changed.txt"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("v1");
    }
    QString error;
    {
        CPublishCache cache;
        cache.Load(dir.path());
        cache.RecordWritten(CPublishCache::Kind::Copy, u"kept.txt"_s, u"/s/kept.txt"_s);
        cache.RecordWritten(CPublishCache::Kind::Copy, u"changed.txt"_s);
        ASSERT_TRUE(cache.Save(&error));
    }
    {
        // The file grows from 2 to 11 bytes, so the change shows even if the clock gives both
        // writes the same time.
        QFile file(dir.filePath(u"changed.txt"_s));
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(" and more");
    }
    // This cache records nothing between Load and Save, like a run that touches neither file. The
    // third cache then shows what such a run passes on.
    CPublishCache second;
    second.Load(dir.path());
    ASSERT_TRUE(second.Save(&error));
    CPublishCache third;
    third.Load(dir.path());
    EXPECT_EQ(third.WrittenFiles(), QStringList{u"kept.txt"_s});
    EXPECT_EQ(third.SourceOf(u"kept.txt"_s), u"/s/kept.txt"_s);
}

} // namespace
