/*
 * Runs the site searches and walks on one fixed text, which SetUp() parses anew for each test, so
 * no child walk carries over. Results are mostly compared through the name attribute as written,
 * which keeps "Intro" and "intro" apart. The expected lists follow the order of elements in
 * siteText, so an element added or moved there changes them. The last test checks that searches do
 * not disturb the child walks stored in the nodes.
 */
#include "site/SiteSearch.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Folders and pages in text order, names that differ only in case, a page
// below a page, bookmarks at two levels, and an unknown element hiding a page.
const QString siteText = uR"(<?xml version="1.0"?>
<site>
  <folder name="Docs">
    <page name="Intro" url="./intro.html">
      <bookmark name="top"/><bookmark name="End"/><bookmark/>
      <folder name="Nested"><page name="Deep" url="./deep.html" current_page="TRUE">
        <bookmark name="inner"/></page></folder>
    </page>
    <page name="Guide" url="./guide.html" current_page="yes"/>
    <folder name="Sub"><page name="intro" url="./sub/intro.html"/></folder>
  </folder>
  <PAGE name="Home" url="./index.html" current_page="false"><BookMark name="a"/></PAGE>
  <other name="Hidden"><page name="Lost"/></other>
</site>)"_qs;

class SiteSearch : public testing::Test
{
protected:
    void SetUp() override { site.Parse(siteText); }

    // Gives a null node a printable name, so a search that finds nothing fails with a readable
    // message.
    QString NameOf(const CSiteNode* node) const
    {
        return node ? node->GetAttribute(u"name"_qs) : u"(none)"_qs;
    }

    CSiteStructure site;
};

TEST_F(SiteSearch, CurrentPageIsTheFirstTrueInPreOrder)
{
    // Deep has "TRUE", so the value is compared without regard to case. Guide's "yes" and Home's
    // "false" do not count.
    EXPECT_EQ(NameOf(FindCurrentPage(site)), u"Deep"_qs);
    CSiteNode* docs = FindPageByName(site, u"Docs"_qs);
    CSiteNode* guide = FindPageByName(site, u"Guide"_qs);
    EXPECT_EQ(NameOf(FindCurrentPage(site, docs)), u"Deep"_qs);
    EXPECT_EQ(FindCurrentPage(site, guide), nullptr) << "a start node is not itself a match";

    CSiteStructure empty;
    EXPECT_EQ(FindCurrentPage(empty), nullptr);
}

TEST_F(SiteSearch, PageByNameIgnoresCaseAndTakesTheFirst)
{
    CSiteNode* intro = FindPageByName(site, u"INTRO"_qs);
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->GetAttribute(u"url"_qs), u"./intro.html"_qs);
    CSiteNode* sub = FindPageByName(site, u"sub"_qs);
    // Starting below Sub leaves out the earlier Intro, so the same name now finds the other page.
    EXPECT_EQ(FindPageByName(site, u"Intro"_qs, sub)->GetAttribute(u"url"_qs),
              u"./sub/intro.html"_qs);
    EXPECT_EQ(NameOf(FindPageByName(site, u"lost"_qs)), u"Lost"_qs) << "searches see every element";
    EXPECT_EQ(FindPageByName(site, u"nowhere"_qs), nullptr);
    // Intro has a bookmark without a name, yet an empty name does not match it.
    EXPECT_EQ(FindPageByName(site, QString()), nullptr);
}

QStringList Names(const QList<CPageBookmark>& bookmarks)
{
    QStringList names;
    for (const CPageBookmark& bookmark : bookmarks)
        names << bookmark.name;
    return names;
}

TEST_F(SiteSearch, BookmarksAreTheDirectBookmarkChildren)
{
    // The bookmark without a name is listed too, while "inner" belongs to Deep and is not. The
    // extra parentheses keep the macro from splitting the list at its commas.
    EXPECT_EQ(Names(PageBookmarks(*FindPageByName(site, u"Intro"_qs))),
              (QStringList{u"top"_qs, u"End"_qs, QString()}));
    EXPECT_EQ(Names(PageBookmarks(*FindPageByName(site, u"Home"_qs))), QStringList{u"a"_qs});
    EXPECT_TRUE(PageBookmarks(*FindPageByName(site, u"Guide"_qs)).isEmpty());
}

// A link leads to a bookmark by its address where the host gave one (the
// name then only shows the id), else by its name.
TEST_F(SiteSearch, ABookmarksFragmentIsItsAddressOrItsName)
{
    site.Parse(uR"(<site><page name="p" url="./p.html">
      <bookmark name="&#8249;x&#8250;" url="#%3Cx%3E"/><bookmark name="plain"/>
      <bookmark name="hash" url="#"/><bookmark name="other" url="./q.html"/></page></site>)"_qs);
    const QList<CPageBookmark> bookmarks = PageBookmarks(*FindPageByName(site, u"p"_qs));
    ASSERT_EQ(bookmarks.size(), 4);
    // Only the "#" is taken off; the percent signs stay encoded.
    EXPECT_EQ(bookmarks[0].fragment, u"%3Cx%3E"_qs);
    EXPECT_EQ(bookmarks[1].fragment, u"plain"_qs);
    // Nothing follows the "#" in this address, so the name steps in, as it does for an address
    // that does not start with "#".
    EXPECT_EQ(bookmarks[2].fragment, u"hash"_qs);
    EXPECT_EQ(bookmarks[3].fragment, u"other"_qs);
}

TEST_F(SiteSearch, PageTreeHoldsFoldersAndPagesUnderTheirParents)
{
    QStringList rows;
    // What the callback returns for a node comes back as `parent` for the nodes below it: "Docs"
    // returned for the first folder is the parent given with Intro, Guide and Sub.
    FillPageTree(site.root, QString(u"Web Site"_qs), [&](CSiteNode& node, const QString& parent) {
        const QString label = NameOf(&node);
        rows << parent + u" > "_qs + label;
        return label;
    });
    // Bookmarks get no row, and neither does the unknown element nor the page Lost inside it.
    EXPECT_EQ(rows, (QStringList{
                        u"Web Site > Docs"_qs,
                        u"Docs > Intro"_qs,
                        u"Intro > Nested"_qs,
                        u"Nested > Deep"_qs,
                        u"Docs > Guide"_qs,
                        u"Docs > Sub"_qs,
                        u"Sub > intro"_qs,
                        u"Web Site > Home"_qs,
                    }));
}

TEST_F(SiteSearch, VisitGivesDepthAndHonoursSkipAndStop)
{
    QStringList seen;
    CSiteNode* stopped = VisitDescendants(site.root, [&](CSiteNode& node, int depth) {
        seen << QString::number(depth) + node.TagName();
        // Intro's bookmarks and its Nested folder are passed over, so Guide's "2page" directly
        // follows Intro's.
        if (IsPage(node))
            return SiteVisit::SkipChildren;
        return IsElement(node, u"other") ? SiteVisit::Stop : SiteVisit::Continue;
    });
    EXPECT_EQ(seen, (QStringList{u"1folder"_qs, u"2page"_qs, u"2page"_qs, u"2folder"_qs,
                                 u"3page"_qs, u"1PAGE"_qs, u"1other"_qs}));
    // A stopped visit returns the node that stopped it; the page below it is never seen.
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(NameOf(stopped), u"Hidden"_qs);
}

TEST_F(SiteSearch, SearchesLeaveAnOpenChildWalkAlone)
{
    // Leaves two walks open, the root's at Docs and that of Docs at Intro. A search built on
    // GetFirstChild() would move them, and the next children would no longer be Home and Guide.
    CSiteNode* first = CSiteStructure::GetFirstChild(&site.root);
    CSiteNode* inner = CSiteStructure::GetFirstChild(first);
    FindPageByName(site, u"Lost"_qs);
    FindCurrentPage(site);
    FillPageTree(site.root, 0, [](CSiteNode&, int) { return 0; });
    EXPECT_EQ(NameOf(CSiteStructure::GetNextChild(&site.root)), u"Home"_qs);
    EXPECT_EQ(NameOf(CSiteStructure::GetNextChild(first)), u"Guide"_qs);
    EXPECT_EQ(NameOf(inner), u"Intro"_qs);
}

} // namespace
