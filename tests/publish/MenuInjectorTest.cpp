// The menu's blocks put into a page and taken out again: each menu's own,
// every byte outside them kept, on every cut of the fixture's pages.
#include "publish/MenuInjector.h"
#include "publish/HtmlPage.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Readable failure messages.
inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << '"' << bytes.toStdString() << '"';
}

namespace {

TEST(MenuInjector, EachMenuReplacesOnlyItsOwnBlocks)
{
    const QByteArray page =
        "<html><head><title>t</title></head>\r\n<body>\r\n<p>x</p>\r\n</body></html>";
    CMenuInsertion insertion;
    insertion.head = {{u"<style>\r\n#m{}\r\n</style>\r\n"_s, CPageCharset::Escape::Markup}};
    insertion.bodyStart = {{u"<div id=m></div>\r\n"_s, CPageCharset::Escape::Markup}};
    insertion.bodyEnd = {{u"<script></script>\r\n"_s, CPageCharset::Escape::Markup}};
    QByteArray one;
    QByteArray two;
    QByteArray again;
    QString reason;
    ASSERT_TRUE(CMenuInjector(u"m1"_s).Inject(page, insertion, one, &reason));
    ASSERT_TRUE(CMenuInjector(u"m2"_s).Inject(one, insertion, two, &reason));
    ASSERT_TRUE(CMenuInjector(u"m1"_s).Inject(two, insertion, again, &reason));
    EXPECT_EQ(again, two);
    const CHtmlPage both(two);
    EXPECT_EQ(both.Blocks().size(), 6);
    EXPECT_EQ(CHtmlPage::WithoutBlocks(two, both.Blocks()), page);
    EXPECT_TRUE(one.contains("<!-- orvalle:m1 markup -->\r\n<div id=m></div>\r\n"
                             "<!-- /orvalle:m1 markup -->\r\n<p>x</p>"));

    // A marker quoted in a script or a value is no marker.
    const QByteArray quoted = "<body><script>'<!-- orvalle:m1 markup -->'</script>"
                              "<p title='<!-- /orvalle:m1 markup -->'></body>";
    EXPECT_TRUE(CHtmlPage(quoted).Blocks().isEmpty());

    EXPECT_FALSE(CMenuInjector(u"m1"_s).Inject("<frameset></frameset>", insertion, one, &reason));
    EXPECT_FALSE(reason.isEmpty());
}

// A page cut off at any byte still takes the menu at ordered points, gives
// back exactly its own bytes without the blocks, and takes it the same way
// a second time.
TEST(MenuInjector, EveryCutOfEveryFixturePageTakesTheMenuAndGivesItBack)
{
    CMenuInsertion insertion;
    insertion.head = {
        {u"<style>\r\n#m{font-family:\"\u0108\"}\r\n</style>\r\n"_s, CPageCharset::Escape::Css}};
    insertion.bodyStart = {{u"<div id=m>\u2615</div>\r\n"_s, CPageCharset::Escape::Markup}};
    insertion.bodyEnd = {
        {u"<script>\r\nvar s = '\u2615';\r\n</script>\r\n"_s, CPageCharset::Escape::Script}};
    const CMenuInjector injector(u"m1"_s);
    QDirIterator pages(QStringLiteral(ORVALLE_SOURCE_DIR "/tests/host/site-fixture"),
                       {u"*.html"_s, u"*.htm"_s, u"*.HTM"_s}, QDir::Files,
                       QDirIterator::Subdirectories);
    int checked = 0;
    while (pages.hasNext()) {
        QFile file(pages.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        for (qsizetype cut = 0; cut <= whole.size(); ++cut) {
            const QByteArray page = whole.left(cut);
            SCOPED_TRACE(
                QStringLiteral("%1 cut at %2").arg(pages.fileName()).arg(cut).toStdString());
            const CHtmlPage read(page);
            ASSERT_LE(read.HeadEnd(), read.BodyStart());
            ASSERT_LE(read.BodyStart(), read.BodyEnd());
            ASSERT_LE(read.BodyEnd(), page.size());
            QByteArray once;
            QByteArray twice;
            QString reason;
            ASSERT_TRUE(injector.Inject(page, insertion, once, &reason));
            ASSERT_TRUE(injector.Inject(once, insertion, twice, &reason));
            ASSERT_EQ(twice, once);
            const CHtmlPage published(once);
            ASSERT_EQ(published.Blocks().size(), 3);
            ASSERT_EQ(CHtmlPage::WithoutBlocks(once, published.Blocks()), page);
            ++checked;
        }
    }
    EXPECT_GT(checked, 1000);
}

} // namespace
