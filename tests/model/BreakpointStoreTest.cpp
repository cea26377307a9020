/*
 * Checks how one font size per breakpoint is kept in a menu's string map and brought back into its
 * style. StoreBreakpointData writes style.fontSize under the decimal text of currentBreakpoint;
 * LoadBreakpoint makes a breakpoint current and, if its key exists, reads the size from the first
 * field of the stored value. Both work on the same CMenuSettings, so the order of load, edit and
 * store decides which entry changes.
 */
#include "model/BreakpointStore.h"
#include "model/MenuSettings.h"

#include <QMap>
#include <QString>

#include <gtest/gtest.h>

#include <climits>

using namespace Qt::StringLiterals;

namespace {

using BreakpointMap = QMap<QString, QString>;

TEST(BreakpointStore, NewObjectHoldsTheBaseLayoutOnly)
{
    CMenuSettings menu = NewMenuSettings();
    EXPECT_EQ(menu.currentBreakpoint, -1);
    EXPECT_EQ(menu.style.fontSize, -1);
    EXPECT_EQ(menu.breakpointData, (BreakpointMap{{u"-1"_s, u"-1"_s}}));
    LoadBreakpoint(menu, -1);
    EXPECT_EQ(menu.style.fontSize, -1);
    EXPECT_EQ(menu.currentBreakpoint, -1);
}

TEST(BreakpointStore, EditingOneBreakpointKeepsTheOthers)
{
    CMenuSettings menu = NewMenuSettings();
    LoadBreakpoint(menu, 2);
    EXPECT_EQ(menu.currentBreakpoint, 2);
    EXPECT_EQ(menu.style.fontSize, -1); // no entry yet: the size shown before stays

    // What the property sheet does on OK.
    menu.style.fontSize = 14;
    // The key comes from currentBreakpoint, which the load above set to 2, so 14 lands under "2"
    // and "-1" keeps its value.
    StoreBreakpointData(menu);
    EXPECT_EQ(menu.breakpointData, (BreakpointMap{{u"-1"_s, u"-1"_s}, {u"2"_s, u"14"_s}}));

    LoadBreakpoint(menu, -1);
    EXPECT_EQ(menu.style.fontSize, -1);
    LoadBreakpoint(menu, 2);
    EXPECT_EQ(menu.style.fontSize, 14);

    // Storing again replaces the value; nothing is ever removed.
    menu.style.fontSize = 9;
    StoreBreakpointData(menu);
    // Set directly, without a load, so fontSize is still 9 and the next store adds that size under
    // a second key.
    menu.currentBreakpoint = INT_MIN;
    StoreBreakpointData(menu);
    EXPECT_EQ(menu.breakpointData,
              (BreakpointMap{{u"-1"_s, u"-1"_s}, {u"2"_s, u"9"_s}, {u"-2147483648"_s, u"9"_s}}));
}

TEST(BreakpointStore, StoredValuesReadAsTheRuntimeReadsIntegers)
{
    struct Case
    {
        const char16_t* stored;
        int fontSize;
    };
    // 4294967312 is 2^32 + 16: it has to clamp to INT_MAX, where a plain 32-bit wrap would give
    // 16.
    const Case cases[] = {
        {u"16|anything", 16},
        {u"x", 0},
        {u" 18", 18},
        {u"12", 12},
        {u"-1", -1},
        {u"+20px", 20},
        {u"", 0},
        {u"|16", 0},
        {u"\t 7|8|9", 7},
        {u"2147483647", INT_MAX},
        {u"4294967312", INT_MAX},
        {u"-99999999999", INT_MIN},
    };
    for (const Case& c : cases) {
        CMenuSettings menu = NewMenuSettings();
        // No case expects 33, so a load that left the size alone would fail here instead of
        // passing by chance.
        menu.style.fontSize = 33;
        menu.breakpointData.insert(u"3"_s, QString::fromUtf16(c.stored));
        LoadBreakpoint(menu, 3);
        EXPECT_EQ(menu.style.fontSize, c.fontSize) << QString::fromUtf16(c.stored).toStdString();
        EXPECT_EQ(menu.currentBreakpoint, 3);
    }
}

TEST(BreakpointStore, KeysMatchOnlyTheirExactDecimalText)
{
    CMenuSettings menu = NewMenuSettings();
    menu.breakpointData.insert(u"07"_s, u"30"_s);
    menu.breakpointData.insert(u"+7"_s, u"31"_s);
    menu.breakpointData.insert(u" 7"_s, u"32"_s);
    LoadBreakpoint(menu, 7);
    // All three keys would parse to 7, yet none is found, so the size stays at a new menu's -1.
    EXPECT_EQ(menu.style.fontSize, -1);
    menu.breakpointData.insert(u"7"_s, u"33"_s);
    LoadBreakpoint(menu, 7);
    EXPECT_EQ(menu.style.fontSize, 33);
}

TEST(BreakpointStore, FirstFieldAndLeadingInt)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* field;
        int value;
    };
    const Case cases[] = {
        {u"16|anything", u"16", 16},
        {u"x", u"x", 0},
        {u" 18", u" 18", 18},
        {u"\t\r\n-12px", u"\t\r\n-12px", -12},
        {u"+7", u"+7", 7},
        {u"- 7", u"- 7", 0},
        {u"", u"", 0},
        {u"|14", u"", 0},
        {u"2147483647", u"2147483647", INT_MAX},
        {u"-2147483648", u"-2147483648", INT_MIN},
        // Out of range saturates as the run-time's conversion does.
        {u"99999999999999999999", u"99999999999999999999", INT_MAX},
        {u"-2147483649", u"-2147483649", INT_MIN},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(FirstField(text).toString(), QString::fromUtf16(c.field)) << text.toStdString();
        // The number is read from the field, not the whole text: "|14" has an empty first field
        // and gives 0, not 14.
        EXPECT_EQ(LeadingInt(FirstField(text)), c.value) << text.toStdString();
    }
}

} // namespace
