/*
 * Checks the font-size rule generated for one breakpoint. The breakpoint number, as decimal text,
 * is looked up in the menu's stored data, and the first field of the entry gives the size. A
 * missing, zero or unreadable entry falls back to the menu's current font size, and a size of -1
 * from either source yields no text at all. The tests cover the value, then the key, then the load
 * and store sequence.
 */
#include "StylesheetFixture.h"

namespace {

// Takes the size as text because some results have a fraction, such as 9.3.
QString SizeRule(const char16_t* pixels)
{
    return u"#$ID$ .circle\r\n{\r\n   font-size: "_s + QString::fromUtf16(pixels) +
           u"px;\r\n}\r\n"_s;
}

TEST(BreakpointStylesheet, StoredSizeOrTheSizeInEffect)
{
    struct Case
    {
        const char* name;
        const char16_t* stored; // value under key "1"; null: no entry
        int fontSize;
        const char16_t* pixels; // null: empty text
    };
    const Case cases[] = {
        {"stored size", u"14", -1, u"19"},
        {"stored size wins over the current one", u"14", 40, u"19"},
        {"extra fields ignored", u"14|anything", 12, u"19"},
        {"leading blank", u" 18", -1, u"24"},
        {"zero falls back", u"0", 12, u"16"},
        {"no number falls back", u"abc", 12, u"16"},
        {"empty value falls back", u"", 12, u"16"},
        {"empty first field falls back", u"|14", 12, u"16"},
        {"stored auto adds nothing", u"-1", 12, nullptr},
        {"fallback to auto adds nothing", u"0", -1, nullptr},
        {"no entry, auto", nullptr, -1, nullptr},
        {"no entry, size", nullptr, 12, u"16"},
        {"size past the list", u"1000", -1, u"12"},
        {"negative size", u"-5", -1, u"8"},
    };
    for (const Case& c : cases) {
        CMenuSettings menu = NewMenuSettings();
        // An entry for another breakpoint: a lookup that ignored the key would find 22 here.
        menu.breakpointData.insert(u"2"_s, u"22"_s);
        if (c.stored)
            menu.breakpointData.insert(u"1"_s, QString::fromUtf16(c.stored));
        menu.style.fontSize = c.fontSize;
        // A null QString compares equal to an empty one, so this stands for "no rule".
        const QString expected = c.pixels ? SizeRule(c.pixels) : QString();
        EXPECT_EQ(CBreakpointStylesheet::Generate(menu, 1), expected) << c.name;
    }
}

TEST(BreakpointStylesheet, KeysAreDecimalTextComparedExactly)
{
    CMenuSettings menu = NewMenuSettings();
    menu.breakpointData.clear();
    menu.breakpointData.insert(u"01"_s, u"14"_s);
    menu.breakpointData.insert(u" 1"_s, u"14"_s);
    menu.breakpointData.insert(u"-3"_s, u"20"_s);
    // With the current size automatic, a key that fails to match gives empty text instead of a
    // fallback rule that could hide the miss.
    menu.style.fontSize = -1;
    EXPECT_EQ(CBreakpointStylesheet::Generate(menu, 1), QString());
    EXPECT_EQ(CBreakpointStylesheet::Generate(menu, -3), SizeRule(u"27"));
    EXPECT_EQ(CBreakpointStylesheet::Generate(menu, 3), QString());
    // An empty map falls back to the size in effect.
    menu.breakpointData.clear();
    menu.style.fontSize = 7;
    EXPECT_EQ(CBreakpointStylesheet::Generate(menu, 0), SizeRule(u"9.3"));
}

TEST(BreakpointStylesheet, FollowsTheSizesStoredPerBreakpoint)
{
    CMenuSettings menu = NewMenuSettings();
    EXPECT_EQ(CBreakpointStylesheet::Generate(menu, -1), QString());
    LoadBreakpoint(menu, 2);
    // Breakpoint 2 must show 14 as 19px, while -1 must give no rule both before and after the
    // store.
    menu.style.fontSize = 14;
    StoreBreakpointData(menu);
    EXPECT_EQ(CBreakpointStylesheet::Generate(menu, 2), SizeRule(u"19"));
    // The base layout's stored auto size still adds nothing.
    EXPECT_EQ(CBreakpointStylesheet::Generate(menu, -1), QString());
    // Unknown breakpoints use the size in effect, here the one loaded last.
    EXPECT_EQ(CBreakpointStylesheet::Generate(menu, 5), SizeRule(u"19"));
}

} // namespace
