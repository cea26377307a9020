// The bound on a page's nesting: a page that may nest deeper than the
// parser can read in time is found in one linear pass and left unparsed.
#include "publish/PageNesting.h"
#include "publish/HtmlPage.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray Repeated(const char* part, int times)
{
    return QByteArray(part).repeated(times);
}

struct NestingRow
{
    const char* name;
    QByteArray page;
    bool exceeds;
};

// With a bound of 100, each page repeats its pattern 150 times.
TEST(PageNesting, BoundsTheDepthTheParserCanReach)
{
    const int n = 150;
    const NestingRow rows[] = {
        {"nested divs", Repeated("<div>", n), true},
        {"closed divs", Repeated("<div><div></div></div>", n), false},
        {"upper case and attributes", Repeated("<DIV class=\"a>b\" id='c'>", n), true},
        {"siblings without end tags",
         Repeated("<p>a", n) + "<ul>" + Repeated("<li>b", n) + "</ul><dl>" +
             Repeated("<dt>c<dd>d", n) + "</dl>" + Repeated("<h2>e", n) + "<select>" +
             Repeated("<option>f", n) + "</select><table>" + Repeated("<tr><td>g<td>h", n),
         false},
        {"void elements", Repeated("<br><img src=x><input><hr>", n), false},
        {"end tags in a comment close nothing",
         Repeated("<div>", n) + "<!-- " + Repeated("</div>", n) + " -->", true},
        {"start tags in a comment open nothing", "<!-- " + Repeated("<div>", n) + " -->", false},
        {"end tags in a script close nothing",
         Repeated("<div>", n) + "<script>" + Repeated("</div>", n) + "</script>", true},
        {"a script escaped past its first end tag",
         Repeated("<div>", n) + "<script><!--<script></script>" + Repeated("</div>", n) +
             "--></script>",
         true},
        {"start tags in a style open nothing", "<style>" + Repeated("<div>", n) + "</style>",
         false},
        {"an end tag that cannot close through a block", Repeated("<span><div></span>", n), true},
        {"formatting elements the parser reopens", Repeated("<b class=x>", n / 2), true},
        {"self-closing svg elements", "<svg>" + Repeated("<path d='M0 0'/>", n) + "</svg>", false},
        {"nested svg elements", "<svg>" + Repeated("<g>", n), true},
        {"svg elements HTML would void", "<svg>" + Repeated("<link>", n), true},
        {"a style inside svg holds markup", "<svg><style>" + Repeated("<g>", n), true},
        {"CDATA may be markup", "<![CDATA[ > " + Repeated("<div>", n) + "]]>", true},
        {"a tag cut off at the end", Repeated("<div>", n / 2) + "<div title='", false},
    };
    for (const NestingRow& row : rows)
        EXPECT_EQ(CPageNesting::Exceeds(row.page, 100), row.exceeds) << row.name;
}

TEST(PageNesting, ADeepPageIsNotParsed)
{
    const QByteArray deep = "<title>Deep</title><p id=a>" + Repeated("<div>", 6000);
    const CHtmlPage page(deep);
    EXPECT_TRUE(page.TooDeep());
    EXPECT_FALSE(page.HasBody());
    EXPECT_TRUE(page.Title().isEmpty());
    EXPECT_TRUE(page.Bookmarks().isEmpty());

    // Through the copy gumbo reads: UTF-16 hides the tags from the bytes.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QByteArray wide = utf16.encode(QString::fromLatin1(deep));
    EXPECT_TRUE(CHtmlPage(wide).TooDeep());

    const CHtmlPage real("<title>Real</title>" + Repeated("<div>", 400) + "<p id=a>");
    EXPECT_FALSE(real.TooDeep());
    EXPECT_EQ(real.Title(), u"Real"_s);
    EXPECT_EQ(real.Bookmarks(), QStringList{u"a"_s});
}

} // namespace
