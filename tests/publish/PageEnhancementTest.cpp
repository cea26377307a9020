// The host's page enhancement: the tags that name its files from a page.
#include "publish/PageEnhancement.h"

#include <gtest/gtest.h>

namespace {

TEST(PageEnhancement, TagsNameTheFilesRelativeToThePage)
{
    EXPECT_EQ(PageEnhancementFiles(), (QStringList{u"orvalle-menu.js"_qs, u"orvalle-menu.css"_qs}));
    struct Case
    {
        const char* name;
        QString dataPath;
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
        EXPECT_EQ(PageEnhancementBodyTags(c.dataPath, u"Menu"_qs),
                  u"<script src=\""_qs + c.prefix +
                      u"orvalle-menu.js\" data-menu-label=\"Menu\"></script>\r\n"_qs)
            << c.name;
    }
}

TEST(PageEnhancement, InsertsBeforeTheEndOfHeadAndBody)
{
    const QString head = PageEnhancementHeadTags(u"../"_qs);
    const QString body = PageEnhancementBodyTags(u"../"_qs, u"Menu"_qs);
    struct Case
    {
        const char* name;
        QString page;
        QString expected;
    } cases[] = {
        {"a_page",
         u"<html><head><title>t</title></head><body><div id=\"m\"></div><script>x</script></body></html>"_qs,
         u"<html><head><title>t</title>"_qs + head +
             u"</head><body><div id=\"m\"></div><script>x</script>"_qs + body +
             u"</body></html>"_qs},
        {"upper_case_tags", u"<HEAD></HEAD><BODY>m</BODY>"_qs,
         u"<HEAD>"_qs + head + u"</HEAD><BODY>m"_qs + body + u"</BODY>"_qs},
        {"last_body_end_wins", u"<head></head><body><!-- </body> --></body>"_qs,
         u"<head>"_qs + head + u"</head><body><!-- </body> -->"_qs + body + u"</body>"_qs},
        {"no_head_end", u"<body>m</body>"_qs, u"<body>m</body>"_qs + head + body},
        {"no_body_end", u"<head></head>m"_qs, u"<head></head>m"_qs + head + body},
        {"body_end_before_head_end", u"</body><head></head>"_qs,
         u"</body><head></head>"_qs + head + body},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InsertPageEnhancement(c.page, u"../"_qs, u"Menu"_qs), c.expected) << c.name;
}

} // namespace
