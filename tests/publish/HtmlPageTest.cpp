// Where a host inserts into a page, as a browser's parser reads the page:
// head and body as the tree has them, the title, bookmarks and character set.
#include "publish/HtmlPage.h"
#include "publish/MenuInjector.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Readable failure messages.
inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << '"' << bytes.toStdString() << '"';
}

namespace {

// What a page should answer: its bytes without the marks, and three byte offsets into those bytes.
// An offset stays at -1 when its mark is not in the text.
struct Points
{
    QByteArray page;
    qsizetype head = -1;
    qsizetype start = -1;
    qsizetype end = -1;
};

// "{H}", "{S}" and "{E}" mark the head's end, the body's start and its end.
Points Marked(QByteArray text)
{
    Points points;
    for (const auto& [mark, field] :
         {std::pair{"{H}", &Points::head}, std::pair{"{S}", &Points::start},
          std::pair{"{E}", &Points::end}}) {
        // Searched after the earlier marks are gone, so the offset already fits the final page. In
        // "{H}{S}Hello{E}" the head mark is found at 0, the start mark then also at 0, and the end
        // mark at 5, the length of "Hello".
        const qsizetype at = text.indexOf(mark);
        points.*field = at;
        if (at >= 0)
            text.remove(at, 3);
    }
    // Marks are written in order, so removing one shifts only later ones.
    points.page = text;
    return points;
}

TEST(HtmlPage, InsertionPointsAreWhereTheBrowserPutsHeadAndBody)
{
    // The end of the body is put where inserted markup would still be parsed as markup. On a page
    // cut inside a tag, comment, script or title that is before the unfinished piece, as text
    // added after it would be swallowed. An open svg is treated alike: the point lies before it. A
    // "</body>" within a comment, script or attribute value does not count, and with two body tags
    // the first one gives the start.
    const struct
    {
        const char* name;
        QByteArray marked;
    } rows[] = {
        {"fullPage",
         "<!DOCTYPE html><html><head><title>t</title>{H}</head><body class=a>{S}<p>x</p>"
         "\n{E}</body></html>\n"},
        {"noHeadNoBody", "<!DOCTYPE html>\n<title>t</title>\n{H}{S}<p>x\n{E}"},
        {"onlyText", "{H}{S}Hello{E}"},
        {"upperCase",
         "<HTML><HEAD><TITLE>t</TITLE>{H}</HEAD><BODY BGCOLOR=red>{S}x{E}</BODY></HTML>"},
        {"headImpliedByBody", "<!DOCTYPE html>\n<html>{H}<body>{S}x{E}</body></html>"},
        {"bodyEndInCommentScriptAndValue",
         "{H}<body data-x=\"</body>\">{S}<!-- </body> --><script>\"</body>\"</script>{E}</body>"},
        {"severalBodies", "{H}<body class=a>{S}<p>1</p><body class=b><p>2</p>{E}</BODY>"},
        {"htmlEndWithoutBodyEnd", "{H}<body>{S}<p>x</p>\n{E}</html>\n"},
        {"cutInATag", "{H}<body>{S}<p>x {E}<a href=\"y"},
        {"cutInAComment", "{H}<body>{S}<p>x{E}<!-- cut"},
        {"cutInAScript", "{H}<body>{S}<p>x{E}<script>var a = \"</body>\""},
        {"cutInTheTitle", "{H}{S}{E}<title>abc"},
        {"commentAfterHeadCut", "<title>t</title>{H}{S}{E}<!-- cut"},
        {"openSvgBeforeBodyEnd", "{H}<body>{S}<p>x</p>{E}<svg><g></body>"},
        {"byteOrderMark", "\xEF\xBB\xBF<head>{H}</head><body>{S}{E}</body>"},
        {"windows1252",
         "<meta charset=windows-1252><title>\xE9\xE9</title>{H}<body>{S}\xE9\x80{E}</body>"},
        {"undeclaredNotUtf8", "<title>\xE9</title>{H}<body>{S}\xE9{E}</body>"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Points expected = Marked(row.marked);
        const CHtmlPage page(expected.page);
        // Holds for rows without a body tag too, since a parser supplies the element itself.
        ASSERT_TRUE(page.HasBody());
        EXPECT_EQ(page.HeadEnd(), expected.head);
        EXPECT_EQ(page.BodyStart(), expected.start);
        EXPECT_EQ(page.BodyEnd(), expected.end);
    }

    // UTF-16: offsets count the page's own bytes.
    const QString text = u"<title>\u00E9</title><body><p>x</p></body>"_s;
    // The encoder writes no byte order mark unless told to, so the two bytes FF FE are put in
    // front by hand.
    QByteArray utf16 =
        "\xFF\xFE" + QByteArray(QStringEncoder(QStringEncoder::Utf16LE).encode(text));
    const CHtmlPage page(utf16);
    EXPECT_TRUE(page.Charset().IsUtf16());
    EXPECT_EQ(page.Title(), u"\u00E9"_s);
    // Two bytes for the mark, then two for each character, as none here needs a surrogate pair.
    // "<body>" is at character 16, which gives byte 2 + 2 * 16 = 34.
    EXPECT_EQ(page.HeadEnd(), 2 + 2 * text.indexOf(u"<body>"));
    EXPECT_EQ(page.BodyStart(), 2 + 2 * text.indexOf(u"<p>"));
    EXPECT_EQ(page.BodyEnd(), 2 + 2 * text.indexOf(u"</body>"));

    // In a frameset page the frameset stands in place of the body, so there is nowhere to insert.
    EXPECT_FALSE(CHtmlPage("<frameset><frame src=a.html></frameset>").HasBody());
}

TEST(HtmlPage, TitleBookmarksAndCharsetAreReadAsTheBrowserReadsThem)
{
    const CHtmlPage latin("<meta http-equiv=Content-Type content='text/html; charset=ISO-8859-1'>"
                          "<title>\n Caf\xE9 \x80  &amp; more </title><p id=a><a name=b id=a>"
                          "<svg><title>not this</title></svg><template><p id=hidden></template>");
    // Byte 80 is the euro sign in windows-1252, which browsers use for pages labeled ISO-8859-1.
    // White space at the ends is dropped and runs inside become one space; the title within the
    // svg is an image's, not the page's.
    EXPECT_EQ(latin.Title(), u"Caf\u00E9 \u20AC & more"_s);
    // The id a occurs on two elements and is listed once; the anchor's name counts like an id, and
    // what is inside a template does not.
    EXPECT_EQ(latin.Bookmarks(), (QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(latin.Charset().Name(), "windows-1252");
    EXPECT_TRUE(CHtmlPage("<meta charset=utf8><title>x</title>").Charset().IsUtf8());
    EXPECT_FALSE(CHtmlPage("<title>x</title>").Charset().IsDeclared());
    // The first line break on the page decides, even when a different one follows; a page without
    // any gets a plain line feed.
    EXPECT_EQ(CHtmlPage("\r\n<p>\n").LineEnd(), u"\r\n"_s);
    EXPECT_EQ(CHtmlPage("<p>").LineEnd(), u"\n"_s);
}

// The ids a link into a page is after: its headings', among the ids a
// page's template gives its navigation, sidebars and scripts.
TEST(HtmlPage, HeadingBookmarksAreTheIdsOfHeadingsAnchorsInThemAndTheirSections)
{
    // An anchor counts up to three levels below its heading: the path span, b, a is accepted, one
    // more span is not. A section's own id counts when a heading comes near its start, as after
    // one span, but not after three paragraphs. A div must have the class section for this; an
    // article or section element needs none. Attribute names match in either case, while the id
    // keeps its spelling.
    const struct
    {
        const char* name;
        const char* page;
        QStringList headings;
    } rows[] = {
        {"heading ids",
         "<div id=nav></div><h1 id=top>T</h1><p id=note><H3 ID=Third>3</H3>",
         {u"top"_s, u"Third"_s}},
        {"anchors inside",
         "<h2><a name=old></a>Old</h2><h4><span><b><a id=deep>x</a></b></span></h4>",
         {u"old"_s, u"deep"_s}},
        {"too far inside", "<h2><span><span><span><a id=far>x</a></span></span></span></h2>", {}},
        {"generated sections",
         "<section id=intro><span id=label></span><h1>Intro</h1><p id=p1></section>"
         "<article id=art><h2>A</h2></article><div class='body section' "
         "id=old-style><h2>B</h2></div>",
         {u"intro"_s, u"art"_s, u"old-style"_s}},
        {"a section's heading too late or none",
         "<section id=late><p>1<p>2<p>3<h2>late</h2></section><section id=none><p>x</section>"
         "<div id=content><h1>Page</h1></div>",
         {}},
        {"each once, in page order",
         "<h2 id=b></h2><h1 id=a></h1><h3 id=b></h3>",
         {u"b"_s, u"a"_s}},
        {"a template id again as a heading", "<p id=x></p><h2 id=x>X</h2>", {u"x"_s}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const CHtmlPage page(QByteArray(row.page));
        EXPECT_EQ(page.HeadingBookmarks(), row.headings);
        // Heading ids must also be among the page's bookmarks, so a caller can treat them as a
        // selection from that list.
        for (const QString& heading : row.headings)
            EXPECT_TRUE(page.Bookmarks().contains(heading)) << qPrintable(heading);
    }
}

} // namespace
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Tested in an #if of its own, because a preprocessor without __has_feature could not parse the
// call even behind a defined() in the same condition.
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif
#else
constexpr bool addressSanitizer = false;
#endif

// Pages whose tree takes the parser far more memory than their size.
TEST(HtmlPage, APageOverItsMemoryBudgetIsRefusedNotParsed)
{
    // Just 300,000 bytes, but each three-byte tag becomes an element of its own in the tree.
    const QByteArray paragraphs = QByteArray("<p>").repeated(100000);
    const CHtmlPage dense(paragraphs);
    EXPECT_TRUE(dense.Refused());
    EXPECT_EQ(dense.Refusal(), u"reading it would take more than 18 MiB"_s);
    // A refused page can still be asked; it answers with nothing found.
    EXPECT_TRUE(dense.Bookmarks().isEmpty());
    QString reason;
    QByteArray out;
    // The injector hands on the page's own reason, so whoever publishes reads the same words.
    EXPECT_FALSE(CMenuInjector(u"m"_s).Inject(paragraphs, CMenuInsertion(), out, &reason));
    EXPECT_EQ(reason, dense.Refusal());

    // The same tags among text, as real pages have them, are read.
    const CHtmlPage real(QByteArray("<p id=a>A line of text as pages have them.").repeated(20000));
    EXPECT_FALSE(real.Refused());
    EXPECT_LE(real.ParserMemory(), CHtmlPage::MemoryBudget(20000 * 43));
}

// Under an address space limit the hostile pages of the report end in a
// refusal, never in an abort (the sanitizer's shadow memory needs no limit).
TEST(HtmlPage, HostilePagesEndInARefusalUnderAnAddressSpaceLimit)
{
    if (addressSanitizer)
        GTEST_SKIP() << "AddressSanitizer cannot run under an address space limit";
    // The limit is set in a child process, because it holds for a whole process and a lowered hard
    // limit cannot be raised again without privileges. A crash there also leaves the test run
    // itself alive.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Soft and hard limit, both 1 GiB.
        const rlimit limit{1024UL * 1024 * 1024, 1024UL * 1024 * 1024};
        setrlimit(RLIMIT_AS, &limit);
        // Three ways to a costly tree. HTML is allowed inside an svg title, so each svg there
        // nests in the one before, 20,000 elements deep. A stray "</p>" makes an empty paragraph,
        // here 60,000 of them below 4,900 open divs. The last page is sheer number: three million
        // tags in 9 MB.
        const QByteArray pages[] = {
            QByteArray("<svg><title>").repeated(10000),
            QByteArray("<div>").repeated(4900) + QByteArray("</p>").repeated(60000),
            QByteArray("<p>").repeated(3000000),
        };
        int refused = 0;
        // Each page object is a temporary, gone before the next page is read, so the pages do not
        // add up against the limit.
        for (const QByteArray& page : pages)
            refused += CHtmlPage(page).Refused() ? 1 : 0;
        // Ends the child at once, without running the exit handlers and static destructors copied
        // from the parent. The exit code carries the result, since a failed expectation in the
        // child would not reach the parent's report.
        _exit(refused == 3 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An abort ends the child by a signal, which makes WIFEXITED false; the exit code has a
    // meaning just when it is true.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

} // namespace
