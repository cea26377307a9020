// The archive primitives: their exact bytes, the forms a reader must accept,
// and refusal of truncated or oversized data without trusting its lengths.
#include "platform/Archive.h"
#include "tests/platform/ArchiveBytes.h"
#include "tests/platform/PipeDevice.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Turns the outcome of a load into a value that can be compared: the cause of the archive
// exception, or none when the read went through. Exceptions of other types pass on to the test,
// and the number of unread bytes is dropped.
CArchiveException::Cause CauseOfLoading(const QByteArray& bytes,
                                        const std::function<void(CArchive&)>& read)
{
    try {
        LoadWith(bytes, read);
    } catch (const CArchiveException& e) {
        return e.GetCause();
    }
    return CArchiveException::none;
}

struct CountRow
{
    const char* name;
    std::uint32_t count;
    const char* bytes;
};

class CountEncoding : public testing::TestWithParam<CountRow>
{
};

TEST_P(CountEncoding, WritesShortestFormAndReadsItBack)
{
    const CountRow& row = GetParam();
    const QByteArray stored = StoreWith([&](CArchive& ar) { ar.WriteCount(row.count); });
    EXPECT_EQ(stored.toHex(' '), Hex(row.bytes).toHex(' '));
    std::uint32_t read = 0;
    EXPECT_EQ(LoadWith(stored, [&](CArchive& ar) { read = ar.ReadCount(); }), 0);
    EXPECT_EQ(read, row.count);
}

// Counts below 0xFFFF take two bytes, low byte first. 0xFFFF itself announces a four-byte count,
// so it cannot stand for its own value and is the first count to need the long form: 0x12345678
// becomes ffff 78563412.
INSTANTIATE_TEST_SUITE_P(Archive, CountEncoding,
                         testing::Values(CountRow{"zero", 0, "0000"},
                                         CountRow{"largestShort", 0xFFFE, "feff"},
                                         CountRow{"firstLong", 0xFFFF, "ffff ffff0000"},
                                         CountRow{"large", 0x12345678, "ffff 78563412"}),
                         [](const auto& row) { return std::string(row.param.name); });

struct StringRow
{
    const char* name;
    qsizetype length; // of a string of 'x', or -1 for the text below
    const char16_t* text;
    const char* prefix; // the bytes before the code units
};

class StringEncoding : public testing::TestWithParam<StringRow>
{
};

TEST_P(StringEncoding, WritesMarkerLengthAndUnits)
{
    const StringRow& row = GetParam();
    // The generated form is used for lengths from 0 up, and those rows leave text null; −1 selects
    // the literal instead.
    const QString text = row.length >= 0 ? QString(row.length, u'x') : QString::fromUtf16(row.text);
    const QByteArray stored = StoreWith([&](CArchive& ar) { ar.WriteString(text); });

    QByteArray expected = Hex(row.prefix);
    for (QChar c : text) {
        expected += char(c.unicode() & 0xFF);
        expected += char(c.unicode() >> 8);
    }
    ASSERT_EQ(stored.size(), expected.size());
    EXPECT_EQ(stored.left(16).toHex(' '), expected.left(16).toHex(' '));
    // Compared as a plain bool, so that a mismatch in a string of 100000 units does not print it
    // in full. The size and the first 16 bytes above already give a readable hint.
    EXPECT_TRUE(stored == expected);

    QString read;
    EXPECT_EQ(LoadWith(stored, [&](CArchive& ar) { read = ar.ReadString(); }), 0);
    EXPECT_TRUE(read == text);
}

// After the marker fffeff, lengths below 255 take one byte. From 255 on, ff and two bytes follow,
// so 300 = 0x012C is written ff 2c01. The two-byte form ends at 0xFFFD: an ff followed by 0xFFFE
// would look the same as the marker, and 0xFFFF announces four more bytes. Lengths count UTF-16
// units, so the three characters of nonLatin make 4, the last one being a surrogate pair.
INSTANTIATE_TEST_SUITE_P(
    Archive, StringEncoding,
    testing::Values(StringRow{"empty", 0, nullptr, "fffeff 00"},
                    StringRow{"oneLetter", -1, u"A", "fffeff 01"},
                    StringRow{"nonLatin", -1, u"\u00e9\u20ac\U0001F600", "fffeff 04"},
                    StringRow{"longestOneByteLength", 254, nullptr, "fffeff fe"},
                    StringRow{"firstTwoByteLength", 255, nullptr, "fffeff ff ff00"},
                    StringRow{"threeHundred", 300, nullptr, "fffeff ff 2c01"},
                    StringRow{"longestTwoByteLength", 0xFFFD, nullptr, "fffeff ff fdff"},
                    StringRow{"firstFourByteLength", 0xFFFE, nullptr, "fffeff ff ffff feff0000"},
                    // Larger than the archive's buffer: written and read in one block.
                    StringRow{"beyondBuffer", 100000, nullptr, "fffeff ff ffff a0860100"}),
    [](const auto& row) { return std::string(row.param.name); });

struct ReadFormRow
{
    const char* name;
    const char* bytes;
    const char16_t* text;
};

class StringReadForms : public testing::TestWithParam<ReadFormRow>
{
};

// Older writers stored 8-bit text without the marker; it reads as
// Windows-1252.
TEST_P(StringReadForms, AcceptsEveryLengthForm)
{
    const ReadFormRow& row = GetParam();
    QString read;
    EXPECT_EQ(LoadWith(Hex(row.bytes), [&](CArchive& ar) { read = ar.ReadString(); }), 0);
    EXPECT_EQ(read, QString::fromUtf16(row.text));
}

// In the Windows-1252 row 80, 9f and e9 become the euro sign, Ÿ and é, while 81, which has no
// character there, is kept as U+0081. The wide row shows that a long length form is accepted even
// for a single unit.
INSTANTIATE_TEST_SUITE_P(
    Archive, StringReadForms,
    testing::Values(ReadFormRow{"ansiEmpty", "00", u""},
                    ReadFormRow{"ansiOneByteLength", "03 414243", u"ABC"},
                    ReadFormRow{"ansiWindows1252", "05 80 9f e9 81 41",
                                u"\u20ac\u0178\u00e9\u0081A"},
                    ReadFormRow{"ansiTwoByteLength", "ff 0200 4142", u"AB"},
                    ReadFormRow{"ansiFourByteLength", "ff ffff 02000000 4142", u"AB"},
                    ReadFormRow{"wideFourByteLength", "fffeff ff ffff 01000000 4100", u"A"}),
    [](const auto& row) { return std::string(row.param.name); });

// After the marker, 0xFFFE in the two-byte form is a length, not a marker.
TEST(Archive, WideLengthFFFEAfterMarkerReadsThatManyUnits)
{
    // Built by hand because WriteString stores this length in the four-byte form, so the two-byte
    // form cannot come from a round trip.
    QByteArray bytes = Hex("fffeff ff feff");
    bytes.append(0xFFFE * 2, 'a');
    QString read;
    EXPECT_EQ(LoadWith(bytes, [&](CArchive& ar) { read = ar.ReadString(); }), 0);
    EXPECT_EQ(read, QString(0xFFFE, QChar(0x6161)));
}

// Every primitive, cut at every byte, fails with endOfFile rather than
// reading past the data or returning a short value.
TEST(Archive, TruncatedPrimitivesThrowEndOfFile)
{
    const QByteArray string300 =
        StoreWith([](CArchive& ar) { ar.WriteString(QString(300, u'q')); });
    const struct
    {
        const char* name;
        QByteArray bytes;
        std::function<void(CArchive&)> read;
    } cases[] = {
        {"int", Hex("78563412"), [](CArchive& ar) { ar.ReadInt(); }},
        {"longCount", Hex("ffff 78563412"), [](CArchive& ar) { ar.ReadCount(); }},
        {"wideString", Hex("fffeff 02 41004200"), [](CArchive& ar) { ar.ReadString(); }},
        {"ansiLongString", Hex("ff ffff 02000000 4142"), [](CArchive& ar) { ar.ReadString(); }},
        {"string300", string300, [](CArchive& ar) { ar.ReadString(); }},
    };
    for (const auto& c : cases) {
        // Starts with no data at all and ends one byte short, so the cuts fall inside markers,
        // lengths and contents alike.
        for (qsizetype cut = 0; cut < c.bytes.size(); ++cut)
            EXPECT_EQ(CauseOfLoading(c.bytes.left(cut), c.read), CArchiveException::endOfFile)
                << c.name << " cut at " << cut;
        // The uncut bytes must load, which shows that the failures above come from the cut and not
        // from the data.
        EXPECT_EQ(CauseOfLoading(c.bytes, c.read), CArchiveException::none) << c.name;
    }
}

// A length the rest of the data cannot hold is refused before anything is
// allocated for it.
TEST(Archive, RefusesLengthsTheRemainingBytesCannotHold)
{
    // 2^31 code units announced, 8 bytes present.
    const QByteArray hugeString = Hex("fffeff ff ffff 00000080 4100420043004400");
    // Still holds this text after the failed load, since the exception leaves before the
    // assignment.
    QString read = QStringLiteral("untouched");
    try {
        LoadWith(hugeString, [&](CArchive& ar) { read = ar.ReadString(); });
        FAIL() << "accepted";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.GetCause(), CArchiveException::endOfFile);
        EXPECT_TRUE(e.Message().contains(u"2147483648")) << e.Message().toStdString();
    }
    EXPECT_EQ(read, u"untouched");

    // Ten records of 2 bytes need 20, but only 2 bytes follow the count, so it is refused. The
    // next case is the exact fit, one record and 2 bytes, which must pass.
    EXPECT_EQ(CauseOfLoading(Hex("0a00 0000"),
                             [](CArchive& ar) { ar.RequireRecords(ar.ReadCount(), 2, "entries"); }),
              CArchiveException::endOfFile);
    EXPECT_EQ(CauseOfLoading(Hex("0100 0000"),
                             [](CArchive& ar) { ar.RequireRecords(ar.ReadCount(), 2, "entries"); }),
              CArchiveException::none);
}

// A pipe cannot tell how much follows: the reader then takes a bogus length
// only as far as real bytes arrive, and never reads beyond what it needs.
TEST(Archive, SequentialDeviceReadsOnlyWhatItNeeds)
{
    QByteArray data = StoreWith([](CArchive& ar) {
        ar.WriteString(QString(70000, u'z'));
        ar.WriteInt(42);
    });
    data += "tail";
    CPipeDevice device(data);
    {
        CArchive ar(&device, CArchive::load);
        EXPECT_EQ(ar.BytesRemaining(), -1);
        EXPECT_EQ(ar.ReadString(), QString(70000, u'z'));
        EXPECT_EQ(ar.ReadInt(), 42);
    }
    // A pipe cannot take bytes back, so anything read ahead by the archive would be missing here.
    EXPECT_EQ(device.readAll(), "tail");

    // Announces 2^31 units but delivers two. With the remaining size unknown the length cannot be
    // refused up front, so the read has to fail when the data runs out.
    CPipeDevice pipe(Hex("fffeff ff ffff 00000080 41004200"));
    CArchive ar(&pipe, CArchive::load);
    EXPECT_THROW(ar.ReadString(), CArchiveException);
}

TEST(Archive, CloseHandsUnreadBytesBackToTheDevice)
{
    QByteArray data = Hex("2a000000 0700") + "rest of the file";
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    {
        // The inner scope matters: the archive is destroyed at its end, and that moves the
        // buffer's position back to the first byte not consumed. Reading the device before then
        // could miss bytes the archive has fetched ahead.
        CArchive ar(&buffer, CArchive::load);
        EXPECT_EQ(ar.ReadInt(), 42);
        EXPECT_EQ(ar.ReadCount(), 7u);
        EXPECT_EQ(ar.BytesRemaining(), 16);
    }
    EXPECT_EQ(buffer.readAll(), "rest of the file");
}

// The size of a file is asked once and counted down from there: through
// buffered reads, blocks larger than the buffer that bypass it, and bytes
// handed back on Flush, the count stays what the file really has left.
TEST(Archive, BytesRemainingFollowsReadsAndHandBacks)
{
    // The declaration order keeps teardown valid: the archive goes first, while its file still
    // exists, and the directory is removed last, after the file is closed.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("object")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray block(200000, 'b');
    file.write(Hex("2a000000"));
    file.write(block);
    file.write("tail");
    file.close();
    const qint64 size = 4 + block.size() + 4;

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    CArchive ar(&file, CArchive::load);
    EXPECT_EQ(ar.BytesRemaining(), size);
    EXPECT_EQ(ar.ReadInt(), 42);
    EXPECT_EQ(ar.BytesRemaining(), size - 4);
    QByteArray read(block.size(), Qt::Uninitialized);
    ar.Read(read.data(), read.size());
    EXPECT_EQ(read, block);
    EXPECT_EQ(ar.BytesRemaining(), 4);
    EXPECT_EQ(ar.ReadByte(), 't');
    // One byte of "tail" has been taken, so the file must stand 3 bytes before its end, whatever
    // was fetched ahead.
    ar.Flush();
    EXPECT_EQ(file.pos(), size - 3);
    EXPECT_EQ(ar.BytesRemaining(), 3);
    char rest[3];
    ar.Read(rest, 3);
    EXPECT_EQ(QByteArray(rest, 3), "ail");
    EXPECT_EQ(ar.BytesRemaining(), 0);
    EXPECT_THROW(ar.ReadByte(), CArchiveException);
}

TEST(Archive, WrongDirectionAndFailedWritesThrow)
{
    QByteArray data = Hex("01000000");
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    CArchive loading(&buffer, CArchive::load);
    try {
        loading.WriteInt(1);
        FAIL() << "wrote into a loading archive";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.GetCause(), CArchiveException::readOnly);
    }
    // The refused write must not disturb reading: the value is still there.
    EXPECT_EQ(loading.ReadInt(), 1);

    QByteArray out;
    QBuffer target(&out);
    target.open(QIODevice::WriteOnly);
    CArchive storing(&target, CArchive::store);
    try {
        storing.ReadInt();
        FAIL() << "read from a storing archive";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.GetCause(), CArchiveException::writeOnly);
    }

    // A device that refuses the bytes makes Close report it.
    QByteArray readOnlyData;
    QBuffer readOnly(&readOnlyData);
    readOnly.open(QIODevice::ReadOnly);
    CArchive failing(&readOnly, CArchive::store);
    // Stands outside the try block, so it must not throw itself: the short text waits in the
    // archive's buffer and the device's refusal comes to light in Close.
    failing.WriteString(QStringLiteral("lost"));
    try {
        failing.Close();
        FAIL() << "a failed write went unreported";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.GetCause(), CArchiveException::genericException);
    }
}

TEST(Archive, NestingStopsAtTheLimitAndUnwinds)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    CArchive ar(&buffer, CArchive::load);
    // Each level holds its guard while the deeper ones run, so maxNestingDepth guards exist at
    // once in the last call. Reaching that number is allowed; one more is not.
    std::function<int(int)> descend = [&](int level) -> int {
        CArchive::Nesting guard(ar);
        return level == CArchive::maxNestingDepth ? level : descend(level + 1);
    };
    EXPECT_EQ(descend(1), CArchive::maxNestingDepth);
    // The levels above were released: the full depth is available again,
    // and one more level is refused.
    std::function<void(int)> tooDeep = [&](int level) {
        // There is no other end to this recursion than the exception from the guard.
        CArchive::Nesting guard(ar);
        tooDeep(level + 1);
    };
    try {
        tooDeep(1);
        FAIL() << "no limit";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.GetCause(), CArchiveException::tooDeep);
    }
    // Unwinding through the exception must release the guards just as returning does.
    EXPECT_EQ(descend(1), CArchive::maxNestingDepth);
}

TEST(ArchiveException, NamesItsCause)
{
    const CArchiveException e(CArchiveException::endOfFile, QStringLiteral("reading a string"));
    EXPECT_EQ(e.CauseName(), u"endOfFile");
    EXPECT_EQ(e.Message(), u"archive error (endOfFile): reading a string");
    EXPECT_STREQ(e.what(), "archive error (endOfFile): reading a string");
}

} // namespace
