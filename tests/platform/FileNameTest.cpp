/*
 * Checks that a file name's bytes survive the trip to QString and back even when they are not
 * valid UTF-8, each undecodable byte standing as one lone low surrogate, 0xDC00 plus the byte.
 */
#include "platform/FileName.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct NameCase
{
    const char* what;
    QByteArray bytes;
    QString text; // what it reads as
};

TEST(FileName, EveryNameComesBackAsItsBytes)
{
    const NameCase cases[] = {
        {"ASCII", "index.html", QStringLiteral("index.html")},
        {"UTF-8", "caf\xC3\xA9.jpg", QString::fromUtf8("caf\xC3\xA9.jpg")},
        {"four-byte UTF-8", "\xF0\x9F\x98\x80.png", QString::fromUtf8("\xF0\x9F\x98\x80.png")},
        {"Latin-1 byte", "caf\xE9.jpg", QStringLiteral("caf") + QChar(0xDCE9) + u".jpg"_s},
        {"invalid pair", "bad\xFF\xFE.html",
         QStringLiteral("bad") + QChar(0xDCFF) + QChar(0xDCFE) + u".html"_s},
        {"cut sequence", "a\xE2\x82", QStringLiteral("a") + QChar(0xDCE2) + QChar(0xDC82)},
        {"overlong slash", "\xC0\xAF", QString() + QChar(0xDCC0) + QChar(0xDCAF)},
        {"encoded surrogate", "\xED\xA0\x80",
         QString() + QChar(0xDCED) + QChar(0xDCA0) + QChar(0xDC80)},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecodeFileName(c.bytes), c.text);
        EXPECT_EQ(EncodeFileName(c.text), c.bytes);
    }
}

TEST(FileName, EveryByteValueSurvives)
{
    QByteArray all;
    // Starts at 1 because a file name cannot hold a NUL. In rising order no lead byte is followed
    // by a continuation byte, so bytes 0x80 to 0xFF all need the escaped form.
    for (int b = 1; b < 256; ++b)
        all += char(b);
    EXPECT_EQ(EncodeFileName(DecodeFileName(all)), all);
    EXPECT_EQ(EscapedFileNameByte(0xDCE9), 0xE9);
    EXPECT_EQ(EscapedFileNameByte(u'a'), -1);
}

} // namespace
