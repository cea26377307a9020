// Menu items: value semantics, their archive encoding, and loading of
// truncated, oversized or over-nested item trees.
#include "tests/model/SettingsBytes.h"
#include "tests/support/AllocationMeter.h"

#include <gtest/gtest.h>

namespace {

CMenuItem Item(const char16_t* text, COLORREF color)
{
    CMenuItem item;
    item.text = QString::fromUtf16(text);
    item.color = color;
    return item;
}

// One item per level, `levels` deep, in the smallest encoding (8-bit empty
// strings): the array count, then per level five empty strings, the color
// and a count of 1 (0 for the last).
QByteArray NestedItems(int levels)
{
    QByteArray bytes = Hex("0100");
    const QByteArray level = Hex("0000000000 ff000000 0100");
    bytes.reserve(bytes.size() + qsizetype(levels) * level.size());
    for (int i = 0; i < levels; ++i)
        bytes += level;
    bytes[bytes.size() - 2] = 0;
    return bytes;
}

int Depth(const CMenuItemArray& items)
{
    int depth = 0;
    for (const CMenuItemArray* level = &items; level->GetSize() > 0; level = &(*level)[0].subItems)
        ++depth;
    return depth;
}

TEST(MenuItem, EncodesItsFieldsThenItsSubItems)
{
    CMenuItem a = Item(u"A", 0x00C0C0C0);
    EXPECT_EQ(StoreObject(a).toHex(' '),
              Hex("fffeff014100 fffeff00 fffeff00 fffeff00 fffeff00 c0c0c000 0000").toHex(' '));

    CMenuItem plain;
    EXPECT_EQ(StoreObject(plain).toHex(' '),
              Hex("fffeff00 fffeff00 fffeff00 fffeff00 fffeff00 ff000000 0000").toHex(' '));

    // Pre-order: item, count 2, first sub-item (count 0), second sub-item,
    // count 1, its sub-item (count 0).
    CMenuItem tree = Item(u"T", 1);
    tree.subItems.Add(Item(u"a", 2));
    tree.subItems.Add(Item(u"b", 3));
    tree.subItems[1].subItems.Add(Item(u"c", 4));
    const char* empties = "fffeff00 fffeff00 fffeff00 fffeff00 ";
    QByteArray expected;
    for (auto [letter, color, count] : {std::tuple{"54", "01", "0200"},
                                        {"61", "02", "0000"},
                                        {"62", "03", "0100"},
                                        {"63", "04", "0000"}})
        expected += Hex("fffeff01") + Hex(letter) + Hex("00") + Hex(empties) + Hex(color) +
                    Hex("000000") + Hex(count);
    EXPECT_EQ(StoreObject(tree).toHex(' '), expected.toHex(' '));
}

TEST(MenuItem, ThreeLevelTreeSurvivesStoreAndLoad)
{
    CMenuItemArray menu;
    for (int i = 0; i < 3; ++i) {
        CMenuItem top = Item(u"top", COLORREF(0x00102030 + i));
        top.text += QString::number(i);
        top.url = QStringLiteral("file://C:\\pics\\%1.jpg").arg(i);
        top.target = QStringLiteral("_blank");
        top.reservedText = QStringLiteral("kept");
        top.title = top.text;
        for (int j = 0; j < i + 1; ++j) {
            CMenuItem sub = Item(u"sub \u00e9\u20ac", COLORREF(j));
            sub.subItems.Add(Item(u"leaf", 0x00FFFFFF));
            top.subItems.Add(sub);
        }
        menu.Add(top);
    }
    const QByteArray bytes = StoreObject(menu);
    CMenuItemArray loaded;
    loaded.Add(Item(u"replaced", 0));
    EXPECT_EQ(LoadObject(loaded, bytes), 0);
    EXPECT_TRUE(loaded == menu);
    EXPECT_EQ(loaded[2].subItems.GetSize(), 3);
    EXPECT_EQ(loaded[2].subItems[1].subItems[0].text, u"leaf");
    EXPECT_EQ(StoreObject(loaded), bytes);
}

TEST(MenuItem, CopiesAreDeep)
{
    CMenuItem source = Item(u"parent", 5);
    source.subItems.Add(Item(u"child", 6));
    source.subItems[0].subItems.Add(Item(u"grandchild", 7));

    CMenuItem copy = source;
    copy.subItems[0].subItems[0].text = QStringLiteral("changed");
    EXPECT_EQ(source.subItems[0].subItems[0].text, u"grandchild");

    CMenuItem target;
    for (int i = 0; i < 3; ++i)
        target.subItems.Add(Item(u"old", 9));
    target = source;
    ASSERT_EQ(target.subItems.GetSize(), 1);
    EXPECT_TRUE(target.subItems[0] == source.subItems[0]);

    CMenuItem& self = target;
    target = self;
    EXPECT_TRUE(target == source);
}

// What the link cursor relies on: reading leaves an array's revision, and
// anything that may change the tree through the array moves it.
TEST(MenuItemArray, RevisionMovesWithEveryWayToChangeTheTree)
{
    CMenuItemArray items;
    items.Add(Item(u"a", 1));
    items[0].subItems.Add(Item(u"b", 2));
    const CMenuItemArray& reading = items;
    std::uint64_t last = items.Revision();
    const auto moved = [&] {
        const bool changed = items.Revision() != last;
        last = items.Revision();
        return changed;
    };
    EXPECT_EQ(reading[0].subItems[0].text, u"b");
    for (const CMenuItem& item : reading)
        EXPECT_EQ(item.color, 1u);
    EXPECT_FALSE(moved());

    items[0].subItems.RemoveAll();
    EXPECT_TRUE(moved());
    items.Add(Item(u"c", 3));
    EXPECT_TRUE(moved());
    for (CMenuItem& item : items)
        item.subItems.SetSize(1);
    EXPECT_TRUE(moved());
    CMenuItemArray other = items;
    other.SetSize(0);
    EXPECT_FALSE(moved());
    items = other;
    EXPECT_TRUE(moved());
    items = CMenuItemArray();
    EXPECT_TRUE(moved());
}

TEST(MenuItemArray, SetSizeAddsDefaultItemsAndDropsTheRest)
{
    CMenuItemArray items;
    items.Add(Item(u"kept", 1));
    items.SetSize(3);
    ASSERT_EQ(items.GetSize(), 3);
    EXPECT_EQ(items[0].text, u"kept");
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(items[i].color, 0x000000FFu);
        EXPECT_TRUE(items[i].text.isEmpty() && items[i].url.isEmpty() &&
                    items[i].target.isEmpty() && items[i].reservedText.isEmpty() &&
                    items[i].title.isEmpty());
        EXPECT_TRUE(items[i].subItems.IsEmpty());
    }
    items.SetSize(0);
    EXPECT_TRUE(items.IsEmpty());
}

// Cut inside the second of three items, after its caption: the array
// already has the count, the items read their values, the rest their
// initial values.
TEST(MenuItemArray, TruncatedLoadKeepsTheCountAndTheItemsRead)
{
    CMenuItemArray menu;
    menu.Add(Item(u"one", 1));
    menu.Add(Item(u"two", 2));
    menu.Add(Item(u"three", 3));
    const QByteArray bytes = StoreObject(menu);
    const QByteArray firstItem = StoreObject(menu[0]);

    CMenuItemArray loaded;
    EXPECT_THROW(LoadObject(loaded, bytes.left(2 + firstItem.size() + 10 + 2)), CArchiveException);
    ASSERT_EQ(loaded.GetSize(), 3);
    EXPECT_TRUE(loaded[0] == menu[0]);
    EXPECT_EQ(loaded[1].text, u"two");
    EXPECT_EQ(loaded[1].color, 0x000000FFu);
    EXPECT_TRUE(loaded[2] == CMenuItem());
}

TEST(MenuItemArray, RefusesACountTheDataCannotHold)
{
    // 4,000,000,000 items announced, six bytes present.
    CMenuItemArray loaded;
    loaded.Add(Item(u"before", 1));
    try {
        LoadObject(loaded, Hex("ffff 00286bee 000000000000"));
        FAIL() << "accepted";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.GetCause(), CArchiveException::endOfFile);
    }
    EXPECT_LE(loaded.GetSize(), 1);
}

// Every level announces as many items as the padding at the end could hold
// on its own; the first item of each opens the next level. Each count alone
// fits the bytes left, so only counting the bytes the siblings still need
// keeps the levels from reserving the padding again and again.
TEST(MenuItemArray, NestedCountsCannotClaimTheSameBytesTwice)
{
    constexpr int levels = 100;
    constexpr int padding = 30000;
    // Zero bytes read as empty items, eleven bytes each.
    const int count = padding / 11;
    const QByteArray level =
        QByteArray(1, char(count & 0xFF)) + char(count >> 8) + Hex("0000000000 ff000000");
    QByteArray bytes;
    for (int i = 0; i < levels; ++i)
        bytes += level;
    bytes += Hex("0000") + QByteArray(padding, '\0');

    CMenuItemArray loaded;
    const CAllocationMeter meter;
    try {
        LoadObject(loaded, bytes);
        FAIL() << "accepted";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.GetCause(), CArchiveException::endOfFile);
    }
    // Without the siblings' share: a hundred arrays of 2,727 items, some 40 MB.
    EXPECT_LT(meter.PeakBytes(), std::size_t(64 * bytes.size() + 1024 * 1024));

    // What a file really holds loads as before: the same shape with counts
    // that the data backs.
    QByteArray fitting;
    for (int i = 0; i < levels; ++i)
        fitting += Hex("0100 0000000000 ff000000");
    fitting += Hex("0200") + QByteArray(2 * 11, '\0');
    CMenuItemArray tree;
    EXPECT_EQ(LoadObject(tree, fitting), 0);
    EXPECT_EQ(Depth(tree), levels + 1);
}

TEST(MenuItemArray, NestingIsBoundedOnLoadAndStore)
{
    CMenuItemArray deepest;
    EXPECT_EQ(LoadObject(deepest, NestedItems(CArchive::maxNestingDepth)), 0);
    EXPECT_EQ(Depth(deepest), CArchive::maxNestingDepth);
    CMenuItemArray reloaded;
    EXPECT_EQ(LoadObject(reloaded, StoreObject(deepest)), 0);
    EXPECT_TRUE(reloaded == deepest);

    // One level more, and a million levels more: refused, not a stack overflow.
    for (int levels : {CArchive::maxNestingDepth + 1, 1000000}) {
        CMenuItemArray loaded;
        try {
            LoadObject(loaded, NestedItems(levels));
            FAIL() << levels << " levels accepted";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.GetCause(), CArchiveException::tooDeep) << levels;
        }
        // The levels read before stay, within the limit (plus the counted
        // but unread item below them).
        EXPECT_LE(Depth(loaded), CArchive::maxNestingDepth + 1);
    }

    // A tree built deeper in memory cannot be written either.
    CMenuItemArray tooDeep = deepest;
    CMenuItemArray* level = &tooDeep;
    while (level->GetSize() > 0)
        level = &(*level)[0].subItems;
    level->Add(CMenuItem());
    try {
        StoreObject(tooDeep);
        FAIL() << "stored";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.GetCause(), CArchiveException::tooDeep);
    }
}

} // namespace
