// The host's one file helper and its one escaping, in process.
#include "platform/SafeFiles.h"
#include "host/HostOutput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks the escaping of terminal text by PrintableText, then whole-file writes and bounded reads
// with real files and pipes. Rows of input and expected output feed the parameterised test, one
// test per row, with the expected text written out by hand. The file tests share a fixture whose
// temporary folder goes away with it, and they check the mode, the bytes or the error text a call
// leaves.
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

// The first row holds a typed backslash, which passes through undoubled.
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

class HostFiles : public testing::Test
{
protected:
    QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
};

// A replaced file keeps its permissions; a new one gets what the umask leaves.
TEST_F(HostFiles, AWriteKeepsTheModeOfTheFileItReplaces)
{
    QString error;
    ASSERT_TRUE(WriteFileWhole(Path("kept"), "old", &error)) << error.toStdString();
    // chmod ignores the umask, so the file has exactly 0640 before it is replaced.
    ASSERT_EQ(::chmod(QFile::encodeName(Path("kept")).constData(), 0640), 0);
    ASSERT_TRUE(WriteFileWhole(Path("kept"), "new", &error)) << error.toStdString();
    struct stat info
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(Path("kept")).constData(), &info), 0);
    // The mask drops the file type bits and keeps the permission, setuid, setgid and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // The umask belongs to the whole process, so it is fixed for this one write and then put back.
    // With 022, a file asked for as 0666 ends up 0644.
    const mode_t mask = ::umask(022);
    ASSERT_TRUE(WriteFileWhole(Path("fresh"), "new", &error)) << error.toStdString();
    ::umask(mask);
    ASSERT_EQ(::stat(QFile::encodeName(Path("fresh")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    // Hidden files are listed too, so a leftover temporary file would show up here. The list comes
    // sorted by name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("fresh"), QStringLiteral("kept")}));
}

// A pipe is read to its end for an object file, within the limit; a text
// file must be a regular file.
TEST_F(HostFiles, APipeIsReadWhereTheCallerAllowsIt)
{
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // Twelve bytes fit in the pipe's buffer, so the write does not block although nobody reads
    // yet. Closing the write end afterwards is what lets the reader see the end.
    ASSERT_EQ(::write(fds[1], "object bytes", 12), 12);
    ::close(fds[1]);
    const QString path = QStringLiteral("/dev/fd/%1").arg(fds[0]);
    QByteArray bytes;
    QString error;
    // The refusal must not consume anything: the read below still expects all twelve bytes from
    // the same pipe.
    EXPECT_FALSE(ReadFileBounded(path, textFileLimit, bytes, &error));
    EXPECT_EQ(error,
              path + QStringLiteral(": not a regular file; a text file is read only from one"));
    ASSERT_TRUE(ReadFileBounded(path, objectFileLimit, bytes, &error)) << error.toStdString();
    EXPECT_EQ(bytes, "object bytes");
    ::close(fds[0]);

    // A pipe that brings more than the limit stops at the limit.
    ASSERT_EQ(::pipe(fds), 0);
    ASSERT_EQ(::write(fds[1], "0123456789", 10), 10);
    ::close(fds[1]);
    // Ten bytes wait in the pipe against a limit of 8.
    const CReadLimit small{"a small file", 8, true};
    EXPECT_FALSE(ReadFileBounded(QStringLiteral("/dev/fd/%1").arg(fds[0]), small, bytes, &error));
    EXPECT_TRUE(error.endsWith(u": larger than 8 bytes, the most read for a small file"))
        << error.toStdString();
    ::close(fds[0]);
}

} // namespace
