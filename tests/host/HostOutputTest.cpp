// The host's one escaping of what reaches the terminal, in process.
#include "host/HostOutput.h"

#include <gtest/gtest.h>

namespace {

// Feeds PrintableText a table of strings and compares each result with the expected text. Ordinary
// text, accents and arrows included, must come back unchanged, while control characters and line
// separators must turn into visible escapes.
struct EscapeRow
{
    const char* name;
    QString text;
    QString printed;
};

class Printable : public testing::TestWithParam<EscapeRow>
{
};

TEST_P(Printable, ControlCharactersBecomeEscapes)
{
    EXPECT_EQ(PrintableText(GetParam().text), GetParam().printed);
}

INSTANTIATE_TEST_SUITE_P(
    HostOutput, Printable,
    testing::Values(
        EscapeRow{"plainTextStays", QStringLiteral("menu.orv: caf\u00e9 \u2192 ok \\x41"),
                  QStringLiteral("menu.orv: caf\u00e9 \u2192 ok \\x41")},
        EscapeRow{"lineEnds", QStringLiteral("a\r\nb\tc"), QStringLiteral("a\\x0d\\x0ab\\x09c")},
        EscapeRow{"terminalControls", QStringLiteral("\u001b[2J\u0007\u007f"),
                  QStringLiteral("\\x1b[2J\\x07\\x7f")},
        EscapeRow{"c1Controls", QStringLiteral("\u009b31m\u0085"), QStringLiteral("\\x9b31m\\x85")},
        EscapeRow{"lineSeparators", QStringLiteral("a\u2028b\u2029"),
                  QStringLiteral("a\\u2028b\\u2029")},
        EscapeRow{"nul", QString(QChar(0)), QStringLiteral("\\x00")}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
