// How what a host inserts is written in the page's character set: a
// character the set lacks is escaped the way its language reads it.
#include "publish/PageCharset.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Readable failure messages.
inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << '"' << bytes.toStdString() << '"';
}

namespace {

TEST(PageCharset, InsertedTextIsEscapedInItsOwnLanguageWhereTheSetLacksACharacter)
{
    using E = CPageCharset::Escape;
    const CPageCharset windows = CPageCharset::ForLabel("latin1");
    const struct
    {
        const char* name;
        CPageCharset charset;
        QString text;
        E escape;
        QByteArray bytes;
    } rows[] = {
        {"utf8Unchanged", CPageCharset::Utf8(), u"Caf\u00E9 \u2615"_s, E::Markup,
         "Caf\xC3\xA9 \xE2\x98\x95"},
        {"windowsMarkup", windows, u"Caf\u00E9 \u20AC \u2615"_s, E::Markup,
         "Caf\xE9 \x80 &#x2615;"},
        {"windowsCss", windows, u"\u0108u Sans"_s, E::Css, "\\108 u Sans"},
        {"windowsScript", windows, u"a\u2615\U0001F600"_s, E::Script, "a\\u2615\\uD83D\\uDE00"},
        {"undeclaredAsciiOnly", CPageCharset(), u"\u00E9"_s, E::Markup, "&#xE9;"},
        {"shiftJis", CPageCharset::ForLabel("Shift_JIS"), u"\u65E5\u00E9"_s, E::Markup,
         "\x93\xFA&#xE9;"},
        {"unknownLabel", CPageCharset::ForLabel("no-such-set"), u"\u00E9"_s, E::Css, "\\E9 "},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.charset.Encode(row.text, row.escape), row.bytes) << row.name;
}

} // namespace
