/*
 * Pins down the bytes in which menu records travel over the clipboard and how the reader treats
 * broken input. A list is a little-endian count, followed for each record by five length-prefixed
 * strings and the list of its nested records in the same form. The first tests call the encoder
 * and decoder directly, and the last two go through the application's clipboard. That clipboard is
 * shared between tests, so each of them first puts there what it relies on.
 */
#include "editor/MenuClipboard.h"
#include "model/MenuItem.h"
#include "platform/ArchiveException.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

// Builds a record without nested ones. Callers that need some add them to subItems afterwards.
CMenuItem Record(const QString& text, const QString& url = {}, const QString& target = {},
                 const QString& reservedText = {}, const QString& title = {})
{
    CMenuItem record;
    record.text = text;
    record.url = url;
    record.target = target;
    record.reservedText = reservedText;
    record.title = title;
    return record;
}

// The spaces group the bytes for the reader and are removed before the conversion: "01 00" gives
// two bytes.
QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

void PutOnClipboard(const QByteArray& payload)
{
    // The clipboard takes ownership in setMimeData, so this object must not be deleted here.
    auto* data = new QMimeData;
    data->setData(MenuDataMimeType(), payload);
    QGuiApplication::clipboard()->setMimeData(data);
}

TEST(MenuClipboard, MimeTypeNamesTheRegisteredWindowsFormat)
{
    // Qt for Windows maps a MIME type of this form to the registered clipboard format named in
    // value, so the spelling has to match exactly.
    EXPECT_EQ(MenuDataMimeType(),
              QStringLiteral("application/x-qt-windows-mime;value=\"TSY_MENU_DATA\""));
}

TEST(MenuClipboard, PayloadBytes)
{
    CMenuItemArray empty;
    EXPECT_EQ(EncodeMenuRecords(empty), Hex("00 00"));

    CMenuItemArray one;
    one.Add(Record(QStringLiteral("abc")));
    const QByteArray bytes = EncodeMenuRecords(one);
    // 2 bytes of count, 4 + 6 for "abc", 4 for each of the four empty strings and 2 for the nested
    // count: 2 + 10 + 16 + 2 = 30.
    EXPECT_EQ(bytes.size(), 30);
    EXPECT_EQ(bytes,
              Hex("01 00  FF FE FF 03 61 00 62 00 63 00  FF FE FF 00  FF FE FF 00  FF FE FF 00  "
                  "FF FE FF 00  00 00"));

    // Nested records follow their parent's five texts, after its count.
    CMenuItemArray nested;
    CMenuItem parent = Record(QStringLiteral("p"));
    parent.subItems.Add(Record(QStringLiteral("c")));
    nested.Add(parent);
    EXPECT_EQ(
        EncodeMenuRecords(nested),
        Hex("01 00  FF FE FF 01 70 00  FF FE FF 00  FF FE FF 00  FF FE FF 00  FF FE FF 00  01 00"
            "  FF FE FF 01 63 00  FF FE FF 00  FF FE FF 00  FF FE FF 00  FF FE FF 00  00 00"));
}

TEST(MenuClipboard, DecodeReadsWhatEncodeWroteAndIgnoresTheRestOfTheBlock)
{
    CMenuItemArray records;
    CMenuItem first =
        Record(QStringLiteral("Home"), QStringLiteral("http://a"), QStringLiteral("_blank"),
               QStringLiteral("r"), QStringLiteral("Home page"));
    first.subItems.Add(Record(QStringLiteral("Sub")));
    records.Add(first);
    // 300 characters don't fit a one-byte length, so this record covers the longer length form,
    // and it carries text outside ASCII as well.
    records.Add(Record(QString(300, u'\u00e9')));

    // A clipboard block may be longer than the payload.
    const QByteArray payload = EncodeMenuRecords(records) + QByteArray(4096, '\0');
    CMenuItemArray decoded;
    DecodeMenuRecords(payload, decoded);
    EXPECT_EQ(decoded, records);

    // The reader also takes the archive's 8-bit strings.
    CMenuItemArray narrow;
    // One record: length 2 and "hi" in single bytes, four empty strings, then a nested count of
    // zero.
    DecodeMenuRecords(Hex("01 00  02 68 69  00 00 00 00  00 00"), narrow);
    ASSERT_EQ(narrow.GetSize(), 1);
    EXPECT_EQ(narrow[0].text, QStringLiteral("hi"));
}

TEST(MenuClipboard, MalformedPayloadsThrowAndLeaveTheRecordsAlone)
{
    // A count of FF FF announces a 32-bit count behind it: "huge count" is 2147483647, and "count
    // beyond int" is 2147483648, one more than an int holds. In the last row five empty strings
    // are followed by the nested count 00 05, which is 1280, with no bytes left for those records.
    const struct
    {
        const char* name;
        QByteArray payload;
    } cases[] = {
        {"empty block", {}},
        {"half a count", Hex("01")},
        {"count without records", Hex("01 00")},
        {"string cut short", Hex("01 00 FF FE FF 03 61 00")},
        {"huge count", Hex("FF FF FF FF FF 7F")},
        {"count beyond int", Hex("FF FF 00 00 00 80")},
        {"huge string length", Hex("01 00 FF FE FF FF FF FF FF FF FF 7F")},
        {"nested count beyond the payload", Hex("01 00 00 00 00 00 00 00 05")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMenuItemArray records;
        // The target isn't empty beforehand, so the comparison shows that a failed read neither
        // clears it nor leaves half-read records in it.
        records.Add(Record(QStringLiteral("keep")));
        const CMenuItemArray before = records;
        EXPECT_THROW(DecodeMenuRecords(c.payload, records), CArchiveException);
        EXPECT_EQ(records, before);
    }
}

TEST(MenuClipboard, DeepNestingIsRefusedNotRecursedInto)
{
    // 100000 levels of one nested record each, then nothing: the reader must
    // stop at its nesting limit rather than exhaust the stack.
    QByteArray payload = Hex("01 00");
    // Five empty strings and a nested count of one, 7 bytes a level, so each level announces the
    // next.
    const QByteArray level = Hex("00 00 00 00 00 01 00");
    for (int i = 0; i < 100000; ++i)
        payload += level;
    CMenuItemArray records;
    EXPECT_THROW(DecodeMenuRecords(payload, records), CArchiveException);
}

TEST(MenuClipboard, CopyThenPasteThroughTheClipboard)
{
    CMenuItemArray records;
    records.Add(
        Record(QStringLiteral("One"), QStringLiteral("http://one"), {}, {}, QStringLiteral("1")));
    records.Add(Record(QStringLiteral("Two")));
    // The result is a success flag and not the number of records: two were copied and it is 1.
    EXPECT_EQ(CopyToClipboard(records), 1);
    EXPECT_TRUE(ClipboardOffersMenuData());
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->formats(), QStringList{MenuDataMimeType()});

    CMenuItemArray pasted;
    EXPECT_TRUE(PasteFromClipboard(pasted));
    EXPECT_EQ(pasted, records);
}

TEST(MenuClipboard, PasteNeedsTheFormatAndAtLeastOneRecord)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("plain text"));
    CMenuItemArray records;
    EXPECT_FALSE(ClipboardOffersMenuData());
    EXPECT_FALSE(PasteFromClipboard(records));

    // An intact list without records: the format is on offer, but there is nothing to paste and
    // the result is false.
    PutOnClipboard(Hex("00 00"));
    EXPECT_TRUE(ClipboardOffersMenuData());
    EXPECT_FALSE(PasteFromClipboard(records));
    EXPECT_EQ(records.GetSize(), 0);

    // A damaged payload is told apart from an empty one: the reader's exception passes through
    // PasteFromClipboard to the caller.
    PutOnClipboard(Hex("01 00"));
    EXPECT_THROW(PasteFromClipboard(records), CArchiveException);
}

} // namespace
