// The levels of sub-items the publisher writes after the module's markup,
// read from the real module code's stored record through the interface.
#include "publish/SubMenus.h"
#include "module/MenuExtension.h"
#include "publish/MenuContrast.h"

#include <gtest/gtest.h>

namespace {

// Colors are COLORREF values with red in the lowest byte, so 0x0000FF is red and comes out as
// #FF0000 in the markup. The sub-items are copied into the new item.
CMenuItem Item(const QString& text, const QString& url, COLORREF color,
               std::initializer_list<CMenuItem> subItems = {})
{
    CMenuItem item;
    item.text = text;
    item.url = url;
    item.color = color;
    for (const CMenuItem& sub : subItems)
        item.subItems.Add(sub);
    return item;
}

// Two top-level parents, one of them two levels deep, and a plain item
// between them.
void Nest(CMenuExtension& object)
{
    CMenuItemArray& items = object.Settings().menuItems;
    // A new object starts with five default items, which would shift every number and path the
    // tests expect.
    items.RemoveAll();
    CMenuItem tools = Item(u"Tools"_qs, u"./tools.html"_qs, 0x0000FF,
                           {Item(u"Saws"_qs, u"./saws.html"_qs, 0x00FF00)});
    // Item() takes no target, so it is set here, before tools is copied into Products. Setting it
    // later would change the local item and not the menu.
    tools.target = u"_top"_qs;
    items.Add(Item(u"Products"_qs, u"./products.html"_qs, 0x112233,
                   {tools, Item(u"<b>Manual</b>"_qs, u"file://C:\\docs\\manual.pdf"_qs, 0xC0C0C0),
                    Item(u"Quote"_qs, u"a\"b.html"_qs, 0x202020)}));
    items.Add(Item(u"Home"_qs, u"index.html"_qs, 0x000000));
    items.Add(Item(u"About"_qs, QString(), 0x303030, {Item(u"Team"_qs, u"#team"_qs, 0x404040)}));
}

TEST(SubMenus, WritesOneLevelOfLinksPerParentWithTheModulesOwnLinkForms)
{
    CMenuExtension object;
    Nest(object);
    CSubMenus subMenus;
    QString error;
    ASSERT_TRUE(subMenus.Read(object, &error)) << error.toStdString();
    ASSERT_FALSE(subMenus.IsEmpty());
    // The first path goes before the stylesheet and the script but not before the item links. The
    // folder entry sends the pdf to ./docs/manual.pdf.
    const QString html = subMenus.Html(object, u"../"_qs, {u"pdf|docs"_qs});
    // Levels are numbered by parent in pre-order: Products 1, Tools 2, About 3. A level under a
    // top-level item carries that item's place, which jumps from 1 to 3 because Home has no
    // sub-items. Level 2 carries none, as it is opened from the Tools link through
    // data-orvalle-opens. A quote in a link is escaped, while the tags in a caption pass through
    // as markup.
    EXPECT_EQ(html, u"<link rel=\"stylesheet\" href=\"../orvalle-submenu.css\">\r\n"
                    "<div class=\"orvalle-sub-menus\" data-orvalle-menu=\"$ID$\" hidden>\r\n"
                    "<div class=\"orvalle-level\" id=\"$ID$-level1\" data-orvalle-item=\"1\">\r\n"
                    "<a class=\"circle\" href=\"./tools.html\" target=\"_top\" "
                    "data-orvalle-ring=\"#FF0000\" data-orvalle-opens=\"$ID$-level2\">"
                    "<div>Tools</div></a>\r\n"
                    "<a class=\"circle\" href=\"./docs/manual.pdf\" data-orvalle-ring=\"#C0C0C0\">"
                    "<div><b>Manual</b></div></a>\r\n"
                    "<a class=\"circle\" href=\"a&quot;b.html\" data-orvalle-ring=\"#202020\">"
                    "<div>Quote</div></a>\r\n"
                    "</div>\r\n"
                    "<div class=\"orvalle-level\" id=\"$ID$-level2\">\r\n"
                    "<a class=\"circle\" href=\"./saws.html\" data-orvalle-ring=\"#00FF00\">"
                    "<div>Saws</div></a>\r\n"
                    "</div>\r\n"
                    "<div class=\"orvalle-level\" id=\"$ID$-level3\" data-orvalle-item=\"3\">\r\n"
                    "<a class=\"circle\" href=\"#team\" data-orvalle-ring=\"#404040\">"
                    "<div>Team</div></a>\r\n"
                    "</div>\r\n"
                    "</div>\r\n"
                    "<script src=\"../orvalle-submenu.js\" defer></script>\r\n"_qs);
}

TEST(SubMenus, AskForTheLinksWhenWrittenSoThatAPagesRewritingReachesThem)
{
    CMenuExtension object;
    Nest(object);
    CSubMenus subMenus;
    QString error;
    // Read comes before the links change, so the new links can reach the markup only if Html asks
    // the object for them again.
    ASSERT_TRUE(subMenus.Read(object, &error));
    // Numbered in pre-order across all levels: Products 0, Tools 1, Saws 2,
    // Manual 3, Quote 4, Home 5, About 6, Team 7. A publisher rewrites them
    // for a page one folder down, as the site publisher does.
    object.SetURL(2, u"../saws.html");
    object.SetURL(3, u"../docs/manual.pdf");
    object.SetURL(7, u"../about.html#team");
    const QString html = subMenus.Html(object, u"../"_qs, {u"pdf|docs"_qs});
    EXPECT_TRUE(html.contains(u"href=\"../saws.html\""_qs));
    EXPECT_TRUE(html.contains(u"href=\"../docs/manual.pdf\""_qs));
    EXPECT_TRUE(html.contains(u"href=\"../about.html#team\""_qs));
    EXPECT_TRUE(html.contains(u"href=\"./tools.html\""_qs)) << "the others as they were";
}

TEST(SubMenus, AMenuWithoutSubItemsWritesNothing)
{
    CMenuExtension object; // the five default items
    CSubMenus subMenus;
    QString error;
    ASSERT_TRUE(subMenus.Read(object, &error));
    EXPECT_TRUE(subMenus.IsEmpty());
    // Not even the stylesheet and script lines are written, so such a menu adds nothing to a page.
    EXPECT_EQ(subMenus.Html(object, QString(), {}), QString());
    EXPECT_TRUE(subMenus.LowContrastCaptions().isEmpty());
}

TEST(SubMenus, NamesFaintSubItemsByTheirPlaceInTheOrderOfTheSheet)
{
    CMenuExtension object;
    Nest(object);
    // White captions: Tools (a red ring) reads at 4.00:1, Saws (green) at
    // 1.37:1, Manual at 1.81:1, the others pass.
    CSubMenus subMenus;
    QString error;
    ASSERT_TRUE(subMenus.Read(object, &error));
    const QList<CCaptionContrast> faint = subMenus.LowContrastCaptions();
    // Stops the test on a wrong size, since the lines below index three entries.
    ASSERT_EQ(faint.size(), 3);
    // A path counts from 1 at each level: 1.1.1 is Saws, the first sub-item of Tools, which is the
    // first sub-item of Products. Parents come before their own sub-items.
    EXPECT_EQ(faint[0].path, u"1.1"_qs);
    EXPECT_EQ(faint[1].path, u"1.1.1"_qs);
    EXPECT_EQ(faint[2].path, u"1.2"_qs);
    EXPECT_EQ(CaptionContrastWarning(faint[2]),
              u"warning: item 1.2 \"Manual\": caption color #FFFFFF on ring color #C0C0C0 has a "
              "contrast of 1.81:1, below the 4.5:1 that normal text needs (WCAG AA)"_qs);

    object.Settings().style.textColor = 0x000000;
    // Reading again into the same object must replace the first reading, or the three earlier
    // entries would still be counted.
    ASSERT_TRUE(subMenus.Read(object, &error));
    QStringList paths;
    for (const CCaptionContrast& caption : subMenus.LowContrastCaptions())
        paths << caption.path;
    // Black on the red ring of Tools has a contrast of 5.25:1 and passes. Home has a black ring
    // and would be fainter than either entry here, but top-level items are not reported by this
    // class.
    EXPECT_EQ(paths, (QStringList{u"1.3"_qs, u"3.1"_qs})) << "black on the dark rings";
}

} // namespace
