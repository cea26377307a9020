// Putting a menu into pages that make it hard: stray and cut markers, pages
// closed twice, svg left open, characters cut off at the end, UTF-16, a page
// that uses the menu's id, and pages whose base or policy keep the menu from
// working. Whatever the page, it is either left exactly as it is or given
// blocks that come out again leaving its own bytes.
#include "publish/MenuInjector.h"
#include "publish/HtmlPage.h"

#include <QDirIterator>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << '"' << bytes.toStdString() << '"';
}

namespace {

using Outcome = CInjection::Outcome;

// What the host puts in, in short: its files and the menu's own id.
CMenuInsertion Insertion()
{
    using E = CPageCharset::Escape;
    CMenuInsertion insertion;
    insertion.head = {{u"<style>\r\n#menu1{color:red}\r\n</style>\r\n"_s, E::Markup},
                      {u"<link rel=\"stylesheet\" href=\"orvalle-menu.css\">\r\n"_s, E::Markup},
                      {u"<link rel=\"preload\" href=\"jquery-1.12.4.min.js\" as=\"script\">\r\n"
                       u"<link rel=\"icon\" href=\"i.png\">\r\n"_s,
                       E::Markup}};
    insertion.bodyStart = {{u"<div id=\"menu1\"><a href=\"#\">\u2615</a></div>\r\n"_s, E::Markup}};
    insertion.bodyEnd = {
        {u"<script src=\"jquery-1.12.4.min.js\"></script>\r\n"_s, E::Markup},
        {u"<script>\r\n$(document).ready(function()\r\n{\r\n});\r\n</script>\r\n"_s, E::Script},
        {u"<script src=\"orvalle-menu.js\" data-menu-label=\"Menu\"></script>\r\n"_s, E::Markup},
        {u"<script src=\"own.js\" charset=\"utf-8\"></script>\r\n"_s, E::Markup}};
    return insertion;
}

const CMenuInjector injector(u"menu1"_s);

QList<CHtmlPage::Block> BlocksOf(const CHtmlPage& page, const QString& id = u"menu1"_s)
{
    QList<CHtmlPage::Block> blocks;
    for (const CHtmlPage::Block& block : page.Blocks()) {
        if (block.id == id)
            blocks.append(block);
    }
    return blocks;
}

// Publishes `page` and then the result again, as publishing in place twice
// does; gives the first result after checking the second is the same and
// that the menu comes out again leaving `page`.
QByteArray PublishedTwice(const QByteArray& page)
{
    const CInjection once = injector.Put(page, Insertion());
    EXPECT_EQ(once.outcome, Outcome::Injected) << once.reason.toStdString();
    const CInjection twice = injector.Put(once.page, Insertion());
    EXPECT_EQ(twice.outcome, Outcome::Injected) << twice.reason.toStdString();
    EXPECT_EQ(twice.page, once.page);
    const CHtmlPage published(once.page);
    const QList<CHtmlPage::Block> blocks = BlocksOf(published);
    EXPECT_EQ(blocks.size(), 3);
    for (const CHtmlPage::Block& block : blocks)
        EXPECT_TRUE(block.inMarkup) << block.kind.toStdString();
    EXPECT_EQ(CHtmlPage::WithoutBlocks(once.page, blocks), page);
    return once.page;
}

QByteArray Utf16(const QString& text)
{
    return "\xFF\xFE" + QByteArray(QStringEncoder(QStringEncoder::Utf16LE).encode(text));
}

TEST(MenuInjector, APageWhoseMarkersDoNotPairUpIsLeftAsItIs)
{
    const QByteArray published =
        PublishedTwice("<html><head><title>t</title></head><body><h1>x</h1></body></html>");
    const qsizetype scripts = published.indexOf("<!-- orvalle:menu1 scripts -->");
    ASSERT_GT(scripts, 0);
    const struct
    {
        const char* name;
        QByteArray page;
    } rows[] = {
        {"a begin marker alone in the head",
         "<head><!-- orvalle:menu1 scripts --><title>t</title></head><body><h1>x</h1></body>"},
        {"a block's content and end marker deleted by hand, a footer after it",
         published.left(scripts + 30) + "\n<footer>mine</footer></body></html>"},
        {"an end marker alone", "<body><p>x</p><!-- /orvalle:menu1 markup --></body>"},
        {"a block inside another",
         "<body><!-- orvalle:menu1 scripts --><!-- orvalle:menu2 scripts --><p>x</p>"
         "<!-- /orvalle:menu2 scripts --><!-- /orvalle:menu1 scripts --></body>"},
        {"begin and end of different kinds",
         "<body><!-- orvalle:menu1 markup --><p>x</p><!-- /orvalle:menu1 scripts --></body>"},
        {"another menu's stray marker", "<body><!-- orvalle:menu2 head --><p>x</p></body>"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const CHtmlPage page(row.page);
        EXPECT_TRUE(page.Blocks().isEmpty());
        EXPECT_FALSE(page.MarkerProblem().isEmpty());
        const CInjection result = injector.Put(row.page, Insertion());
        EXPECT_EQ(result.outcome, Outcome::Refused);
        EXPECT_TRUE(result.reason.contains(u"marker"_s)) << result.reason.toStdString();
        EXPECT_TRUE(result.page.isEmpty());
    }
}

TEST(MenuInjector, RepublishingGivesTheSameBytesAndLeavesThePageOutsideTheBlocks)
{
    const struct
    {
        const char* name;
        QByteArray page;
    } rows[] = {
        {"closed twice", "<body><p>x</p></body></html>\n<p>more</p></body></html>\n"},
        {"an svg left open before the body's end", "<svg></body><div>"},
        {"an svg left open in a paragraph", "<body><p>x<svg><g><text>y</body><div>z</div>"},
        {"Shift_JIS cut in a character", "<meta charset=shift_jis><body><p>\x93\xfa\x96"},
        {"UTF-8 cut in a character", "<meta charset=utf-8><body><p>\xE6\x97\xA5\xE6\x97"},
        {"UTF-16 with an odd byte count", Utf16(u"<title>\u00E9</title><body><p>x</p>"_s) + "<"},
        {"another menu already on it",
         "<head><!-- orvalle:menu2 head -->\n<style></style><!-- /orvalle:menu2 head --></head>"
         "<body><p>x</p></body>"},
        {"an anchor named like the menu", "<body><a name=menu1>x</a></body>"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PublishedTwice(row.page);
    }

    // The cut characters stay last, where they were.
    EXPECT_TRUE(PublishedTwice("<meta charset=shift_jis><body>\x93\xfa\x96").endsWith("\x96"));
    const QByteArray odd = Utf16(u"<body><p>x</p>"_s) + "<";
    const QByteArray published = PublishedTwice(odd);
    // The end marker's last character, then the odd byte.
    EXPECT_TRUE(published.endsWith(QByteArray(">\0<", 3)));
    const QString text =
        QStringDecoder(QStringDecoder::Utf16LE).decode(published.sliced(2, published.size() - 3));
    EXPECT_TRUE(text.contains(u"<!-- orvalle:menu1 markup -->"_s));

    // Closed twice: one block each, on the first run and on every one after.
    const QByteArray twice =
        PublishedTwice("<body><p>x</p></body></html>\n<p>more</p></body></html>\n");
    EXPECT_EQ(twice.count("<!-- orvalle:menu1 scripts -->"), 1);
}

// The first menu's markers stay in the head, where the parser keeps
// comments, and its markup implies the body: the second menu's points fall
// inside the first's blocks unless they are kept out of them.
TEST(MenuInjector, ASecondMenuGoesBesideTheFirstOnAPageWithoutHeadOrBody)
{
    for (const QByteArray& page :
         {QByteArray("<p id=\"form\">No title.</p>\n"), QByteArray("<title>t</title><p>x</p>")}) {
        const QByteArray one = PublishedTwice(page);
        const CMenuInjector second(u"menu2"_s);
        const CInjection two = second.Put(one, Insertion());
        ASSERT_EQ(two.outcome, Outcome::Injected) << two.reason.toStdString();
        const CHtmlPage both(two.page);
        EXPECT_EQ(BlocksOf(both, u"menu1"_s).size(), 3);
        EXPECT_EQ(BlocksOf(both, u"menu2"_s).size(), 3);
        EXPECT_EQ(CHtmlPage::WithoutBlocks(two.page, BlocksOf(both, u"menu2"_s)), one);
        EXPECT_EQ(second.Put(two.page, Insertion()).page, two.page);
    }
}

TEST(MenuInjector, TheScriptsNeverGoIntoAnSvgLeftOpen)
{
    for (const QByteArray& page : {QByteArray("<svg></body><div>"),
                                   QByteArray("<body><p>x</p><svg><g></body><div>y</div>")}) {
        const QByteArray published = PublishedTwice(page);
        EXPECT_LT(published.indexOf("<!-- /orvalle:menu1 scripts -->"), published.indexOf("<svg>"))
            << published.toStdString();
    }
}

TEST(MenuInjector, AUtf16PageLoadsTheHostsFilesAsUtf8)
{
    const QByteArray published = PublishedTwice(Utf16(u"<title>t</title><body><p>x</p>"_s));
    const QString text = QStringDecoder(QStringDecoder::Utf16LE).decode(published.sliced(2));
    EXPECT_TRUE(text.contains(u"<script charset=\"utf-8\" src=\"jquery-1.12.4.min.js\">"_s));
    EXPECT_TRUE(text.contains(u"<script charset=\"utf-8\" src=\"orvalle-menu.js\""_s));
    EXPECT_TRUE(text.contains(u"<link rel=\"stylesheet\" charset=\"utf-8\" href="_s));
    // A tag that says its set already is left as it is; a preloaded script,
    // which would be read as UTF-16, is not preloaded.
    EXPECT_TRUE(text.contains(u"<script src=\"own.js\" charset=\"utf-8\">"_s));
    EXPECT_FALSE(text.contains(u"preload"_s));
    EXPECT_TRUE(text.contains(u"<link rel=\"icon\" href=\"i.png\">\n<!-- /orvalle:menu1 head"_s));
    // Pages in sets that write ASCII as ASCII get the tags as they are.
    EXPECT_TRUE(PublishedTwice("<body><p>x</p>").contains("<script src=\"jquery-1.12.4.min.js\">"));
}

TEST(MenuInjector, APageWithAnElementOfTheMenusIdIsRefused)
{
    const QByteArray page = "<body><div id=menu1>mine</div></body>";
    const CInjection result = injector.Put(page, Insertion());
    EXPECT_EQ(result.outcome, Outcome::Refused);
    EXPECT_TRUE(result.reason.contains(u"--id"_s)) << result.reason.toStdString();
    // The same page takes the menu under another id, and keeps it on republish.
    const CMenuInjector other(u"menu2"_s);
    QByteArray out;
    QString reason;
    ASSERT_TRUE(other.Inject(page, Insertion(), out, &reason)) << reason.toStdString();
    EXPECT_TRUE(other.Inject(out, Insertion(), out, &reason));
}

TEST(MenuInjector, ABaseOrAPolicyAgainstInlineScriptIsWarnedOf)
{
    const struct
    {
        const char* name;
        QByteArray head;
        QStringList words; // in the warnings, in order; none when empty
    } rows[] = {
        {"nothing", "<title>t</title>", {}},
        {"a base", "<base href=\"https://example.org/docs/\">", {u"<base href="_s}},
        {"a base without href", "<base target=_blank>", {}},
        {"scripts from the site alone",
         "<meta http-equiv=\"Content-Security-Policy\" content=\"script-src 'self'\">",
         {u"Content-Security-Policy"_s, u"script-src"_s}},
        {"a default that styles inherit",
         "<meta http-equiv=content-security-policy content=\"default-src 'self'; script-src "
         "'self' 'unsafe-inline'\">",
         {u"allow 'unsafe-inline' in style-src"_s}},
        {"inline allowed, then taken back by a nonce",
         "<meta http-equiv=Content-Security-Policy content=\"script-src 'unsafe-inline' "
         "'nonce-abc'; style-src 'unsafe-inline'\">",
         {u"in script-src\n"_s}},
        {"inline allowed",
         "<meta http-equiv=Content-Security-Policy content=\"img-src 'self'\">",
         {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const CInjection result =
            injector.Put("<head>" + row.head + "</head><body><p>x</p></body>", Insertion());
        EXPECT_EQ(result.outcome, Outcome::Injected);
        const QString warnings = result.warnings.join(u'\n') + u'\n';
        EXPECT_EQ(result.warnings.isEmpty(), row.words.isEmpty()) << warnings.toStdString();
        for (const QString& word : row.words)
            EXPECT_TRUE(warnings.contains(word)) << warnings.toStdString();
    }
}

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
