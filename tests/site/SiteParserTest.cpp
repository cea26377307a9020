/*
 * Feeds short site texts to CSiteStructure and compares the tree, the current node, the tag kinds
 * and the attribute maps with expected results, mostly from tables. Dump() turns a tree into one
 * string, so a single comparison covers its whole shape. For random input the expected result
 * comes from ParseLiterally(), a plain character loop, and Lines() renders the parser's tree in
 * the same format. Several tests parse more than once into one object, so that anything left from
 * an earlier parse shows as a difference. The last test puts a very deep tree through parsing,
 * searching and teardown on a small stack.
 */
#include "site/SiteSearch.h"
#include "site/SiteStructure.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>

namespace {

// The tree as text: name(child,child); an empty name shows as ''.
QString Dump(const CSiteNode& node)
{
    // Recurses once per level, which suits the shallow trees here but not the million-level one.
    QString text = node.TagName().isEmpty() ? u"''"_qs : node.TagName();
    if (!node.FirstChild())
        return text;
    QStringList children;
    for (const CSiteNode* child = node.FirstChild(); child; child = child->NextSibling())
        children << Dump(*child);
    return text + u'(' + children.join(u',') + u')';
}

// Counts from 0 along the sibling chain, so index 1 takes one step. The child must exist, as a
// reference cannot stand for none.
CSiteNode& Child(CSiteNode& node, int index)
{
    CSiteNode* child = node.FirstChild();
    for (int i = 0; i < index && child; ++i)
        child = child->NextSibling();
    EXPECT_NE(child, nullptr) << "no child " << index;
    return *child;
}

// The name becomes part of the test's name, so it must be unique in its table and hold no blanks
// or punctuation.
struct TreeCase
{
    const char* name;
    const char16_t* text;
    const char16_t* tree;
    const char16_t* current; // tag name of the current node after parsing
};

class ParsedTree : public testing::TestWithParam<TreeCase>
{
};

TEST_P(ParsedTree, BuildsTheTreeItsTagsDescribe)
{
    CSiteStructure site;
    site.Parse(QString::fromUtf16(GetParam().text));
    EXPECT_EQ(Dump(site.root), QString::fromUtf16(GetParam().tree));
    EXPECT_EQ(site.currentNode->TagName(), QString::fromUtf16(GetParam().current));
}

// In "<a><b>" the first tag fills the root and b becomes its child; nothing closes b, so it stays
// current. A closing tag only moves to the parent, whatever its name: in the row with "</c>" that
// tag closes b, the surplus "</a>" tags find no parent, and e still lands below a.
const TreeCase treeCases[] = {
    {"EmptyTextLeavesAnEmptyRoot", u"", u"''", u""},
    {"ClosedAndSelfClosedChildren", u"<a><b></b><c/></a>", u"a(b,c)", u"a"},
    {"MissingClosingTagsLeaveElementsComplete", u"<a><b>", u"a(b)", u"b"},
    {"StrayClosingTagsStopAtTheRoot", u"</a></a><x/>", u"x", u"x"},
    {"DeclarationAndLineBreakBeforeTheRoot", u"<?xml version=\"1.0\"?>\r\n<a><b/></a>", u"a(b)",
     u"a"},
    {"CommentsAndInstructionsAreSkipped", u"<a><!-- c --><?pi x?><b/></a>", u"a(b)", u"a"},
    {"GreaterThanInTextOpensAnUnnamedElement", u"<a>x > y</a>", u"a('')", u"a"},
    {"ClosingNamesAreNotCompared", u"<a><b></c><d/></a></a></a><e/>", u"a(b,d,e)", u"a"},
    {"OnlyABlankEndsTheName", u"<a><b\tc/></a>", u"a(b\tc)", u"a"},
    {"SlashRightAfterTheOpenerSelfCloses", u"<a></></a>", u"a('')", u"a"},
    {"TextAfterTheLastTagAndAnOpenTagAreDropped", u"<a><b/> tail <c", u"a(b)", u"a"},
    {"SlashAtBothEndsSelfCloses", u"<a><b></b/></a>", u"a(b(b))", u"a"},
    {"OpenerInsideATagIsDropped", u"<a><b<c/></a>", u"a(bc)", u"a"},
    {"EveryLaterTagGoesBelowTheRoot", u"<a/><b/><c><d/></c>", u"a(b,c(d))", u"a"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParsedTree, testing::ValuesIn(treeCases),
                         [](const auto& row) { return std::string(row.param.name); });

struct TagCase
{
    const char* name;
    const char16_t* tag;
    int kind;
    const char16_t* content;
};

class TagKind : public testing::TestWithParam<TagCase>
{
};

TEST_P(TagKind, ClassifiesTheTagAndStripsItsMarks)
{
    // Preset so that a ParseTag() that leaves its output untouched fails the comparison, even
    // where the expected content is empty.
    QString content = u"stale"_qs;
    EXPECT_EQ(CSiteStructure::ParseTag(QString::fromUtf16(GetParam().tag), content),
              GetParam().kind);
    // For skipped tags the content is not compared, so the empty strings in those rows promise
    // nothing.
    if (GetParam().kind != CSiteStructure::SkippedTag) {
        EXPECT_EQ(content, QString::fromUtf16(GetParam().content));
    }
}

// A slash marks self-closing only directly before the ">": "<a / >" is an opening tag with the
// content "a / ". The lone ">" counts as an opening tag with no name, which is why a ">" in plain
// text adds an unnamed element to the tree.
const TagCase tagCases[] = {
    {"SelfClosing", u"<page name=\"a\"/>", CSiteStructure::SelfClosingTag, u"page name=\"a\""},
    {"Closing", u"</folder>", CSiteStructure::ClosingTag, u"folder"},
    {"Opening", u"<a x=\"1\">", CSiteStructure::OpeningTag, u"a x=\"1\""},
    {"Comment", u"<!-- x -->", CSiteStructure::SkippedTag, u""},
    {"Declaration", u"<?xml version=\"1.0\"?>", CSiteStructure::SkippedTag, u""},
    {"Empty", u"", CSiteStructure::SkippedTag, u""},
    {"LoneGreaterThan", u">", CSiteStructure::OpeningTag, u""},
    {"SlashInsideStays", u"<a/b>", CSiteStructure::OpeningTag, u"a/b"},
    {"SlashWithBlankBeforeTheEndIsNoSelfClose", u"<a / >", CSiteStructure::OpeningTag, u"a / "},
    {"OpenerTwice", u"<<a>", CSiteStructure::OpeningTag, u"a"},
    {"BangAfterAnInnerOpener", u"<a <!x>", CSiteStructure::SkippedTag, u""},
};

INSTANTIATE_TEST_SUITE_P(Cases, TagKind, testing::ValuesIn(tagCases),
                         [](const auto& row) { return std::string(row.param.name); });

struct AttributeCase
{
    const char* name;
    const char16_t* attributes; // written into <r><e ATTRIBUTES/></r>
    QMap<QString, QString> expected;
};

class Attributes : public testing::TestWithParam<AttributeCase>
{
};

TEST_P(Attributes, ScanQuotedValues)
{
    CSiteStructure site;
    // Goes through the whole parser, so what it does to the tag text, such as dropping an inner
    // "<", is part of the result.
    site.Parse(u"<r><e "_qs + QString::fromUtf16(GetParam().attributes) + u"/></r>"_qs);
    ASSERT_EQ(Dump(site.root), u"r(e)"_qs);
    EXPECT_EQ(Child(site.root, 0).Attributes(), GetParam().expected);
}

// A value lies between the next two double quotes after the "=". Single quotes do not count, so in
// name='1' url="u" the search runs on past url= and gives name the value u.
const AttributeCase attributeCases[] = {
    {"TwoValues", u"name=\"1\" url=\"u\"", {{u"name"_qs, u"1"_qs}, {u"url"_qs, u"u"_qs}}},
    {"BlanksAroundEquals", u"name = \"1\"", {{u"name"_qs, u"1"_qs}}},
    {"SingleQuotesGiveAnEmptyValue", u"name='1'", {{u"name"_qs, QString()}}},
    {"SingleQuotesTakeTheNextDoubleQuotedValue", u"name='1' url=\"u\"", {{u"name"_qs, u"u"_qs}}},
    {"UnclosedValueRunsToTheEnd", u"name=\"abc", {{u"name"_qs, u"abc"_qs}}},
    {"LaterValueReplacesEarlier", u"a=\"1\" a=\"2\"", {{u"a"_qs, u"2"_qs}}},
    {"EmptyName", u"=\"v\"", {{QString(), u"v"_qs}}},
    {"TextBeforeTheQuoteIsIgnored", u"a=xy\"v\" tail", {{u"a"_qs, u"v"_qs}}},
    {"NoEqualsNoAttributes", u"checked", {}},
    {"OpenerInsideAValueIsDropped", u"x=\"1<2\"", {{u"x"_qs, u"12"_qs}}},
    {"MultiLineAttributeText", u"a=\"1\"\r\n\tb=\"2\"", {{u"a"_qs, u"1"_qs}, {u"b"_qs, u"2"_qs}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Attributes, testing::ValuesIn(attributeCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(SiteStructure, KeepsTextNamesAndAttributeTextAsWritten)
{
    CSiteStructure site;
    // The doubled and trailing blanks matter: the first blank ends the name, the rest is trimmed
    // at its ends, and blanks inside the text stay.
    const QString text =
        u"<Site lang=\"en\" ><Page  name=\"1\" url=\"u\" /> <b> x  y </b></Site>"_qs;
    site.Parse(text);
    EXPECT_EQ(site.structureText, text);
    EXPECT_EQ(site.root.TagName(), u"Site"_qs);
    EXPECT_EQ(site.root.AttributeText(), u"lang=\"en\""_qs);
    EXPECT_EQ(site.root.GetAttribute(u"lang"_qs), u"en"_qs);
    CSiteNode& page = Child(site.root, 0);
    EXPECT_EQ(page.TagName(), u"Page"_qs);
    EXPECT_EQ(page.AttributeText(), u"name=\"1\" url=\"u\""_qs);
    EXPECT_EQ(page.Parent(), &site.root);
    EXPECT_EQ(Child(site.root, 1).InnerText(), u"x  y"_qs);
    // Attribute names are exact.
    EXPECT_EQ(page.GetAttribute(u"name"_qs), u"1"_qs);
    // A null QString equals an empty one, so this does not tell an absent attribute from one with
    // an empty value.
    EXPECT_EQ(page.GetAttribute(u"Name"_qs), QString());
    EXPECT_EQ(page.GetAttribute(u"missing"_qs), QString());
}

TEST(SiteStructure, InnerTextIsTheLastTextBeforeATag)
{
    CSiteStructure site;
    site.Parse(u"<a> first <b/> second </a>"_qs);
    // Each "<" hands the current node the text since the last tag, replacing what it had: first
    // "first", then "second".
    EXPECT_EQ(site.root.InnerText(), u"second"_qs);
    site.Parse(u"<a> first <b/></a>"_qs);
    EXPECT_EQ(site.root.InnerText(), QString());
    // A ">" in the text ends an unnamed element but not the text.
    site.Parse(u"<a> x > y <b/>"_qs);
    // By the time "<b" arrives the unnamed element is current, so it and not a receives the joined
    // " x " and " y ", trimmed.
    EXPECT_EQ(Child(site.root, 0).InnerText(), u"x  y"_qs);
    // A "<" inside a tag empties the text taken before it.
    site.Parse(u"<a> x <b<c/></a>"_qs);
    EXPECT_EQ(site.root.InnerText(), QString());
}

TEST(SiteStructure, LongTagsAndTextsOutgrowTheBuffers)
{
    const QString value(100000, u'v');
    const QString text(50000, u't');
    CSiteStructure site;
    // The opening tag of b alone has 100,011 characters. Comparing whole strings catches a
    // character lost or doubled wherever a buffer grows.
    site.Parse(u"<a><b name=\""_qs + value + u"\">"_qs + text + u"</b></a>"_qs);
    EXPECT_EQ(Child(site.root, 0).GetAttribute(u"name"_qs), value);
    EXPECT_EQ(Child(site.root, 0).InnerText(), text);
}

TEST(SiteStructure, ParseReplacesTheWholeTree)
{
    CSiteStructure site;
    site.Parse(u"<a x=\"1\"><b/><c/></a>"_qs);
    site.Parse(u"<z><y/></z>"_qs);
    EXPECT_EQ(Dump(site.root), u"z(y)"_qs);
    EXPECT_EQ(site.root.GetAttribute(u"x"_qs), QString());
    site.Parse(u"<a x=\"1\"><b/></a>"_qs);
    // A text without tags must still clear the old tree and make the root current.
    site.Parse(QString());
    EXPECT_EQ(Dump(site.root), u"''"_qs);
    EXPECT_TRUE(site.root.Attributes().isEmpty());
    EXPECT_TRUE(site.root.AttributeText().isEmpty());
    EXPECT_EQ(site.currentNode, &site.root);
}

// GetNextChild() takes the parent, not the previous child, because the position is stored in the
// parent. Each node thus has one walk at a time, while walks of different nodes can nest.
TEST(SiteStructure, ChildWalkKeepsItsCursorInTheNode)
{
    CSiteStructure site;
    site.Parse(u"<r><a><a1/><a2/></a><b/></r>"_qs);
    CSiteNode* root = &site.root;

    EXPECT_EQ(CSiteStructure::GetNextChild(root), nullptr) << "no walk started";
    CSiteNode* a = CSiteStructure::GetFirstChild(root);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->TagName(), u"a"_qs);
    // A nested walk of another node leaves the outer walk where it stood.
    EXPECT_EQ(CSiteStructure::GetFirstChild(a)->TagName(), u"a1"_qs);
    EXPECT_EQ(CSiteStructure::GetNextChild(a)->TagName(), u"a2"_qs);
    EXPECT_EQ(CSiteStructure::GetNextChild(a), nullptr);
    EXPECT_EQ(CSiteStructure::GetNextChild(root)->TagName(), u"b"_qs);
    // A finished walk stays finished; only GetFirstChild() starts it again.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CSiteStructure::GetNextChild(root), nullptr);
    EXPECT_EQ(CSiteStructure::GetFirstChild(root), a) << "a new walk starts over";

    // The check above restarted the walk at a, so the next child is b.
    CSiteNode* leaf = CSiteStructure::GetFirstChild(CSiteStructure::GetNextChild(root));
    EXPECT_EQ(leaf, nullptr) << "b has no children";
    EXPECT_EQ(CSiteStructure::GetFirstChild(nullptr), nullptr);
}

// The parse loop done literally, one character at a time into the two
// buffers, as the reference for the parser's runs and shortcuts.
QStringList ParseLiterally(const QString& text)
{
    // Nodes refer to each other by index, since pointers would dangle when the vector grows. A
    // parent of -1 marks the root.
    struct Node
    {
        QString name, attributeText, innerText;
        int parent = -1;
        std::vector<int> children;
    };
    // Node 0 is the root and exists before any tag, so text without tags still gives one line.
    std::vector<Node> nodes(1);
    int current = 0;
    QString tag, buffer;
    bool inside = false;
    for (const QChar c : text) {
        if (c == u'<') {
            tag += c;
            // Runs for a "<" inside a tag too, where the buffer is already empty and so wipes the
            // text just stored.
            nodes[std::size_t(current)].innerText = buffer.trimmed();
            buffer.clear();
            inside = true;
        } else if (c == u'>') {
            tag += c;
            QString content;
            // Uses the parser's own ParseTag(), so a wrong classification would not show in this
            // comparison; the TagKind table covers it.
            const int kind = CSiteStructure::ParseTag(tag, content);
            tag.clear();
            inside = false;
            // At the root there is no parent, so surplus closing tags change nothing.
            if (kind == CSiteStructure::ClosingTag && nodes[std::size_t(current)].parent >= 0)
                current = nodes[std::size_t(current)].parent;
            if (kind != CSiteStructure::OpeningTag && kind != CSiteStructure::SelfClosingTag)
                continue;
            const qsizetype blank = content.indexOf(u' ');
            const QString name = blank < 0 ? content : content.left(blank);
            const QString attributes = blank < 0 ? QString() : content.mid(blank + 1).trimmed();
            // The root counts as unfilled while its name is empty: in "><a>" the lone ">" gives it
            // an empty name and a then fills it. Children are added only once it has a name, so
            // until then the root is current.
            if (nodes[0].name.isEmpty()) {
                nodes[0].name = name;
                nodes[0].attributeText = attributes;
            } else {
                nodes.push_back(Node{name, attributes, QString(), current, {}});
                const int added = int(nodes.size()) - 1;
                nodes[std::size_t(current)].children.push_back(added);
                current = added;
            }
            // Undoes the step down into the new element. A self-closed root has no parent and
            // stays current, so "<a/><b/>" gives a with the child b.
            if (kind == CSiteStructure::SelfClosingTag && nodes[std::size_t(current)].parent >= 0)
                current = nodes[std::size_t(current)].parent;
        } else {
            (inside ? tag : buffer) += c;
        }
    }
    QStringList lines;
    // A std::function, because the lambda has to call itself. A line holds one dot per level, a
    // star for the current node, the name, the attribute text and the inner text: <a x="1"><b/>
    // gives *a {x="1"} [] and .b {} [].
    std::function<void(int, int)> dump = [&](int index, int depth) {
        const Node& node = nodes[std::size_t(index)];
        lines << QString(depth, u'.') + (index == current ? u"*"_qs : QString()) + node.name +
                     u" {"_qs + node.attributeText + u"} ["_qs + node.innerText + u']';
        for (int child : node.children)
            dump(child, depth + 1);
    };
    dump(0, 0);
    return lines;
}

// Must keep exactly the line format of ParseLiterally(), or every comparison fails. The current
// node is recognised by its address.
QStringList Lines(const CSiteStructure& site)
{
    QStringList lines;
    std::function<void(const CSiteNode&, int)> dump = [&](const CSiteNode& node, int depth) {
        lines << QString(depth, u'.') + (&node == site.currentNode ? u"*"_qs : QString()) +
                     node.TagName() + u" {"_qs + node.AttributeText() + u"} ["_qs +
                     node.InnerText() + u']';
        for (const CSiteNode* child = node.FirstChild(); child; child = child->NextSibling())
            dump(*child, depth + 1);
    };
    dump(site.root, 0);
    return lines;
}

TEST(SiteStructure, AgreesWithTheLiteralLoopOnRandomText)
{
    // Few characters, so that every special case comes up often.
    const QString alphabet = u"<<<>>>//!? ab=\"\"\t\r\n"_qs;
    // A fixed seed gives the same 5000 texts on every run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The lowest bits of such a generator repeat after a few steps, and the remainders taken
        // below would depend on them.
        return seed >> 8;
    };
    CSiteStructure site;
    for (int round = 0; round < 5000; ++round) {
        QString text;
        const int length = int(next() % 48);
        for (int i = 0; i < length; ++i)
            text += alphabet[qsizetype(next() % std::uint32_t(alphabet.size()))];
        site.Parse(text);
        ASSERT_EQ(Lines(site), ParseLiterally(text)) << qPrintable(text);
        // Attribute lookups agree with the map the attribute text gives.
        const QMap<QString, QString> attributes = site.root.Attributes();
        // For a repeated name the map holds the last value, so GetAttribute() must return the last
        // one too.
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
            ASSERT_EQ(site.root.GetAttribute(it.key()), it.value()) << qPrintable(text);
    }
}

// Runs `work` on a thread with a 256 KB stack, where any recursion over a
// deep tree overflows.
void RunOnSmallStack(const std::function<void()>& work)
{
    // Plain pthreads, because std::thread offers no way to set the stack size.
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
    pthread_t thread;
    // Captures nothing, so it converts to the function pointer pthread_create() takes; the work
    // travels through the void pointer.
    auto entry = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(
        pthread_create(&thread, &attributes, entry, const_cast<std::function<void()>*>(&work)), 0);
    // The thread uses `work` and the caller's variables by reference, so it must end before this
    // function returns.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

TEST(SiteStructure, MillionLevelsParseSearchAndDieWithoutOverflow)
{
    // The first folder becomes the root at level 0, the other 999,999 take levels 1 to 999,999,
    // and the page sits at level 1,000,000. So the deepest level and the count of filled nodes
    // both equal depth. A 256 KB stack leaves about a quarter of a byte per level.
    constexpr int depth = 1000000;
    QString text;
    // Each "<folder>" has 8 characters; the 64 cover the page tag's 41.
    text.reserve(depth * 8 + 64);
    for (int i = 0; i < depth; ++i)
        text += u"<folder>"_qs;
    text += u"<page name=\"Bottom\" current_page=\"true\"/>"_qs;

    int deepest = 0;
    QString found;
    int filled = 0;
    RunOnSmallStack([&] {
        auto site = std::make_unique<CSiteStructure>();
        site->Parse(text);
        VisitDescendants(site->root, [&](CSiteNode&, int level) {
            deepest = std::max(deepest, level);
            return SiteVisit::Continue;
        });
        if (CSiteNode* page = FindCurrentPage(*site))
            found = page->GetAttribute(u"name"_qs);
        FillPageTree(site->root, 0, [&](CSiteNode&, int parent) {
            ++filled;
            return parent + 1;
        });
        site->Parse(text); // the first tree is torn down by the new parse
        // Destroys the tree here, so that teardown runs on the small stack as well.
        site.reset();
    });
    EXPECT_EQ(deepest, depth);
    EXPECT_EQ(found, u"Bottom"_qs);
    EXPECT_EQ(filled, depth);
}

} // namespace
