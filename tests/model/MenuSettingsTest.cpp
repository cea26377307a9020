// The settings value: what a new menu holds, what SetDefaults leaves alone,
// and that copies are independent down to the nested items.
#include "model/MenuSettings.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(MenuSettings, NewMenuHoldsTheFiveGrayItemsAndTheBaseBreakpoint)
{
    const CMenuSettings settings = NewMenuSettings();
    // Text and gray level are spelled out here instead of being read from the model, so a changed
    // default shows up as a failure. The order counts too, because the loop below compares by
    // index.
    const struct
    {
        const char16_t* text;
        COLORREF color;
    } items[] = {{u"Email", 0x00C0C0C0},
                 {u"Facebook", 0x00949494},
                 {u"Instagram", 0x00808080},
                 {u"Twitter", 0x00606060},
                 {u"YouTube", 0x00383838}};
    // This has to stop the test, since the loop below indexes five items and a shorter array would
    // be read past its end.
    ASSERT_EQ(settings.menuItems.GetSize(), 5);
    for (int i = 0; i < 5; ++i) {
        const CMenuItem& item = settings.menuItems[i];
        EXPECT_EQ(item.text, QString::fromUtf16(items[i].text)) << i;
        EXPECT_EQ(item.color, items[i].color) << i;
        EXPECT_TRUE(item.url.isEmpty() && item.target.isEmpty() && item.reservedText.isEmpty() &&
                    item.title.isEmpty() && item.subItems.IsEmpty())
            << i;
    }
    EXPECT_EQ(settings.currentBreakpoint, -1);
    EXPECT_EQ(settings.style.fontSize, -1);
    // The single entry is the current breakpoint mapped to the font size, both as decimal text:
    // breakpoint -1 and size -1 give "-1" -> "-1".
    EXPECT_EQ(settings.breakpointData, (QMap<QString, QString>{{u"-1"_s, u"-1"_s}}));
    EXPECT_EQ(settings.style, CMenuStyle());
    EXPECT_EQ(settings.rect, RECT());
    EXPECT_TRUE(settings.publishFolders.isEmpty());
}

TEST(MenuSettings, SetDefaultsKeepsPlaceFoldersAndBreakpointAndAppendsTheItems)
{
    // Built without NewMenuSettings, so the item list starts empty and the count after SetDefaults
    // shows what the call itself added.
    CMenuSettings settings;
    settings.rect = RECT{1, 2, 3, 4};
    settings.publishFolders = QStringList{u"jpg|images"_s};
    settings.currentBreakpoint = 3;
    settings.id = 9;
    settings.reservedFlag1 = 0;
    settings.style.fontName = u"Courier"_s;
    settings.style.fontSize = 12;
    // This item takes index 0. SetDefaults appends its five behind it instead of clearing the
    // list, which gives 1 + 5 = 6 items and puts "Email" at index 1.
    settings.menuItems.Add(CMenuItem());

    SetDefaults(settings);
    EXPECT_EQ(settings.rect, (RECT{1, 2, 3, 4}));
    EXPECT_EQ(settings.publishFolders, QStringList{u"jpg|images"_s});
    EXPECT_EQ(settings.currentBreakpoint, 3);
    EXPECT_EQ(settings.id, 0);
    EXPECT_EQ(settings.reservedFlag1, 1);
    // Comparing the whole style also covers the font name and size changed above.
    EXPECT_EQ(settings.style, CMenuStyle());
    EXPECT_EQ(settings.menuItems.GetSize(), 6);
    EXPECT_EQ(settings.menuItems[1].text, u"Email"_s);
    // The size recorded is the default one, under the current breakpoint.
    EXPECT_EQ(settings.breakpointData.value(u"3"_s), u"-1"_s);
}

TEST(MenuSettings, CopiesAreIndependentValues)
{
    CMenuSettings original = NewMenuSettings();
    // The nested item must exist before the copy is made; otherwise there would be no second level
    // on which shared storage could show.
    original.menuItems[0].subItems.Add(CMenuItem());
    CMenuSettings copy = original;
    EXPECT_EQ(copy, original);

    copy.menuItems[0].subItems[0].text = u"changed"_s;
    copy.style.triggerText = u"x"_s;
    copy.breakpointData.insert(u"2"_s, u"14"_s);
    EXPECT_NE(copy, original);
    EXPECT_TRUE(original.menuItems[0].subItems[0].text.isEmpty());
    EXPECT_EQ(original.style.triggerText, u"="_s);
    // Still only the "-1" entry of a new menu: the insert into the copy's map did not reach this
    // one.
    EXPECT_EQ(original.breakpointData.size(), 1);

    CMenuStyle style = original.style;
    style.shape = 1;
    EXPECT_EQ(original.style.shape, 0);
}

} // namespace
