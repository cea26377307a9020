// The nesting bound against the parser itself: on pages built to make a
// model of the tree builder lose track (svg and MathML with the elements
// whose content switches between the languages), the bound is never below
// the depth gumbo really builds; and a page that would make the parser work
// with the square of its size is not handed to it.
#include "publish/PageNesting.h"
#include "publish/HtmlPage.h"

#include <gumbo.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The deepest element of the tree gumbo builds (html is 1).
int ParserDepth(const QByteArray& page)
{
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    GumboOutput* output = gumbo_parse_with_options(&options, page.constData(), size_t(page.size()));
    int deepest = 0;
    std::vector<std::pair<const GumboNode*, int>> stack{{output->document, 0}};
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        deepest = std::max(deepest, depth);
        const GumboVector* children =
            node->type == GUMBO_NODE_DOCUMENT ? &node->v.document.children
            : node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE
                ? &node->v.element.children
                : nullptr;
        for (unsigned i = 0; children && i < children->length; ++i) {
            const auto* child = static_cast<const GumboNode*>(children->data[i]);
            if (child->type == GUMBO_NODE_ELEMENT || child->type == GUMBO_NODE_TEMPLATE)
                stack.emplace_back(child, depth + 1);
        }
    }
    gumbo_destroy_output(&options, output);
    return deepest;
}

TEST(PageNesting, TheBoundIsNeverBelowTheParsersDepthInForeignContent)
{
    const int n = 200;
    const struct
    {
        const char* name;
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
        EXPECT_GT(depth, n / 2); // the pattern does nest
        EXPECT_GE(CPageNesting::Bound(row.page, 100000), depth);
    }

    // The page of the report: a bound of 5 for a real depth of 40,002.
    const QByteArray titles = QByteArray("<svg><title>").repeated(20000);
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
    EXPECT_FALSE(CPageNesting::Exceeds(quadratic));
    EXPECT_EQ(CPageNesting::Check(quadratic), CPageNesting::Verdict::TooMuchWork);
    const CHtmlPage page(quadratic);
    EXPECT_TRUE(page.Refused());
    EXPECT_TRUE(page.Refusal().contains(QStringLiteral("too many tags")));

    // Deep but short, or long but shallow: both are read.
    for (const QByteArray& fine :
         {QByteArray("<div>").repeated(4900) + QByteArray("</p>").repeated(100),
          QByteArray("<div><p>x</p></div>").repeated(200000)}) {
        EXPECT_EQ(CPageNesting::Check(fine), CPageNesting::Verdict::Fine);
    }
}

} // namespace
