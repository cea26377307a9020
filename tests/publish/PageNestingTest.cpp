// The nesting bound against the parser itself: on pages built to make a
// model of the tree builder lose track (svg and MathML with the elements
// whose content switches between the languages), the bound is never below
// the depth gumbo really builds; and a page that would make the parser work
// with the square of its size is not handed to it.
#include "publish/PageNesting.h"
#include "publish/HtmlPage.h"

#include <QStringEncoder>

#include <gumbo.h>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

QByteArray Repeated(const char* part, int times)
{
    return QByteArray(part).repeated(times);
}

// The deepest element of the tree gumbo builds (html is 1).
int ParserDepth(const QByteArray& page)
{
    // A copy of gumbo's defaults, passed again when the output is destroyed so that the memory is
    // freed by the same allocator settings that obtained it.
    GumboOptions options = kGumboDefaultOptions;
    // Keeps gumbo from recording parse errors, which these deliberately broken pages would produce
    // in great numbers.
    options.max_errors = 0;
    GumboOutput* output = gumbo_parse_with_options(&options, page.constData(), size_t(page.size()));
    int deepest = 0;
    // Walks the tree with its own stack instead of recursion, so a deep tree does not use up the
    // call stack. The document node starts at 0, which makes html 1.
    std::vector<std::pair<const GumboNode*, int>> stack{{output->document, 0}};
    while (!stack.empty()) {
        // Taken by value, because the entry is removed on the next line and a reference to it
        // would dangle.
        const auto [node, depth] = stack.back();
        stack.pop_back();
        deepest = std::max(deepest, depth);
        // The node's contents are a union, so its type must be checked before the children are
        // read. A template uses the element member; text and comments have no children and give
        // null, which the loop below tests for.
        const GumboVector* children =
            node->type == GUMBO_NODE_DOCUMENT ? &node->v.document.children
            : node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE
                ? &node->v.element.children
                : nullptr;
        for (unsigned i = 0; children && i < children->length; ++i) {
            const auto* child = static_cast<const GumboNode*>(children->data[i]);
            // Only elements and templates are followed, so text inside the deepest element adds no
            // level.
            if (child->type == GUMBO_NODE_ELEMENT || child->type == GUMBO_NODE_TEMPLATE)
                stack.emplace_back(child, depth + 1);
        }
    }
    // Frees the whole tree, so it must come after the walk.
    gumbo_destroy_output(&options, output);
    return deepest;
}

TEST(PageNesting, TheBoundIsNeverBelowTheParsersDepthInForeignContent)
{
    const int n = 200;
    const struct
    {
        const char* name;
        // Each page repeats a short pattern whose meaning depends on the language in force. In
        // "svg title", the title inside svg holds HTML again, so the next svg opens within it and
        // each repeat adds two levels; inside math a title does no such thing and stays MathML.
        // The script rows turn on whether an end tag really ends the script or is still part of
        // its text.
        QByteArray page;
    } rows[] = {
        {"svg title", QByteArray("<svg><title>").repeated(n)},
        {"svg desc", QByteArray("<svg><desc>").repeated(n)},
        {"svg foreignObject", QByteArray("<svg><foreignObject>").repeated(n)},
        {"svg title closed", QByteArray("<svg><title><div></title>").repeated(n)},
        {"math title is no integration point", QByteArray("<math><title>").repeated(n)},
        {"math text integration points", QByteArray("<math><mi>").repeated(n)},
        {"mglyph stays MathML", QByteArray("<math><mi><mglyph><title>").repeated(n)},
        {"annotation-xml holding HTML",
         QByteArray("<math><annotation-xml encoding=text/html><div>").repeated(n)},
        {"annotation-xml holding MathML", QByteArray("<math><annotation-xml><title>").repeated(n)},
        {"font without attributes stays in svg",
         "<svg>" + QByteArray("<g>").repeated(n) + QByteArray("<font><g>").repeated(n)},
        {"font with a color leaves svg",
         QByteArray("<svg><g><font color=red><svg><title>").repeated(n)},
        {"svg style and script hold markup", QByteArray("<svg><style><g><script><g>").repeated(n)},
        {"a script that only looks escaped twice",
         QByteArray("<script><!--<script</script>--><t>").repeated(n)},
        {"a script escaped twice past its end tags",
         QByteArray("<div><script><!--<script></script></div>--></script>").repeated(n)},
        {"an html title in an svg title",
         QByteArray("<svg><g><title><title></title><g>").repeated(n)},
        {"an html script in an svg script",
         QByteArray("<svg><script><title><script></script><g>").repeated(n)},
        {"an end tag with a blank in svg", QByteArray("<svg><title></title\n><g><p>").repeated(n)},
        {"a tag the body drops in a text integration point",
         QByteArray("<math><mi><frameset><mglyph><title>").repeated(n)},
        {"html title in an integration point",
         QByteArray("<svg><foreignObject><title><svg></title><g>").repeated(n)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const int depth = ParserDepth(row.page);
        // Guards the next check: on a page that came out flat, almost any bound would pass. For
        // "svg title" the real depth is 2 × 200 plus html and body, 402.
        EXPECT_GT(depth, n / 2); // the pattern does nest
        // The bound may be too high but never too low, hence GE and not EQ. The second argument
        // lies far above the depth that a few tags repeated 200 times can reach.
        EXPECT_GE(CPageNesting::Bound(row.page, 100000), depth);
    }

    // The page of the report: a bound of 5 for a real depth of 40,002.
    const QByteArray titles = QByteArray("<svg><title>").repeated(20000);
    // Uses the default limit, the one argument being the page. CHtmlPage must then come to the
    // same answer and give the depth as its reason.
    EXPECT_TRUE(CPageNesting::Exceeds(titles));
    const CHtmlPage page(titles);
    EXPECT_TRUE(page.Refused());
    EXPECT_EQ(page.Refusal(), CHtmlPage::TooDeepReason());
}

TEST(PageNesting, APageThatWouldTakeTheParserTooLongIsNotReadEvenWithinTheDepth)
{
    // 4,900 open elements, each of 60,000 tags scanning them all.
    const QByteArray quadratic =
        QByteArray("<div>").repeated(4900) + QByteArray("</p>").repeated(60000);
    // Shows that depth is not the ground for refusal here: 4,900 open elements are within the
    // default limit. The work is about 4,900 × 60,000, or 294 million steps, and only Check
    // reports that.
    EXPECT_FALSE(CPageNesting::Exceeds(quadratic));
    EXPECT_EQ(CPageNesting::Check(quadratic), CPageNesting::Verdict::TooMuchWork);
    const CHtmlPage page(quadratic);
    EXPECT_TRUE(page.Refused());
    EXPECT_TRUE(page.Refusal().contains(QStringLiteral("too many tags")));

    // Deep but short, or long but shallow: both are read.
    for (const QByteArray& fine :
         {QByteArray("<div>").repeated(4900) + QByteArray("</p>").repeated(100),
          QByteArray("<div><p>x</p></div>").repeated(200000)}) {
        // The first page has the same depth but only 100 end tags, about 490,000 steps. The second
        // has 400,000 start tags but is never deeper than html, body, div and p. So neither depth
        // nor length is refused by itself.
        EXPECT_EQ(CPageNesting::Check(fine), CPageNesting::Verdict::Fine);
    }
}

struct NestingRow
{
    const char* name;
    QByteArray page;
    // Whether the bound is expected to pass the limit, which is not always the same as the real
    // depth doing so. Content that might be read as markup counts, as in the CDATA row.
    bool exceeds;
};

// With a bound of 100, each page repeats its pattern 150 times.
TEST(PageNesting, BoundsTheDepthTheParserCanReach)
{
    // Above the limit of 100, so one level for each repeat is enough to exceed it. Two rows use n
    // / 2, which is 75: the reopened formatting elements must exceed the limit although fewer than
    // 100 are written, and the tag cut off at the end must not push 75 open elements over it.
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
    // The title and the id stand before the deep part, so finding neither below shows that the
    // page was not read even up to the point where it gets too deep.
    const QByteArray deep = "<title>Deep</title><p id=a>" + Repeated("<div>", 6000);
    const CHtmlPage page(deep);
    EXPECT_TRUE(page.Refused());
    EXPECT_FALSE(page.HasBody());
    EXPECT_TRUE(page.Title().isEmpty());
    EXPECT_TRUE(page.Bookmarks().isEmpty());

    // Through the copy gumbo reads: UTF-16 hides the tags from the bytes.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    // In UTF-16 a zero byte follows each of these characters, so a search of the raw bytes for
    // "<div>" finds nothing. The depth has to be judged on the converted text.
    const QByteArray wide = utf16.encode(QString::fromLatin1(deep));
    EXPECT_TRUE(CHtmlPage(wide).Refused());

    // The counterpart: 400 nested elements are still read, and the id is found below all of them.
    const CHtmlPage real("<title>Real</title>" + Repeated("<div>", 400) + "<p id=a>");
    EXPECT_FALSE(real.Refused());
    EXPECT_EQ(real.Title(), u"Real"_s);
    EXPECT_EQ(real.Bookmarks(), QStringList{u"a"_s});
}

} // namespace
