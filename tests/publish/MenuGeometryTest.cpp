// Where the open menu falls on a phone's screen, from the texts the real
// module code generates; the browser tests show the page doing the same.
#include "publish/MenuGeometry.h"
#include "module/MenuExtension.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Fills in the placeholders of the generated texts, so that they can be measured like a finished
// page. Left and top are the 192 of the rectangle in Place; the two have to be changed together.
QString WithId(QString text)
{
    return text.replace(u"$ID$"_qs, u"menu1"_qs)
        .replace(u"$LEFT$"_qs, u"192"_qs)
        .replace(u"$TOP$"_qs, u"192"_qs);
}

// A 64 × 64 object, as the host places a menu without a page of its own.
void Place(CMenuExtension& o)
{
    const RECT rect{192, 192, 256, 256};
    o.Move(&rect);
}

// Replaces the default items with `count` numbered ones. A text in `long4` becomes the caption of
// the fourth item, and is unused when there are fewer than four. The style is left alone, so
// callers can set an alignment afterwards.
void Items(CMenuExtension& o, int count, const QString& long4 = QString())
{
    Place(o);
    o.Settings().menuItems.RemoveAll();
    for (int i = 0; i < count; ++i) {
        CMenuItem item;
        // Index 3 is the item that the results and warnings call item 4, as they count from 1.
        item.text = i == 3 && !long4.isEmpty() ? long4 : u"Item %1"_qs.arg(i + 1);
        o.Settings().menuItems.Add(item);
    }
}

TEST(MenuGeometry, FindsItemsOffAPhonesScreenAndCaptionsTooLongForTheirRing)
{
    const QString longCaption = u"A caption far longer than the ring it stands on"_qs;
    struct Case
    {
        const char* name;
        std::function<void(CMenuExtension&)> change;
        int offScreen; // how many items
        // In the rows below this is false exactly where some items are off the screen.
        bool scaleKeepsTargets;
        QList<int> longCaptions;
    } cases[] = {
        {"defaults_fit", [](CMenuExtension&) {}, 0, true, {}},
        {"forty_items_become_a_list", [](CMenuExtension& o) { Items(o, 40); }, 22, false, {}},
        {"left_alignment_cuts_more",
         [&](CMenuExtension& o) {
             Items(o, 40);
             // The same forty items as in the row before; the alignment alone raises the count
             // from 22 to 37.
             o.Settings().style.alignment = 0;
         },
         37,
         false,
         {}},
        {"placed_on_the_page_wider_than_the_screen",
         [](CMenuExtension& o) {
             Items(o, 40);
             o.Settings().style.alignment = 3;
         },
         27,
         false,
         {}},
        {"a_long_caption_on_a_small_ring",
         [&](CMenuExtension& o) { Items(o, 12, longCaption); },
         0,
         true,
         {4}},
        {"no_items", [](CMenuExtension& o) { o.Settings().menuItems.RemoveAll(); }, 0, true, {}},
    };
    for (const Case& c : cases) {
        CMenuExtension object;
        // Done before the row's change, so that rows which do not call Items, such as the
        // defaults, also have the 64 by 64 rectangle.
        Place(object);
        c.change(object);
        const CMenuGeometry geometry =
            MeasureMenu(WithId(object.GetCSS()), WithId(object.GetHtml(u"")), 360, 640);
        // Compares how many items are off the screen, not which ones; for long captions the item
        // numbers themselves are compared.
        EXPECT_EQ(geometry.offScreen.size(), c.offScreen) << c.name;
        EXPECT_EQ(geometry.scaleKeepsTargets, c.scaleKeepsTargets) << c.name;
        QList<int> longOnes;
        for (const auto& caption : geometry.longCaptions)
            longOnes << caption.item;
        EXPECT_EQ(longOnes, c.longCaptions) << c.name;
    }
    // A wider screen holds what a phone does not.
    CMenuExtension twenty;
    // Twenty items are too many for 360 by 640 and fit in 1280 by 800. With the same menu on both
    // sides, the difference can come from the screen size alone.
    Items(twenty, 20);
    EXPECT_FALSE(MeasureMenu(WithId(twenty.GetCSS()), WithId(twenty.GetHtml(u"")), 360, 640)
                     .offScreen.isEmpty());
    EXPECT_TRUE(MeasureMenu(WithId(twenty.GetCSS()), WithId(twenty.GetHtml(u"")), 1280, 800)
                    .offScreen.isEmpty());
    // Text that holds no menu gives no findings; it is not an error.
    EXPECT_TRUE(MeasureMenu(u"not a stylesheet"_qs, QString(), 360, 640).offScreen.isEmpty());
}

TEST(MenuGeometry, OneLinePerMenuSaysWhatThePageDoesAboutIt)
{
    CMenuExtension object;
    // Gives the menu two possible complaints: too many items for the screen, and a fourth caption
    // even longer than the one that earns the twelve-item menu its warning. A single line is
    // expected all the same.
    Items(object, 40,
          u"A caption far longer than the ring it stands on and then some more words"_qs);
    const QString css = WithId(object.GetCSS());
    const QString html = WithId(object.GetHtml(u""));
    const QStringList enhanced = MenuGeometryWarnings(css, html, u"menu1"_qs, true);
    ASSERT_EQ(enhanced.size(), 1);
    EXPECT_TRUE(enhanced[0].startsWith(
        u"warning: menu1: 22 of the items would leave a 360x640 screen (item 1, 2, "_qs))
        << enhanced[0].toStdString();
    EXPECT_TRUE(enhanced[0].contains(u"the page shows the items there as a list that scrolls"_qs));
    // The texts are the same as above and the last argument alone differs, so the finding stays
    // and the advice changes: the page no longer helps itself, and the warning says how to publish
    // one that does.
    const QStringList plain = MenuGeometryWarnings(css, html, u"menu1"_qs, false);
    ASSERT_EQ(plain.size(), 1);
    EXPECT_TRUE(plain[0].contains(u"publish without --plain to fit the menu to the screen"_qs));

    CMenuExtension twelve;
    // Twelve items fit the screen, which leaves the long caption as the one thing to report.
    Items(twelve, 12, u"A caption far longer than the ring it stands on"_qs);
    const QStringList caption =
        MenuGeometryWarnings(WithId(twelve.GetCSS()), WithId(twelve.GetHtml(u"")), u"nav"_qs, true);
    // The name in the message is the one passed in, "nav", although the id filled into the texts
    // is menu1.
    ASSERT_EQ(caption.size(), 1);
    // Stops right before the measured width, so the test does not depend on an estimate; the end
    // of the sentence is checked on its own.
    EXPECT_TRUE(
        caption[0].startsWith(u"warning: nav: captions longer than their ring: item 4 "
                              "\"A caption far longer than the ring it stands on\" (about "_qs))
        << caption[0].toStdString();
    EXPECT_TRUE(caption[0].endsWith(u"the page shortens them visibly"_qs));

    CMenuExtension defaults;
    Place(defaults);
    // A menu with nothing wrong gives an empty list, not a line saying so.
    EXPECT_TRUE(MenuGeometryWarnings(WithId(defaults.GetCSS()), WithId(defaults.GetHtml(u"")),
                                     u"menu1"_qs, true)
                    .isEmpty());
}

} // namespace
