// Puts a menu into arbitrary bytes read as a page. Whatever the page, a menu
// that goes in comes out again leaving the page's own bytes, goes in a second
// time as the same bytes, and is read by the parser as elements of the
// page's markup; and the nesting bound the page engine trusts is never below
// the depth the parser really reaches.
#include "publish/HtmlPage.h"
#include "publish/MenuInjector.h"
#include "publish/PageNesting.h"

#include <QStringDecoder>

#include <gumbo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// Aborts on a false condition, so that libFuzzer records the input as a crash; unlike assert, the
// check stays on when NDEBUG is defined.
void Expect(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "page fuzz: %s\n", what);
        std::abort();
    }
}

// The same insertion goes into each page: three groups, which must come back as three blocks. CSS,
// markup and script each carry a character outside Latin-1 (U+0108 or U+2615), so each kind of
// escape has work to do on a page whose character set cannot hold it. A change to the elements
// here needs the same change in insertedTags.
const CMenuInsertion& Insertion()
{
    using E = CPageCharset::Escape;
    static const CMenuInsertion insertion{
        {{QStringLiteral("<style>\r\n#m{font-family:\"\u0108\"}\r\n</style>\r\n"), E::Css},
         {QStringLiteral("<link rel=\"stylesheet\" href=\"m.css\">\r\n"), E::Markup}},
        {{QStringLiteral("<div id=\"m\"><a href=\"#x\">\u2615</a></div>\r\n"), E::Markup}},
        {{QStringLiteral("<script src=\"j.js\"></script>\r\n"), E::Markup},
         {QStringLiteral("<script>\r\nvar s = '\u2615';\r\n</script>\r\n"), E::Script}}};
    return insertion;
}
// The elements above, in order.
constexpr GumboTag insertedTags[] = {GUMBO_TAG_STYLE, GUMBO_TAG_LINK,   GUMBO_TAG_DIV,
                                     GUMBO_TAG_A,     GUMBO_TAG_SCRIPT, GUMBO_TAG_SCRIPT};

// Owns one Gumbo tree. Copying is deleted because two destructors would free the same output.
// Nodes point into the source text, so the byte array passed in must outlive this object.
struct Parsed
{
    explicit Parsed(const QByteArray& bytes)
    {
        options.max_errors = 0;
        output = gumbo_parse_with_options(&options, bytes.constData(), size_t(bytes.size()));
    }
    ~Parsed() { gumbo_destroy_output(&options, output); }
    Parsed(const Parsed&) = delete;
    Parsed& operator=(const Parsed&) = delete;
    GumboOptions options = kGumboDefaultOptions;
    GumboOutput* output = nullptr;
};

// The node's type says which member of the union is live. Templates keep their children in the
// element member like ordinary elements; text, comments and the like have no child list and give
// null.
const GumboVector* ChildrenOf(const GumboNode* node)
{
    if (node->type == GUMBO_NODE_DOCUMENT)
        return &node->v.document.children;
    if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE)
        return &node->v.element.children;
    return nullptr;
}

// Every element with its depth (html is 1) and whether it or an element
// above it is foreign or a template, in document order, without recursion.
template<typename Visit> void Walk(const GumboNode* document, Visit&& visit)
{
    struct Frame
    {
        const GumboNode* node;
        unsigned next;
        int depth;
        bool opaque;
    };
    // The document itself starts at depth 0 and is never visited, so html gets 1, body 2 and a div
    // in the body 3. An explicit stack keeps a very deep page from using up the call stack.
    std::vector<Frame> stack{{document, 0, 0, false}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const GumboVector* children = ChildrenOf(frame.node);
        if (!children || frame.next >= children->length) {
            stack.pop_back();
            continue;
        }
        // The index moves on before the child is pushed, so that the walk resumes at the next
        // sibling once the child's frame is popped.
        const auto* child = static_cast<const GumboNode*>(children->data[frame.next++]);
        if (child->type != GUMBO_NODE_ELEMENT && child->type != GUMBO_NODE_TEMPLATE)
            continue;
        // Noscript counts as well, since a browser that runs scripts takes its content as text,
        // not as elements. The flag and the depth are copied out of the frame before push_back,
        // which may move the stack and leave the reference dangling.
        const bool opaque = frame.opaque || child->type == GUMBO_NODE_TEMPLATE ||
                            child->v.element.tag_namespace != GUMBO_NAMESPACE_HTML ||
                            child->v.element.tag == GUMBO_TAG_NOSCRIPT;
        const int depth = frame.depth + 1;
        visit(child, depth, opaque);
        stack.push_back({child, 0, depth, opaque});
    }
}

bool IsUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    (void)decoder.decode(bytes);
    return !decoder.hasError();
}

// The bound may be too high but not too low: with a bound of 40, a real depth of 12 passes and 41
// aborts. Pages whose bound is over the cap are left out before the parser runs.
void CheckBound(const QByteArray& page)
{
    constexpr int cap = 2000;
    const int bound = CPageNesting::Bound(page, cap);
    if (bound > cap)
        return;
    const Parsed parsed(page);
    int deepest = 0;
    Walk(parsed.output->document,
         [&](const GumboNode*, int depth, bool) { deepest = std::max(deepest, depth); });
    if (deepest > bound)
        std::fprintf(stderr, "page fuzz: bound %d, parser's depth %d\n", bound, deepest);
    Expect(deepest <= bound, "the nesting bound is below the parser's depth");
}

// Matches elements to blocks by byte offset, so the blocks must come from a reading of these same
// bytes. A menu swallowed by a comment or a textarea yields no elements and fails the final
// comparison.
void CheckElements(const QByteArray& published, const QList<CHtmlPage::Block>& blocks)
{
    const Parsed parsed(published);
    std::vector<GumboTag> found;
    Walk(parsed.output->document, [&](const GumboNode* node, int, bool opaque) {
        const qsizetype at = qsizetype(node->v.element.start_pos.offset);
        // Elements the parser supplies itself, such as an implied html or tbody, have no tag in
        // the source, yet their position can fall inside a block; counting them would spoil the
        // list.
        if (node->v.element.original_tag.length == 0)
            return;
        for (const CHtmlPage::Block& block : blocks) {
            if (at >= block.begin && at < block.end) {
                Expect(!opaque, "an inserted element is read inside foreign content");
                found.push_back(node->v.element.tag);
            }
        }
    });
    // Document order matters here: a missing, additional or reordered element fails as much as a
    // wrong one.
    Expect(found == std::vector<GumboTag>(std::begin(insertedTags), std::end(insertedTags)),
           "the inserted elements are not read as the elements written");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 256 * 1024)
        return 0;
    const QByteArray page(reinterpret_cast<const char*>(data), qsizetype(size));
    CheckBound(page);

    const CHtmlPage read(page);
    // Arbitrary bytes may already hold blocks with this id. They are collected so that the
    // comparison below can take them out of the original page too.
    QList<CHtmlPage::Block> earlier;
    for (const CHtmlPage::Block& block : read.Blocks()) {
        if (block.id == u"m")
            earlier.append(block);
    }
    const CMenuInjector injector(QStringLiteral("m"));
    const CInjection once = injector.Put(page, Insertion(), &read);
    // Turning a page down is a valid result and ends the run; only a page that took the menu has
    // anything further to prove.
    if (once.outcome != CInjection::Outcome::Injected)
        return 0;
    Expect(read.MarkerProblem().isEmpty() && !read.Refused(), "a refused page took a menu");

    const CHtmlPage published(once.page);
    // These blocks are positions in once.page, so they may be used only with those bytes, not with
    // the original page or the one holding two menus.
    QList<CHtmlPage::Block> mine;
    for (const CHtmlPage::Block& block : published.Blocks()) {
        if (block.id == u"m")
            mine.append(block);
    }
    Expect(mine.size() == 3, "the menu's three blocks are not read back");
    Expect(CHtmlPage::WithoutBlocks(once.page, mine) == CHtmlPage::WithoutBlocks(page, earlier),
           "without the menu the page is not the page as it was");

    // Starts from the page that already has the menu, so its blocks must be replaced where they
    // stand; adding them again or shifting a line break would change the bytes.
    const CInjection twice = injector.Put(once.page, Insertion());
    Expect(twice.outcome == CInjection::Outcome::Injected && twice.page == once.page,
           "a second run does not give the same bytes");

    // A second menu goes in beside the first and leaves it whole.
    const CInjection other = CMenuInjector(QStringLiteral("n")).Put(once.page, Insertion());
    if (other.outcome == CInjection::Outcome::Injected) {
        const CHtmlPage both(other.page);
        QList<CHtmlPage::Block> first;
        QList<CHtmlPage::Block> second;
        for (const CHtmlPage::Block& block : both.Blocks())
            (block.id == u"m" ? first : second).append(block);
        Expect(first.size() == 3 && second.size() == 3, "two menus' blocks are not read back");
        Expect(CHtmlPage::WithoutBlocks(other.page, second) == once.page,
               "without the second menu the page is not the page with the first");
    }

    // Gumbo reads UTF-8; a page in another set is checked through its copy
    // by the page engine itself.
    if ((published.Charset().IsUtf8() || !published.Charset().IsDeclared()) && IsUtf8(once.page))
        CheckElements(once.page, mine);
    return 0;
}
