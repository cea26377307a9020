#include "module/TessalyExtension.h"

#include <QMap>
#include <QString>

#include <gtest/gtest.h>

#include <climits>

using namespace Qt::StringLiterals;

namespace {

using BreakpointMap = QMap<QString, QString>;

TEST(BreakpointStore, NewObjectHoldsTheBaseLayoutOnly)
{
    CTessalyExtension menu;
    EXPECT_EQ(menu.currentBreakpoint, -1);
    EXPECT_EQ(menu.fontSize, -1);
    EXPECT_EQ(menu.breakpointData, (BreakpointMap{{u"-1"_s, u"-1"_s}}));
    menu.LoadBreakpointData(-1, 0);
    EXPECT_EQ(menu.fontSize, -1);
    EXPECT_EQ(menu.currentBreakpoint, -1);
}

TEST(BreakpointStore, EditingOneBreakpointKeepsTheOthers)
{
    CTessalyExtension menu;
    menu.LoadBreakpointData(2, 0);
    EXPECT_EQ(menu.currentBreakpoint, 2);
    EXPECT_EQ(menu.fontSize, -1); // no entry yet: the size shown before stays

    // What the property sheet does on OK.
    menu.fontSize = 14;
    menu.StoreBreakpointData();
    EXPECT_EQ(menu.breakpointData, (BreakpointMap{{u"-1"_s, u"-1"_s}, {u"2"_s, u"14"_s}}));

    menu.LoadBreakpointData(-1, 0);
    EXPECT_EQ(menu.fontSize, -1);
    menu.LoadBreakpointData(2, 0);
    EXPECT_EQ(menu.fontSize, 14);

    // Storing again replaces the value; nothing is ever removed.
    menu.fontSize = 9;
    menu.StoreBreakpointData();
    menu.currentBreakpoint = INT_MIN;
    menu.StoreBreakpointData();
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
        CTessalyExtension menu;
        menu.fontSize = 33;
        menu.breakpointData.insert(u"3"_s, QString::fromUtf16(c.stored));
        menu.LoadBreakpointData(3, 0);
        EXPECT_EQ(menu.fontSize, c.fontSize) << QString::fromUtf16(c.stored).toStdString();
        EXPECT_EQ(menu.currentBreakpoint, 3);
    }
}

TEST(BreakpointStore, SecondArgumentChangesNothing)
{
    for (int second : {0, 1, -1, 2, INT_MIN, INT_MAX}) {
        CTessalyExtension menu;
        menu.breakpointData.insert(u"4"_s, u"22"_s);
        menu.fontSize = 10;
        menu.LoadBreakpointData(5, second); // no entry
        EXPECT_EQ(menu.currentBreakpoint, 5) << second;
        EXPECT_EQ(menu.fontSize, 10) << second;
        menu.LoadBreakpointData(4, second);
        EXPECT_EQ(menu.currentBreakpoint, 4) << second;
        EXPECT_EQ(menu.fontSize, 22) << second;
        EXPECT_EQ(menu.breakpointData.size(), 2) << second;
    }
}

TEST(BreakpointStore, KeysMatchOnlyTheirExactDecimalText)
{
    CTessalyExtension menu;
    menu.breakpointData.insert(u"07"_s, u"30"_s);
    menu.breakpointData.insert(u"+7"_s, u"31"_s);
    menu.breakpointData.insert(u" 7"_s, u"32"_s);
    menu.LoadBreakpointData(7, 0);
    EXPECT_EQ(menu.fontSize, -1);
    menu.breakpointData.insert(u"7"_s, u"33"_s);
    menu.LoadBreakpointData(7, 0);
    EXPECT_EQ(menu.fontSize, 33);
}

} // namespace
