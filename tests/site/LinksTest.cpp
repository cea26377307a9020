/*
 * Checks how the links of a menu tree are numbered, found, changed and turned into page addresses.
 * Items are numbered from 0 in pre-order, a parent before its sub-items, and GetURL, SetURL and
 * GetMenuItem share that numbering. CLinkCursor keeps its place between calls, so its answers are
 * compared with a new GetMenuItem walk from the start, also after the tree has changed under it.
 * The last two tables cover the folder chosen for a file type and the rewriting of file links,
 * which uses that folder.
 */
#include "site/Links.h"
#include "model/MenuItemArchive.h"
#include "model/MenuSettings.h"
#include "platform/Archive.h"
#include "site/LinkCursor.h"

#include <QBuffer>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <utility>

namespace {

// An item made without a url has an empty link, which still takes a number.
CMenuItem Item(const QString& text, const QString& url = QString())
{
    CMenuItem item;
    item.text = text;
    item.url = url;
    return item;
}

// A (A1, A2 (A2a)), B: every item links to its own caption so a wrong
// number shows up as the wrong name.
class LinkNumbering : public testing::Test
{
protected:
    // The tree is built from the inside out because Add stores a copy: A2a must be in A2 before A2
    // goes into A, and A must be complete before it goes into the menu.
    void SetUp() override
    {
        menu.menuItems.RemoveAll();
        CMenuItem a = Item(u"A"_qs, u"A"_qs);
        a.subItems.Add(Item(u"A1"_qs, u"A1"_qs));
        CMenuItem a2 = Item(u"A2"_qs, u"A2"_qs);
        a2.subItems.Add(Item(u"A2a"_qs, u"A2a"_qs));
        a.subItems.Add(a2);
        menu.menuItems.Add(a);
        menu.menuItems.Add(Item(u"B"_qs, u"B"_qs));
    }

    // Reads through GetURLCount and GetURL alone, so one comparison covers both the count and the
    // order.
    QStringList AllLinks()
    {
        QStringList links;
        for (int i = 0; i < GetURLCount(menu); ++i)
            links << GetURL(menu, i);
        return links;
    }

    CMenuSettings menu = NewMenuSettings();
};

TEST_F(LinkNumbering, CountsAndNumbersItemsInPreOrder)
{
    EXPECT_EQ(GetURLCount(menu), 5);
    // Counts what lies below an item and not the item itself: A1, A2 and A2a make 3.
    EXPECT_EQ(GetURLCountMenu(menu.menuItems[0]), 3);
    EXPECT_EQ(AllLinks(), (QStringList{u"A"_qs, u"A1"_qs, u"A2"_qs, u"A2a"_qs, u"B"_qs}));
}

TEST_F(LinkNumbering, IndexesOutsideTheRangeFindNothing)
{
    // The five items have the numbers 0 to 4, so 5 is the first index past the end.
    for (int index : {-1, -100, 5, 6, 1000}) {
        EXPECT_EQ(GetURL(menu, index), QString()) << index;
        // The counter is passed by reference and holds the last number used. At -1 the first item
        // becomes 0, and it must be set anew for each search.
        int counter = -1;
        EXPECT_EQ(GetMenuItem(menu, index, counter, nullptr), nullptr) << index;
    }
}

TEST_F(LinkNumbering, SetURLChangesOnlyTheNumberedItem)
{
    SetURL(menu, 3, u"http://a2a.example/"_qs);
    EXPECT_EQ(AllLinks(),
              (QStringList{u"A"_qs, u"A1"_qs, u"A2"_qs, u"http://a2a.example/"_qs, u"B"_qs}));
    // Looks at the tree directly, since a numbering fault shared by SetURL and GetURL would cancel
    // out in the list above.
    EXPECT_EQ(menu.menuItems[0].subItems[1].subItems[0].url, u"http://a2a.example/"_qs);

    const QStringList before = AllLinks();
    // An index equal to the count must not append an item, and a negative one must not reach the
    // first.
    SetURL(menu, 5, u"x"_qs);
    SetURL(menu, -1, u"x"_qs);
    EXPECT_EQ(AllLinks(), before);
}

TEST_F(LinkNumbering, GetMenuItemContinuesTheCounterInsideASubtree)
{
    // Starting below A with A's own number used: A1 is 1, A2 is 2, A2a is 3.
    int counter = 0;
    // With a start item, the search covers what lies below it and counts on from the given number.
    // The start item itself is not counted again.
    CMenuItem* found = GetMenuItem(menu, 3, counter, &menu.menuItems[0]);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->text, u"A2a"_qs);
}

TEST(Links, EmptyMenuHasNoLinks)
{
    CMenuSettings menu = NewMenuSettings();
    menu.menuItems.RemoveAll();
    EXPECT_EQ(GetURLCount(menu), 0);
    EXPECT_EQ(GetURL(menu, 0), QString());
    SetURL(menu, 0, u"x"_qs); // must not crash or add an item
    EXPECT_EQ(menu.menuItems.GetSize(), 0);
}

TEST(Links, EmptyLinksAreStillNumbered)
{
    CMenuSettings menu = NewMenuSettings(); // five default items, all without a link
    // Items are counted, not links: five items without a link still give 5.
    EXPECT_EQ(GetURLCount(menu), 5);
    SetURL(menu, 4, u"http://yt.example/"_qs);
    EXPECT_EQ(menu.menuItems[4].url, u"http://yt.example/"_qs);
}

// An irregular tree of `count` items, each linking to its own number.
CMenuItemArray Tree(int count, unsigned seed)
{
    // The standard fixes the sequence of this generator, so a given seed gives the same tree on
    // each run.
    std::mt19937 random(seed);
    CMenuItemArray top;
    for (int i = 0; i < count; ++i) {
        // Any list of the tree so far may take the next item.
        std::vector<CMenuItemArray*> lists{&top};
        // The loop goes by index because push_back may move the vector's storage. The lists are
        // gathered anew for each item, since adding to an array may move its items and leave old
        // pointers to their sub-item lists dangling.
        for (std::size_t at = 0; at < lists.size(); ++at) {
            for (CMenuItem& item : *lists[at])
                lists.push_back(&item.subItems);
        }
        lists[random() % lists.size()]->Add(
            Item(QString::number(i), u"link "_qs + QString::number(i)));
    }
    return top;
}

// What the cursor must find: the item GetMenuItem finds, walking from the start.
QString ReferenceLink(CMenuSettings& menu, int index)
{
    int counter = -1;
    const CMenuItem* item = GetMenuItem(menu, index, counter, nullptr);
    // An index without an item gives an empty string, the same as an item with an empty link.
    return item ? item->url : QString();
}

// The link numbered `index` as the cursor finds it.
QString CursorLink(CLinkCursor& cursor, CMenuSettings& menu, int index)
{
    const CMenuItem* item = cursor.Find(menu.menuItems, index);
    return item ? item->url : QString();
}

// The label and the index go into the failure message, since many orders and tree changes share
// this helper.
void ExpectLinksAgree(CLinkCursor& cursor, CMenuSettings& menu, const std::vector<int>& order,
                      const char* when)
{
    for (int index : order) {
        EXPECT_EQ(CursorLink(cursor, menu, index), ReferenceLink(menu, index))
            << when << ", link " << index;
    }
}

// Changes a link through the cursor, as the host's SetURL does.
void SetCursorLink(CLinkCursor& cursor, CMenuSettings& menu, int index, const QString& url)
{
    // Find gives null for an index without an item, and then nothing changes.
    if (CMenuItem* item = cursor.Find(menu.menuItems, index))
        item->url = url;
}

// The upper end is left out: Ascending(0, 21) ends with 20.
std::vector<int> Ascending(int from, int to)
{
    std::vector<int> order;
    for (int i = from; i < to; ++i)
        order.push_back(i);
    return order;
}

TEST(LinkCursor, ReadingLinksInAnyOrderGivesWhatTheWalkFromTheStartGives)
{
    CMenuSettings menu = NewMenuSettings();
    CLinkCursor cursor;
    menu.menuItems = Tree(60, 1);
    ASSERT_EQ(GetURLCount(menu), 60);
    // Runs from -2 to 62, so it enters the numbers 0 to 59 from below and leaves them at the top.
    std::vector<int> order = Ascending(-2, 63);
    ExpectLinksAgree(cursor, menu, order, "ascending");
    // Going down makes each wanted link lie before the one just found, where walking on from the
    // kept place can't reach it.
    std::reverse(order.begin(), order.end());
    ExpectLinksAgree(cursor, menu, order, "descending");
    std::mt19937 random(2);
    std::vector<int> jumps;
    // The jumps range from -3 to 66, so some fall outside the tree and the next one must still be
    // answered correctly.
    for (int i = 0; i < 300; ++i)
        jumps.push_back(int(random() % 70) - 3);
    ExpectLinksAgree(cursor, menu, jumps, "jumping");

    // The host's way of holding links back: blank some, read, give back.
    QStringList links;
    for (int i = 0; i < 60; ++i)
        links << ReferenceLink(menu, i);
    for (int i = 0; i < 60; i += 3)
        SetCursorLink(cursor, menu, i, QString());
    // Changing a link's text leaves the shape of the tree alone, so the numbers must stay as they
    // were.
    ExpectLinksAgree(cursor, menu, Ascending(0, 60), "after blanking");
    for (int i = 0; i < 60; i += 3)
        SetCursorLink(cursor, menu, i, links[i]);
    // Read by the walk rather than the cursor, to show that each link went back to its own item.
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(ReferenceLink(menu, i), links[i]);
}

struct ShapeChange
{
    const char* name;
    std::function<void(CMenuItemArray&)> change;
};

// Has no members of its own; it gives the parameterized tests a suite name.
class LinkCursorAfterAChange : public testing::TestWithParam<ShapeChange>
{
};

// Ten top-level items with 0, 2, 4, 6, 0, 2, … sub-items: 38 links; link 20
// is the seventh top-level item.
CMenuItemArray Ladder()
{
    CMenuItemArray top;
    // Numbers are handed out in pre-order, so here a link's text is its number. Item 3 takes 9 and
    // its six sub-items 10 to 15, item 4 takes 16, item 5 takes 17 to 19 and item 6 takes 20.
    int number = 0;
    for (int i = 0; i < 10; ++i) {
        CMenuItem item = Item(QString::number(i), u"link "_qs + QString::number(number++));
        // Evaluated from left to right as (i % 4) * 2, so i = 7 gives 6 sub-items.
        for (int j = 0; j < i % 4 * 2; ++j)
            item.subItems.Add(Item(QString::number(j), u"link "_qs + QString::number(number++)));
        top.Add(item);
    }
    return top;
}

TEST_P(LinkCursorAfterAChange, StartsOverInsteadOfAnsweringFromAStalePlace)
{
    CMenuSettings menu = NewMenuSettings();
    CLinkCursor cursor;
    menu.menuItems = Ladder();
    // Leave the cursor at link 20, then change the tree before it.
    ExpectLinksAgree(cursor, menu, Ascending(0, 21), "before the change");
    GetParam().change(menu.menuItems);
    // Goes on from link 21 first, because a cursor that trusted its old place would step from
    // there. Starting at 0 might send it back to the start and hide the error.
    ExpectLinksAgree(cursor, menu, Ascending(21, 60), "after the change");
    ExpectLinksAgree(cursor, menu, Ascending(0, 60), "after the change, from the start");
    const int count = GetURLCount(menu);
    // A change may leave no items, and then count - 1 would be -1.
    if (count > 0) {
        SetCursorLink(cursor, menu, count - 1, u"last"_qs);
        EXPECT_EQ(ReferenceLink(menu, count - 1), u"last"_qs);
    }
}

// Takes its own copy, so a temporary tree can be passed in and is a named object when it reaches
// SerializeMenuItems.
QByteArray Stored(CMenuItemArray items)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(&buffer, CArchive::store);
    SerializeMenuItems(ar, items);
    // The archive is closed before the bytes are taken, as it may hold back output until then.
    ar.Close();
    return buffer.data();
}

// The first four changes leave ten top-level items, so comparing the length of the top list would
// not reveal them. Adding a sub-item to item 0 moves the old link 20 to 21, and emptying item 3
// moves it to 14. The others replace, empty or reload the whole list while the array object stays
// the same one.
const ShapeChange shapeChanges[] = {
    {"SubItemAddedBefore",
     [](CMenuItemArray& items) { items[0].subItems.Add(Item(u"new"_qs, u"new"_qs)); }},
    {"SubItemsRemovedBefore", [](CMenuItemArray& items) { items[3].subItems.SetSize(0); }},
    {"ItemsSwapped", [](CMenuItemArray& items) { std::swap(items[0], items[7]); }},
    {"ItemReplacedByAnother", [](CMenuItemArray& items) { items[0] = items[3]; }},
    {"TreeReplaced", [](CMenuItemArray& items) { items = Tree(30, 4); }},
    {"TreeMovedIn", [](CMenuItemArray& items) { items = std::move(Tree(50, 5)); }},
    {"TreeMovedOut", [](CMenuItemArray& items) { CMenuItemArray taken(std::move(items)); }},
    {"TreeLoaded",
     [](CMenuItemArray& items) {
         // The buffer works on this array without copying it, so the array is declared first and
         // outlives both the buffer and the archive.
         QByteArray bytes = Stored(Tree(45, 6));
         QBuffer buffer(&bytes);
         buffer.open(QIODevice::ReadOnly);
         CArchive ar(&buffer, CArchive::load);
         SerializeMenuItems(ar, items);
     }},
};

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LinkCursorAfterAChange, testing::ValuesIn(shapeChanges),
                         [](const auto& row) { return std::string(row.param.name); });

struct FolderCase
{
    const char* name;
    QStringList folders;
    QString path;
    QString expected;
};

class PublishSubFolder : public testing::TestWithParam<FolderCase>
{
};

TEST_P(PublishSubFolder, FindsTheFolderForTheFileType)
{
    CMenuSettings menu = NewMenuSettings();
    QStringList folders = GetParam().folders;
    menu.publishFolders = folders;
    EXPECT_EQ(GetPublishSubFolder(menu, GetParam().path), GetParam().expected);
}

// An entry reads type|folder. Types match whatever their case, the folder comes back in lower
// case, and a later match replaces an earlier one even when it has no bar and so no folder. The
// type is what follows the last dot of the file name: archive.tar.gz is a gz, README in site.d has
// no type, and a trailing dot gives the empty type, which an entry may name.
INSTANTIATE_TEST_SUITE_P(
    Cases, PublishSubFolder,
    testing::Values(
        FolderCase{
            "upper_case_extension", {u"jpg|images"_qs}, u"C:\\a\\photo.JPG"_qs, u"images"_qs},
        FolderCase{"upper_case_entry_comes_back_lower",
                   {u"JPG|Images"_qs},
                   u"C:\\a\\photo.jpg"_qs,
                   u"images"_qs},
        FolderCase{"last_match_wins",
                   {u"jpg|images"_qs, u"png|png"_qs, u"jpg|pics"_qs},
                   u"C:\\a\\photo.jpg"_qs,
                   u"pics"_qs},
        FolderCase{"later_entry_without_bar_clears",
                   {u"jpg|images"_qs, u"jpg"_qs},
                   u"C:\\a\\photo.jpg"_qs,
                   QString()},
        FolderCase{"entry_without_bar", {u"jpg"_qs}, u"C:\\a\\photo.jpg"_qs, QString()},
        FolderCase{"only_the_second_field",
                   {u"jpg|images|thumbs"_qs},
                   u"C:\\a\\photo.jpg"_qs,
                   u"images"_qs},
        FolderCase{"two_dots_use_the_last",
                   {u"tar|archives"_qs, u"gz|zipped"_qs},
                   u"C:\\a\\archive.tar.gz"_qs,
                   u"zipped"_qs},
        FolderCase{
            "no_entry_for_the_type", {u"jpg|images"_qs}, u"C:\\docs\\report.pdf"_qs, QString()},
        FolderCase{"no_extension", {u"jpg|images"_qs}, u"C:\\docs\\README"_qs, QString()},
        FolderCase{"dot_in_a_folder_only", {u"d|dirs"_qs}, u"C:\\site.d\\README"_qs, QString()},
        FolderCase{
            "dot_in_a_forward_slash_folder", {u"d|dirs"_qs}, u"C:/site.d/README"_qs, QString()},
        FolderCase{"trailing_dot_is_the_empty_type", {u"|root"_qs}, u"C:\\a\\name."_qs, u"root"_qs},
        FolderCase{
            "drive_is_not_the_file_name", {u"jpg|images"_qs}, u"C:photo.jpg"_qs, u"images"_qs},
        FolderCase{
            "whole_file_link", {u"pdf|docs"_qs}, u"file://C:\\docs\\report.pdf"_qs, u"docs"_qs},
        FolderCase{"no_folders_given", {}, u"C:\\a\\photo.jpg"_qs, QString()}),
    [](const testing::TestParamInfo<FolderCase>& row) { return std::string(row.param.name); });

struct RealUrlCase
{
    const char* name;
    QString url;
    QString expected;
};

class RealURL : public testing::TestWithParam<RealUrlCase>
{
};

TEST_P(RealURL, ResolvesFileLinksRelativeToThePage)
{
    CMenuSettings menu = NewMenuSettings();
    // Pictures have a folder and other types have none, so the table shows both ./images/ and
    // plain ./ results.
    QStringList folders{u"jpg|images"_qs};
    menu.publishFolders = folders;
    EXPECT_EQ(GetRealURL(menu, GetParam().url), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RealURL,
    testing::Values(
        RealUrlCase{"file_into_its_folder", u"file://C:\\Site\\pics\\photo.jpg"_qs,
                    u"./images/photo.jpg"_qs},
        RealUrlCase{"file_next_to_the_page", u"file://C:\\Docs\\report.pdf"_qs, u"./report.pdf"_qs},
        RealUrlCase{"forward_slashes_unchanged", u"file:///C:/Docs/report.pdf"_qs,
                    u"file:///C:/Docs/report.pdf"_qs},
        RealUrlCase{"page_address_unchanged", u"http://example.com/a\\b.html"_qs,
                    u"http://example.com/a\\b.html"_qs},
        RealUrlCase{"backslash_only_before_the_scheme", u"a\\b file://c.pdf"_qs,
                    u"a\\b file://c.pdf"_qs},
        RealUrlCase{"text_before_the_scheme_kept", u"see file://C:\\a\\b.pdf"_qs,
                    u"see ./b.pdf"_qs},
        RealUrlCase{"scheme_is_case_sensitive", u"FILE://C:\\a\\b.pdf"_qs,
                    u"FILE://C:\\a\\b.pdf"_qs},
        RealUrlCase{"folder_part_runs_to_the_last_backslash",
                    u"file://C:\\a\\x.jpg#file://C:\\a\\x.jpg"_qs, u"./images/x.jpg"_qs},
        RealUrlCase{"empty_link", QString(), QString()}),
    [](const testing::TestParamInfo<RealUrlCase>& row) { return std::string(row.param.name); });

} // namespace
