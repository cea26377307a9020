// The object's bytes in the project archive: the exact layout of a new
// object, round trips, the forms older files use, and loading of damaged or
// hostile archives.
#include "tests/model/MenuSamples.h"
#include "tests/model/SettingsBytes.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A new object, row by row of the layout.
const char* const newObjectHex =
    "64000000" // version 100
    "00000000" // id
    "0500"     // five items
    "fffeff05 45006d00610069006c00 fffeff00 fffeff00 fffeff00 fffeff00 c0c0c000 0000"
    "fffeff08 460061006300650062006f006f006b00 fffeff00 fffeff00 fffeff00 fffeff00 94949400 0000"
    "fffeff09 49006e007300740061006700720061006d00 fffeff00 fffeff00 fffeff00 fffeff00 80808000 "
    "0000"
    "fffeff07 5400770069007400740065007200 fffeff00 fffeff00 fffeff00 fffeff00 60606000 0000"
    "fffeff07 59006f0075005400750062006500 fffeff00 fffeff00 fffeff00 fffeff00 38383800 0000"
    "fffeff05 41007200690061006c00"             // fontName Arial
    "ffffffff"                                  // fontSize -1
    "02000000"                                  // alignment right
    "00000000"                                  // fontStyle
    "ffffff00"                                  // textColor
    "00000000"                                  // textHoverColor
    "42424200"                                  // reservedColor1
    "a9a9a900"                                  // reservedColor2
    "01000000"                                  // reservedFlag1
    "f4010000"                                  // duration 500
    "05000000"                                  // easing
    "01000000"                                  // reservedFlag2
    "20000000"                                  // iconSize 32
    "ffffff00"                                  // iconColor
    "42424200"                                  // backgroundColor
    "ffffff00"                                  // iconHoverColor
    "42424200"                                  // backgroundHoverColor
    "00000000"                                  // reservedValue2
    "c8000000"                                  // startAngle 200
    "fffeff01 3d00"                             // triggerText =
    "fffeff03 30002e003500"                     // startScale 0.5
    "00000000"                                  // extraOffset
    "fffeff03 31002e003000"                     // endScale 1.0
    "00000000"                                  // shape
    "0100 fffeff02 2d003100 fffeff02 2d003100"; // breakpointData "-1" -> "-1"

QByteArray RichBytes()
{
    CMenuSettings rich = NewMenuSettings();
    MakeRich(rich);
    return StoreObject(rich);
}

qsizetype CommonPrefix(const QByteArray& a, const QByteArray& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

TEST(SettingsArchive, NewObjectStoresTheDefaultRecord)
{
    CMenuSettings object = NewMenuSettings();
    const QByteArray bytes = StoreObject(object);
    ASSERT_EQ(bytes.size(), 350);
    EXPECT_EQ(bytes.left(24).toHex(' '),
              Hex("64000000 00000000 0500 fffeff05 45006d00610069006c00").toHex(' '));
    EXPECT_EQ(bytes.right(18).toHex(' '), Hex("0100 fffeff022d003100 fffeff022d003100").toHex(' '));
    EXPECT_EQ(bytes.toHex(' '), Hex(newObjectHex).toHex(' '));
}

TEST(SettingsArchive, StoreLoadStoreGivesTheSameBytes)
{
    const QByteArray bytes = RichBytes();
    CMenuSettings loaded = NewMenuSettings();
    loaded.id = 99;
    loaded.currentBreakpoint = 5;
    EXPECT_EQ(LoadObject(loaded, bytes), 0);
    EXPECT_EQ(StoreObject(loaded), bytes);
    // The archive's id wins over the one set before; the breakpoint stays as it was.
    EXPECT_EQ(loaded.id, 4711);
    EXPECT_EQ(loaded.currentBreakpoint, 5);
    EXPECT_EQ(loaded.style.fontSize, 14);
    EXPECT_EQ(loaded.style.alignment, 7);
    EXPECT_EQ(loaded.menuItems[2].subItems[1].text, u"Sub 2.1");
    EXPECT_EQ(loaded.breakpointData.size(), 3);
    EXPECT_EQ(loaded.breakpointData.value(QStringLiteral("768")), u"14|x");
}

TEST(SettingsArchive, LoadingMergesTheBreakpointMap)
{
    CMenuSettings source = NewMenuSettings();
    source.breakpointData.insert(QStringLiteral("-1"), QStringLiteral("20"));
    source.breakpointData.insert(QStringLiteral("3"), QStringLiteral("9"));
    CMenuSettings target = NewMenuSettings();
    target.breakpointData.insert(QStringLiteral("999"), QStringLiteral("8"));
    LoadObject(target, StoreObject(source));
    const QMap<QString, QString> expected{{QStringLiteral("-1"), QStringLiteral("20")},
                                          {QStringLiteral("3"), QStringLiteral("9")},
                                          {QStringLiteral("999"), QStringLiteral("8")}};
    EXPECT_EQ(target.breakpointData, expected);
}

TEST(SettingsArchive, LongCaptionUsesTheTwoByteLength)
{
    CMenuSettings object = NewMenuSettings();
    object.menuItems[0].text = QString(300, u'w');
    const QByteArray bytes = StoreObject(object);
    EXPECT_EQ(bytes.mid(10, 6).toHex(' '), Hex("fffeff ff 2c01").toHex(' '));
    EXPECT_EQ(bytes.mid(16, 2).toHex(), "7700");
    CMenuSettings loaded = NewMenuSettings();
    LoadObject(loaded, bytes);
    EXPECT_EQ(loaded.menuItems[0].text, QString(300, u'w'));
}

TEST(SettingsArchive, AnyVersionLoadsWithTheSameLayout)
{
    const QByteArray bytes = RichBytes();
    for (const char* version : {"00000000", "65000000", "ffffffff", "0a000000"}) {
        CMenuSettings loaded = NewMenuSettings();
        EXPECT_EQ(LoadObject(loaded, Hex(version) + bytes.mid(4)), 0) << version;
        EXPECT_EQ(StoreObject(loaded), bytes) << version;
    }
}

// Files from writers without 16-bit strings hold 8-bit text without the
// marker; they load to the same settings.
TEST(SettingsArchive, LoadsEightBitStrings)
{
    CMenuSettings object = NewMenuSettings();
    object.menuItems.SetSize(1);
    object.menuItems[0].text = QStringLiteral("Caf\u00e9");
    object.style.fontName = QStringLiteral("Arial");
    QByteArray wide = StoreObject(object);

    QByteArray narrow = wide;
    narrow.replace(Hex("fffeff04 430061006600e900"), Hex("04 436166e9"));
    narrow.replace(Hex("fffeff05 41007200690061006c00"), Hex("05 417269616c"));
    narrow.replace(Hex("fffeff00"), Hex("00"));
    ASSERT_LT(narrow.size(), wide.size() - 20);
    CMenuSettings loaded = NewMenuSettings();
    EXPECT_EQ(LoadObject(loaded, narrow), 0);
    EXPECT_EQ(StoreObject(loaded), wide);
}

// Cut at every byte: the load throws, what was read keeps its new value,
// the rest its old one, and the object stays fully usable.
TEST(SettingsArchive, TruncatedAtAnyByteThrowsAndKeepsTheObjectUsable)
{
    const QByteArray bytes = RichBytes();
    // The longest primitive of the rich object, and where its map begins.
    const qsizetype longestField = 3 + 1 + 2 * 24;
    const qsizetype mapStart = bytes.indexOf(Hex("0300 fffeff02 2d003100"));
    ASSERT_GT(mapStart, 0);

    for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
        CMenuSettings object = NewMenuSettings();
        try {
            LoadObject(object, bytes.left(cut));
            ADD_FAILURE() << "no error at cut " << cut;
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.GetCause(), CArchiveException::endOfFile) << cut;
        }
        const QByteArray partial = StoreObject(object);
        EXPECT_GE(CommonPrefix(partial, bytes), std::min(cut, mapStart) - longestField)
            << "cut " << cut;
        if (cut >= 8)
            EXPECT_EQ(object.id, 4711) << cut;
        else
            EXPECT_EQ(object.id, 0) << cut;

        EXPECT_EQ(LoadObject(object, bytes), 0);
        EXPECT_EQ(StoreObject(object), bytes) << cut;
    }
}

TEST(SettingsArchive, RefusesHostileFilesAtOnce)
{
    // A 20-byte file claiming 4,000,000,000 items.
    const QByteArray hugeCount = Hex("64000000 2a000000 ffff 00286bee 000000000000");
    ASSERT_EQ(hugeCount.size(), 20);
    CMenuSettings object = NewMenuSettings();
    try {
        LoadObject(object, hugeCount);
        FAIL() << "accepted";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.GetCause(), CArchiveException::endOfFile);
    }
    EXPECT_EQ(object.id, 42);
    EXPECT_EQ(object.menuItems.GetSize(), 0);

    // The font name claims 2^31 code units.
    const QByteArray hugeString = Hex("64000000 00000000 0000 fffeff ff ffff 00000080 41004200");
    EXPECT_THROW(LoadObject(object, hugeString), CArchiveException);
    EXPECT_EQ(object.style.fontName, u"Arial");

    // A map of 60,000 entries in 40 bytes.
    QByteArray hugeMap = RichBytes();
    hugeMap.truncate(hugeMap.indexOf(Hex("0300 fffeff02 2d003100")));
    hugeMap += Hex("60ea") + QByteArray(40, '\0');
    EXPECT_THROW(LoadObject(object, hugeMap), CArchiveException);
}

} // namespace
