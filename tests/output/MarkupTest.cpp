/*
 * Compares the HTML, script, resource list and font list produced for a menu with exact expected
 * text, CR LF included. The markup is a container holding one numbered link per top-level item,
 * followed by a trigger link whose content depends on the trigger text. Tests start from the
 * default settings, change a few fields and compare the whole output, so a stray blank or
 * reordered attribute fails. $ID$ stays in the output as a placeholder.
 */
#include "output/Markup.h"
#include "model/MenuSettings.h"

#include <gtest/gtest.h>

namespace {

// Arguments left out stay empty. An empty target drops the attribute from the link, whereas an
// empty url still prints an empty href.
CMenuItem Item(const QString& text, const QString& url = QString(),
               const QString& target = QString())
{
    CMenuItem item;
    item.text = text;
    item.url = url;
    item.target = target;
    return item;
}

const QString defaultHtml =
    QStringLiteral("<div id=\"$ID$\">\r\n"
                   "<a class=\"circle circle1\" href=\"\"><div>Email</div></a>\r\n"
                   "<a class=\"circle circle2\" href=\"\"><div>Facebook</div></a>\r\n"
                   "<a class=\"circle circle3\" href=\"\"><div>Instagram</div></a>\r\n"
                   "<a class=\"circle circle4\" href=\"\"><div>Twitter</div></a>\r\n"
                   "<a class=\"circle circle5\" href=\"\"><div>YouTube</div></a>\r\n"
                   "<a class=\"circle circle-trigger\">\r\n"
                   "<span class=\"line\"></span>\r\n"
                   "<span class=\"line\"></span>\r\n"
                   "<span class=\"line\"></span>\r\n"
                   "</a>\r\n"
                   "</div>\r\n");

TEST(Markup, DefaultMenuByteForByte)
{
    CMenuSettings menu = NewMenuSettings();
    EXPECT_EQ(CMarkup::Html(menu), defaultHtml);
}

TEST(Markup, ItemLinksTargetsAndLevels)
{
    CMenuSettings menu = NewMenuSettings();
    menu.menuItems.RemoveAll();
    // Each entry pairs an extension with a folder, divided by a bar. This one sends report.pdf to
    // ./files/, while c.htm has no entry and lands directly in ./.
    QStringList folders{u"pdf|files"_qs};
    menu.publishFolders = folders;
    CMenuItem report = Item(u"Report"_qs, u"file://C:\\docs\\report.pdf"_qs, u"_blank"_qs);
    // Sub-items are not printed: "Hidden" and its link are absent from the expected text.
    report.subItems.Add(Item(u"Hidden"_qs, u"http://sub.example/"_qs));
    menu.menuItems.Add(report);
    menu.menuItems.Add(Item(u"Page"_qs, u"file://C:\\a\\b\\c.htm"_qs));
    // A file link written with forward slashes is passed through unchanged, unlike the two
    // backslash links above.
    menu.menuItems.Add(Item(u"Slashes"_qs, u"file:///C:/a/c.htm"_qs, u"frame"_qs));
    menu.menuItems.Add(Item(u"<b>Web</b>"_qs, u"http://example.com/?a=1&b=2"_qs));
    menu.style.triggerText = u"Menu"_qs;

    EXPECT_EQ(CMarkup::Html(menu),
              u"<div id=\"$ID$\">\r\n"
              "<a class=\"circle circle1\" href=\"./files/report.pdf\" target=\"_blank\">"
              "<div>Report</div></a>\r\n"
              "<a class=\"circle circle2\" href=\"./c.htm\"><div>Page</div></a>\r\n"
              "<a class=\"circle circle3\" href=\"file:///C:/a/c.htm\" target=\"frame\">"
              "<div>Slashes</div></a>\r\n"
              "<a class=\"circle circle4\" href=\"http://example.com/?a=1&b=2\">"
              "<div><b>Web</b></div></a>\r\n"
              "<a class=\"circle circle-trigger\">Menu</a>\r\n"
              "</div>\r\n"_qs);
    // The link in the markup is resolved on a copy.
    EXPECT_EQ(menu.menuItems[0].url, u"file://C:\\docs\\report.pdf"_qs);
}

// A menu file from someone else: its links and targets are values, and
// must not end their attributes; the caption stays markup, as typed.
TEST(Markup, LinksAndTargetsCannotEndTheirAttributes)
{
    CMenuSettings menu = NewMenuSettings();
    menu.menuItems.RemoveAll();
    // Each double quote in the link and target must come out as an entity, while single quotes and
    // angle brackets stay as they are.
    CMenuItem hostile = Item(u"<b>Caption</b>"_qs, u"x\"><img src=x onerror=alert('url')>"_qs,
                             u"_blank\" onclick=\"alert('target')"_qs);
    // The title appears nowhere in the expected markup, so its text must not leak into the link.
    hostile.title = u"\"><script>alert('title')</script>"_qs;
    menu.menuItems.Add(hostile);
    // Markup in a link that needs no quote stays as typed: "<" and ">"
    // cannot end a quoted value.
    menu.menuItems.Add(Item(u"Web"_qs, u"http://example.com/?q=<b>&amp;x"_qs, u"frame'1"_qs));
    menu.style.triggerText = u"Menu"_qs;

    EXPECT_EQ(CMarkup::Html(menu),
              u"<div id=\"$ID$\">\r\n"
              "<a class=\"circle circle1\" href=\"x&quot;><img src=x onerror=alert('url')>\" "
              "target=\"_blank&quot; onclick=&quot;alert('target')\"><div><b>Caption</b></div></a>"
              "\r\n"
              "<a class=\"circle circle2\" href=\"http://example.com/?q=<b>&amp;x\" "
              "target=\"frame'1\"><div>Web</div></a>\r\n"
              "<a class=\"circle circle-trigger\">Menu</a>\r\n"
              "</div>\r\n"_qs);
    // Quotes are replaced only while writing; the stored link keeps its raw text.
    EXPECT_EQ(menu.menuItems[0].url, u"x\"><img src=x onerror=alert('url')>"_qs);
}

struct TriggerCase
{
    const char* name;
    QString triggerText;
    QString anchor; // everything after "<a class=\"circle circle-trigger\">"
};

// Carries no state of its own; it only ties the table row type to the TEST_P body.
class TriggerMarkup : public testing::TestWithParam<TriggerCase>
{
};

const QString threeBars = QStringLiteral("\r\n<span class=\"line\"></span>\r\n"
                                         "<span class=\"line\"></span>\r\n"
                                         "<span class=\"line\"></span>\r\n");
// Reads threeBars while being initialized, so it has to stay below it: namespace-scope objects in
// one source file are initialized in the order they are defined.
const QString groupedBars = u"\r\n<div class=\"lines\">"_qs + threeBars + u"</div>\r\n"_qs;

TEST_P(TriggerMarkup, NoItemsLeavesContainerAndTrigger)
{
    CMenuSettings menu = NewMenuSettings();
    menu.menuItems.RemoveAll();
    menu.style.triggerText = GetParam().triggerText;
    // The row supplies just the inner content of the trigger link, and the closing tags are added
    // here. With no items the trigger follows the container's opening line directly.
    EXPECT_EQ(CMarkup::Html(menu), u"<div id=\"$ID$\">\r\n<a class=\"circle circle-trigger\">"_qs +
                                       GetParam().anchor + u"</a>\r\n</div>\r\n"_qs);
}

// The trigger text is matched whole and by case. A single "=", "<" or "+" draws three bars, and
// "x", "^" or "v" wraps the same bars in a group, but "X" and "==" are printed as text. The row
// name becomes part of the test name, so it must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerMarkup,
    testing::Values(TriggerCase{"equals_bars", u"="_qs, threeBars},
                    TriggerCase{"lt_bars", u"<"_qs, threeBars},
                    TriggerCase{"plus_bars", u"+"_qs, threeBars},
                    TriggerCase{"x_grouped", u"x"_qs, groupedBars},
                    TriggerCase{"caret_grouped", u"^"_qs, groupedBars},
                    TriggerCase{"v_grouped", u"v"_qs, groupedBars},
                    TriggerCase{"capital_x_is_text", u"X"_qs, u"X"_qs},
                    TriggerCase{"double_symbol_is_text", u"=="_qs, u"=="_qs},
                    TriggerCase{"text_verbatim", u"<i>Menu</i>"_qs, u"<i>Menu</i>"_qs},
                    TriggerCase{"empty", QString(), QString()}),
    [](const testing::TestParamInfo<TriggerCase>& row) { return std::string(row.param.name); });

TEST(Markup, ScriptIsFourFixedLines)
{
    CMenuSettings menu = NewMenuSettings();
    // The click handler toggles the class "open" on the container, which is the class the
    // stylesheet's open rules select.
    const QString script = u"   $('#$ID$ .circle-trigger').on('click', function() \r\n"
                           "   {\r\n"
                           "      $('#$ID$').toggleClass('open');\r\n"
                           "   });\r\n"_qs;
    // The function takes no settings, so emptying the menu and changing the trigger text must
    // leave its result the same.
    EXPECT_EQ(CMarkup::DocumentReadyScript(), script);
    menu.menuItems.RemoveAll();
    menu.style.triggerText = u"Menu"_qs;
    EXPECT_EQ(CMarkup::DocumentReadyScript(), script);
}

TEST(Markup, ResourcesAndFontsAreAddedOnce)
{
    CMenuSettings menu = NewMenuSettings();
    QStringList resources{u"other.js"_qs};
    CMarkup::IncludeResource(resources);
    // The second call must find the script already listed and add nothing; the host's own entry
    // stays in front.
    CMarkup::IncludeResource(resources);
    EXPECT_EQ(resources, (QStringList{u"other.js"_qs, u"jquery-1.12.4.min.js"_qs}));

    QStringList fonts{u"arial"_qs};
    CMarkup::IncludeFonts(fonts, menu);
    CMarkup::IncludeFonts(fonts, menu);
    // Names are compared by case, so the existing "arial" does not count as "Arial" and both
    // remain.
    EXPECT_EQ(fonts, (QStringList{u"arial"_qs, u"Arial"_qs}));
    // A new font name is appended; the font added earlier is not taken out.
    menu.style.fontName = u"Verdana"_qs;
    CMarkup::IncludeFonts(fonts, menu);
    EXPECT_EQ(fonts, (QStringList{u"arial"_qs, u"Arial"_qs, u"Verdana"_qs}));
}

} // namespace
