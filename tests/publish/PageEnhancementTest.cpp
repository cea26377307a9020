// The host's page enhancement: the tags that name its files from a page.
#include "publish/PageEnhancement.h"

#include <gtest/gtest.h>

namespace {

TEST(PageEnhancement, TagsNameTheFilesRelativeToThePage)
{
    // The list is compared in order as well as content.
    EXPECT_EQ(PageEnhancementFiles(),
              (QStringList{u"orvalle-menu.js"_qs, u"orvalle-menu.css"_qs, u"orvalle-submenu.js"_qs,
                           u"orvalle-submenu.css"_qs}));
    struct Case
    {
        const char* name;
        QString dataPath;
        // What must stand before each file name. An empty path stays empty, since an added slash
        // would point at the site's root; any other path gets a closing slash if it lacks one. The
        // last case shows the path escaped for an attribute: & becomes &amp; and a quote becomes
        // &quot;, while the blank stays.
        QString prefix;
    } cases[] = {
        {"beside_the_page", QString(), QString()},
        {"one_folder_up", u"../"_qs, u"../"_qs},
        {"slash_added", u"../../assets"_qs, u"../../assets/"_qs},
        {"escaped", u"a&b \"c\""_qs, u"a&amp;b &quot;c&quot;/"_qs},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PageEnhancementHeadTags(c.dataPath),
                  u"<link rel=\"stylesheet\" href=\""_qs + c.prefix + u"orvalle-menu.css\">\r\n"_qs)
            << c.name;
        // The jQuery file takes the same prefix as the script, so both are looked for in one
        // folder.
        EXPECT_EQ(PageEnhancementBodyTags(c.dataPath, u"menu1"_qs, u"Menu"_qs,
                                          u"jquery-1.12.4.min.js"_qs),
                  u"<script src=\""_qs + c.prefix +
                      u"orvalle-menu.js\" charset=\"utf-8\" data-orvalle-menu=\"menu1\" "
                      "data-menu-label=\"Menu\" data-jquery=\""_qs +
                      c.prefix + u"jquery-1.12.4.min.js\"></script>\r\n"_qs)
            << c.name;
    }
}

TEST(PageEnhancement, LightTagsNameNoJQueryAndLabelsAreEscaped)
{
    // An empty jQuery name drops the data-jquery attribute altogether rather than leaving it
    // empty. In the label, angle brackets are escaped along with quotes and ampersands.
    EXPECT_EQ(PageEnhancementBodyTags(QString(), u"nav-2"_qs, u"Site \"menu\" <&>"_qs, QString()),
              u"<script src=\"orvalle-menu.js\" charset=\"utf-8\" data-orvalle-menu=\"nav-2\" "
              "data-menu-label=\"Site &quot;menu&quot; &lt;&amp;&gt;\"></script>\r\n"_qs);
}

TEST(PageEnhancement, TheReadyScriptWaitsForTheEnhancementsDollar)
{
    // The module's ready script stays as it is, between the two; the page's
    // own $ is never the one it runs on.
    const QString ready = u"   $('#menu1 .circle-trigger').on('click', function() \r\n   {\r\n"
                          "      $('#menu1').toggleClass('open');\r\n   });\r\n"_qs;
    // The opening and closing belong together: the first leaves a ready handler, a function and a
    // push call open, and the second closes them in reverse order. Using one without the other
    // gives a script that does not parse.
    const QString block =
        EnhancedReadyScriptOpening(u"menu1"_qs) + ready + EnhancedReadyScriptClosing();
    EXPECT_EQ(block, u"<script>\r\n(window.orvalleReady = window.orvalleReady || [])"
                     ".push(['menu1', function ($) {\r\n$(document).ready(function()\r\n{\r\n"_qs +
                         ready + u"});\r\n}]);\r\n</script>\r\n"_qs);
}

} // namespace
