// The caption contrast check, against the texts the real module code
// generates.
#include "publish/MenuContrast.h"
#include "module/MenuExtension.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(ContrastRatio, FollowsTheWcagFormula)
{
    // White has luminance 1 and black 0, and the formula adds 0.05 to both: 1.05 / 0.05 = 21, the
    // highest ratio there is.
    EXPECT_DOUBLE_EQ(ContrastRatio(qRgb(255, 255, 255), qRgb(0, 0, 0)), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(qRgb(0, 0, 0), qRgb(255, 255, 255)), 21.0) << "either order";
    EXPECT_DOUBLE_EQ(ContrastRatio(qRgb(18, 52, 86), qRgb(18, 52, 86)), 1.0);
    // The lightest gray that white text passes on, and the next one.
    EXPECT_NEAR(ContrastRatio(qRgb(255, 255, 255), qRgb(0x76, 0x76, 0x76)), 4.54, 0.005);
    // The required 4.5 falls between these two neighboring grays, which makes them the tightest
    // pair to test the limit with.
    EXPECT_NEAR(ContrastRatio(qRgb(255, 255, 255), qRgb(0x77, 0x77, 0x77)), 4.48, 0.005);
    // Green weighs most, blue least.
    EXPECT_NEAR(ContrastRatio(qRgb(0, 0, 0), qRgb(0, 255, 0)), 15.3, 0.05);
    // Against black the ratio shows a channel's weight directly: blue gives (0.0722 + 0.05) / 0.05
    // = 2.444, green (0.7152 + 0.05) / 0.05 = 15.304.
    EXPECT_NEAR(ContrastRatio(qRgb(0, 0, 0), qRgb(0, 0, 255)), 2.44, 0.005);
}

// One row: a change made to a new object before its texts are generated, and the items expected in
// the result, counted from 1, with the captions in the same order.
struct ContrastCase
{
    const char* name;
    std::function<void(CMenuExtension&)> change;
    QList<int> items; // the items warned about
    QStringList captions;
};

TEST(LowContrastCaptions, ReadsColorsAndCaptionsFromTheModulesTexts)
{
    // The first two color rows mirror each other: the default caption color fails on items 1 to 3,
    // black on items 4 and 5. For a given ring the ratios to white and to black multiply to 21,
    // and 4.5 * 4.5 is just 20.25, so no ring can fail with both.
    const ContrastCase cases[] = {
        {"defaults",
         [](CMenuExtension&) {},
         {1, 2, 3},
         {u"Email"_qs, u"Facebook"_qs, u"Instagram"_qs}},
        {"dark_rings",
         [](CMenuExtension& o) {
             // A gray has the same value in COLORREF's byte order and in the order of a CSS color,
             // so the row does not depend on which is which.
             for (int i = 0; i < o.Settings().menuItems.GetSize(); ++i)
                 o.Settings().menuItems[i].color = 0x333333;
         },
         {},
         {}},
        {"black_text_passes_where_white_fails",
         [](CMenuExtension& o) { o.Settings().style.textColor = 0; },
         {4, 5},
         {u"Twitter"_qs, u"YouTube"_qs}},
        {"just_below_the_minimum",
         [](CMenuExtension& o) {
             o.Settings().menuItems.RemoveAll();
             // White reaches 4.54 on the first gray and 4.48 on the second, so item 2 alone is
             // reported.
             for (COLORREF color : {0x767676u, 0x777777u}) {
                 CMenuItem item;
                 item.text = u"Gray"_qs;
                 item.color = color;
                 o.Settings().menuItems.Add(item);
             }
         },
         {2},
         {u"Gray"_qs}},
        {"markup_in_a_caption_and_an_empty_one",
         [](CMenuExtension& o) {
             // The expected "Big deal" shows that tags are taken out and a line break with the
             // space after it is read as one space.
             o.Settings().menuItems[0].text = u"<b>Big</b>\r\n deal"_qs;
             // An item without a caption is still checked and reported, with an empty text.
             o.Settings().menuItems[1].text = QString();
             // End tags typed into a caption must not end the item early: it is still found as
             // item 3, and nothing of the tags is left in its caption.
             o.Settings().menuItems[2].text = u"</div></a>"_qs;
         },
         {1, 2, 3},
         {u"Big deal"_qs, QString(), QString()}},
        {"text_trigger_and_square_rings",
         [](CMenuExtension& o) {
             // Both settings alter the menu's look but not its caption or ring colors, so the
             // findings are those of the default menu.
             o.Settings().style.triggerText = u"Menu"_qs;
             o.Settings().style.shape = 1;
         },
         {1, 2, 3},
         {u"Email"_qs, u"Facebook"_qs, u"Instagram"_qs}},
        {"no_items", [](CMenuExtension& o) { o.Settings().menuItems.RemoveAll(); }, {}, {}},
    };
    for (const ContrastCase& c : cases) {
        CMenuExtension object;
        c.change(object);
        // The check gets the texts as the module gives them, with no id or position filled in
        // first.
        const QList<CCaptionContrast> low =
            LowContrastCaptions(object.GetCSS(), object.GetHtml(u""));
        QList<int> items;
        QStringList captions;
        for (const CCaptionContrast& caption : low) {
            items << caption.item;
            captions << caption.caption;
            // Strictly less: a caption at exactly the minimum passes.
            EXPECT_LT(caption.ratio, minimumCaptionContrast) << c.name;
        }
        // Comparing whole lists checks the order as well as the contents.
        EXPECT_EQ(items, c.items) << c.name;
        EXPECT_EQ(captions, c.captions) << c.name;
    }
}

TEST(LowContrastCaptions, HoveredCaptionsAreCheckedOnTheirHoverRings)
{
    // The default hover caption is black, on the rings darkened for hover.
    const ContrastCase cases[] = {
        {"defaults",
         [](CMenuExtension&) {},
         {2, 3, 4, 5},
         {u"Facebook"_qs, u"Instagram"_qs, u"Twitter"_qs, u"YouTube"_qs}},
        {"white_hover_fails_on_the_lightest_only",
         [](CMenuExtension& o) { o.Settings().style.textHoverColor = 0xFFFFFF; },
         {1},
         {u"Email"_qs}},
        {"no_items", [](CMenuExtension& o) { o.Settings().menuItems.RemoveAll(); }, {}, {}},
    };
    for (const ContrastCase& c : cases) {
        CMenuExtension object;
        c.change(object);
        QList<int> items;
        QStringList captions;
        for (const CCaptionContrast& caption :
             LowContrastHoverCaptions(object.GetCSS(), object.GetHtml(u""))) {
            items << caption.item;
            captions << caption.caption;
            EXPECT_LT(caption.ratio, minimumCaptionContrast) << c.name;
        }
        EXPECT_EQ(items, c.items) << c.name;
        EXPECT_EQ(captions, c.captions) << c.name;
    }
    // Built by hand, since this part is about the wording. The message prints the ratio stored
    // here and does not work it out from the colors.
    const CCaptionContrast hovered{4, u"Twitter"_qs, qRgb(0, 0, 0), qRgb(0x48, 0x48, 0x48), 2.36};
    EXPECT_EQ(HoverContrastWarning(hovered),
              u"warning: item 4 \"Twitter\": hovered, caption color #000000 on ring color #484848 "
              "has a contrast of 2.36:1, below the 4.5:1 that normal text needs (WCAG AA)"_qs);
}

TEST(LowContrastCaptions, WarningNamesTheItemAndRoundsDown)
{
    // Rounded to the nearest hundredth, 4.4999 would read 4.50 and the message would call 4.50
    // less than 4.5. Cutting it to 4.49 keeps the sentence true.
    CCaptionContrast contrast{
        3, u"Instagram"_qs, qRgb(255, 255, 255), qRgb(0x80, 0x80, 0x80), 4.4999, {}};
    EXPECT_EQ(CaptionContrastWarning(contrast),
              u"warning: item 3 \"Instagram\": caption color #FFFFFF on ring color #808080 has a "
              "contrast of 4.49:1, below the 4.5:1 that normal text needs (WCAG AA)"_qs);
    // Without a caption the quotes go too, and the item number alone names the item.
    contrast.caption.clear();
    // Channels below 0x10 need their leading zero, or the color would come out short: 0A B0 0C.
    // Letters are upper case whatever the input.
    contrast.ring = qRgb(0x0a, 0xb0, 0x0c);
    EXPECT_TRUE(CaptionContrastWarning(contrast).startsWith(
        u"warning: item 3: caption color #FFFFFF on ring color #0AB00C"_qs));
    contrast.caption = u"100%1 %2"_qs; // no second substitution
    EXPECT_TRUE(CaptionContrastWarning(contrast).startsWith(u"warning: item 3 \"100%1 %2\": "_qs));
}

} // namespace
