// The links and buttons a menu pinned to a top corner may cover: read from a
// page's top bar as gumbo builds it, and the warning publish gives for them.
#include "publish/PageControls.h"
#include "module/MenuExtension.h"
#include "publish/HtmlPage.h"

#include <gtest/gtest.h>

namespace {

// Each case is wrapped in a full document and read back through CHtmlPage, so the order of the
// elements in the parsed body decides what counts.
TEST(PageControls, TheTopBarEndsAtTheFirstHeadingOrMainContent)
{
    struct Case
    {
        const char* name;
        QByteArray page;
        // The expected names, in page order. The cases show where a name comes from: an aria-label
        // for a button holding only a picture, a title in preference to the text "e", the value of
        // a submit button, and the href when a link has no text. The long name is cut to 39
        // characters plus an ellipsis, 40 in all.
        QStringList controls;
    } cases[] = {
        {"a_header_bar",
         "<header><a href=\"/\">Home</a> <nav><a href=\"m.html\">Modules</a></nav>"
         "<button aria-label=\"Print this book\"><svg></svg></button></header>"
         "<h1>Title</h1><a href=\"x\">in the text</a>",
         {u"Home"_qs, u"Modules"_qs, u"Print this book"_qs}},
        {"main_ends_it_and_footers_never_count",
         "<footer><a href=\"f\">foot</a></footer><div role=\"button\" title=\"Edit\">e</div>"
         "<input type=\"submit\" value=\"Go\"><input type=\"text\"><main><a "
         "href=\"y\">y</a></main>",
         {u"Edit"_qs, u"Go"_qs}},
        {"anchors_without_href_are_no_links",
         "<a name=\"top\">top</a><a href=\"#copy\"><img alt=\"\"></a><h1>t</h1>",
         {u"#copy"_qs}},
        {"a_page_without_a_heading_has_no_top_bar_to_tell", "<a href=\"a\">a</a><p>text</p>", {}},
        {"long_names_are_cut",
         "<a href=\"l\">A link whose words go on far longer than any bar would show</a><h1>t</h1>",
         {u"A link whose words go on far longer tha…"_qs}},
    };
    for (const Case& c : cases) {
        const CHtmlPage page("<!DOCTYPE html><html><head><title>t</title></head><body>" + c.page +
                             "</body></html>");
        EXPECT_EQ(page.TopControls(), c.controls) << c.name;
    }
}

TEST(PageControls, ThePinnedCornerComesFromTheModulesStylesheet)
{
    const struct
    {
        int alignment;
        // An empty corner means the menu is not pinned, as for alignment 3.
        const char* corner;
    } rows[] = {{0, "top left"}, {1, "top center"}, {2, "top right"}, {3, ""}};
    for (const auto& row : rows) {
        CMenuExtension object;
        object.Settings().style.alignment = row.alignment;
        // The stylesheet comes from the module with $ID$ still in it. PinnedCorner looks for a
        // particular element id, so the placeholder must be filled in first; the same stylesheet
        // asked about "other" gives nothing.
        const QString css = object.GetCSS().replace(u"$ID$"_qs, u"nav"_qs);
        EXPECT_EQ(PinnedCorner(css, u"nav"_qs), QString::fromUtf8(row.corner)) << row.alignment;
        EXPECT_TRUE(PinnedCorner(css, u"other"_qs).isEmpty());
    }

    const QStringList bar{u"Home"_qs, u"Modules"_qs, u"Print this book"_qs};
    // Three controls give the plural wording with the count and one of the names as an example.
    EXPECT_EQ(CoveredControlsWarning(u"docs/a.html"_qs, u"top right"_qs, bar),
              u"docs/a.html: the menu's button stays at the top right of the window, where the "
              "page's top bar has 3 links or buttons (such as \"Print this book\") that it may "
              "cover; check the page, or give the menu another alignment"_qs);
    EXPECT_TRUE(CoveredControlsWarning(u"a.html"_qs, u"top left"_qs, {u"Home"_qs})
                    .contains(u"has a link or button (such as \"Home\")"_qs));
    // Either half missing, the corner or the controls, is enough to leave the warning empty.
    EXPECT_TRUE(CoveredControlsWarning(u"a.html"_qs, QString(), bar).isEmpty()) << "placed";
    EXPECT_TRUE(CoveredControlsWarning(u"a.html"_qs, u"top right"_qs, {}).isEmpty());
}

} // namespace
