// The user manual: the PDF that the Help button opens, built beside the
// module from docs/manual.md, and the tool that renders it.
#include "controls/StylePage.h"
#include "platform/DialogTemplate.h"
#include "resources/GeneralPageTemplate.h"
#include "resources/MenuItemTemplate.h"
#include "resources/SelectPageTemplate.h"
#include "resources/StylePageTemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

const QString binaryDir = QStringLiteral(ORVALLE_BINARY_DIR);
const QString sourceDir = QStringLiteral(ORVALLE_SOURCE_DIR);

// An unreadable file and an empty one both give an empty array, so callers that need content check
// for emptiness.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A short write counts as a failure. The file is closed on return, so a tool started afterwards
// reads the full contents.
bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Page objects of a PDF (the page tree node is "/Type /Pages").
int PageCount(const QByteArray& pdf)
{
    // The lookahead refuses a letter after "/Page": "/Type /Page /Parent" counts, "/Type /Pages"
    // does not. The page objects have to stand uncompressed in the file to be found.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![A-Za-z])"));
    int count = 0;
    // Latin-1 turns each byte into one character, so binary streams inside the PDF cannot upset
    // the decoding.
    for (auto it = page.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next())
        ++count;
    return count;
}

bool IsCompletePdf(const QByteArray& bytes)
{
    // Trimming allows for the line break that may follow the end marker.
    return bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF");
}

struct ToolRun
{
    // Stays -1 when the tool gave no exit code of its own: it did not start, ran out of time or
    // crashed. A test that expects 0, 1 or 2 therefore fails in those cases.
    int status = -1;
    QString errors;
};

ToolRun RunTool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(MAKE_MANUAL_PROGRAM), arguments);
    ToolRun run;
    // False if the program could not be started or is still running after 60 seconds. In the
    // second case the destructor of QProcess kills it, so no process outlives the test.
    if (!process.waitForFinished(60000))
        return run;
    // After a crash the exit code means nothing, so it is replaced by -1.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

TEST(ManualPdf, IsBuiltBesideTheModuleWhereHelpLooksForIt)
{
    // Module and manual share folder and base name and differ only in the suffix;
    // HelpDocumentPathFor has to turn the first path into the second.
    const QString module = QDir(binaryDir).filePath(QStringLiteral("bin/Orvalle.uqvx"));
    const QString pdf = QDir(binaryDir).filePath(QStringLiteral("bin/Orvalle.pdf"));
    ASSERT_TRUE(QFileInfo::exists(module)) << module.toStdString();
    EXPECT_EQ(HelpDocumentPathFor(module), pdf);

    const QByteArray bytes = ReadAll(pdf);
    ASSERT_FALSE(bytes.isEmpty()) << pdf.toStdString() << " is missing or empty";
    EXPECT_TRUE(IsCompletePdf(bytes));
    EXPECT_GT(PageCount(bytes), 1);

    const QFileInfo source(QDir(sourceDir).filePath(QStringLiteral("docs/manual.md")));
    ASSERT_TRUE(source.exists());
    // Equal times pass, because a file system with coarse time stamps can give both files the same
    // one.
    EXPECT_GE(QFileInfo(pdf).lastModified(), source.lastModified())
        << "the PDF is older than docs/manual.md: the build did not render it again";
}

// What the property sheet and its dialogs show, by template: captions of
// labels, group boxes and buttons, and the entries of the fixed lists.
QStringList VisibleTexts(const DialogTemplate& dialog)
{
    // The color buttons draw a swatch, never their caption.
    const int style = StylePageTemplate().id;
    // Keyed by dialog and control id together, so that a control of another dialog which happens
    // to have the same number is not skipped.
    const std::set<std::pair<int, int>> swatches = {
        {style, StylePageId::text},
        {style, StylePageId::textHover},
        {style, StylePageId::icon},
        {style, StylePageId::background},
        {style, StylePageId::backgroundHover},
        {style, StylePageId::iconHover},
        {MenuItemTemplate().id, MenuItemId::color},
    };
    QStringList texts{dialog.caption};
    for (const DialogControl& control : dialog.controls) {
        // Skipping drops the control's list entries along with its caption.
        if (control.kind == ControlKind::TreeView || swatches.count({dialog.id, control.id}))
            continue;
        // The order of the three replacements matters. "A && &B" becomes "A \x01 &B", then "A \x01
        // B", then "A & B"; removing the single marks first would lose the real ampersand as well.
        QString caption = control.caption;
        // A lone "&" marks the mnemonic; "&&" is an ampersand.
        caption.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&');
        caption.replace(u'\x01', u'&');
        texts << caption.trimmed();
        for (const QString& entry : control.entries)
            texts << entry.trimmed();
    }
    // Controls without a caption leave empty strings. Every text contains the empty string, so
    // checking them would prove nothing.
    texts.removeAll(QString());
    return texts;
}

TEST(ManualText, NamesEveryCaptionAndListEntryOfTheEditor)
{
    const QString manual =
        QString::fromUtf8(ReadAll(QDir(sourceDir).filePath(QStringLiteral("docs/manual.md"))));
    ASSERT_FALSE(manual.isEmpty());
    const DialogTemplate* dialogs[] = {&GeneralPageTemplate(), &StylePageTemplate(),
                                       &MenuItemTemplate(), &SelectPageTemplate()};
    for (const DialogTemplate* dialog : dialogs) {
        for (const QString& text : VisibleTexts(*dialog)) {
            // A case-sensitive substring search: markup around a caption in the manual does no
            // harm, but markup or a line break inside it makes the check fail.
            EXPECT_TRUE(manual.contains(text))
                << "the manual does not mention \"" << text.toStdString() << "\" of dialog "
                << dialog->id;
        }
    }
}

TEST(MakeManual, WritesAPagedPdfAndCreatesTheFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray markdown = "# Sample\n\nIntroduction.\n\n| A | B |\n|---|---|\n| 1 | 2 |\n";
    // Forty sections are more than one page holds, which the page count at the end relies on.
    for (int section = 1; section <= 40; ++section)
        markdown += "\n## Section " + QByteArray::number(section) +
                    "\n\nSome text that fills the page, line after line.\n";
    const QString input = dir.filePath(QStringLiteral("in.md"));
    ASSERT_TRUE(WriteAll(input, markdown));
    // Neither "nested" nor "bin" exists in the fresh temporary folder, so the tool has to create
    // both levels.
    const QString output = dir.filePath(QStringLiteral("nested/bin/out.pdf"));

    const ToolRun run = RunTool({input, output});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    const QByteArray pdf = ReadAll(output);
    EXPECT_TRUE(IsCompletePdf(pdf));
    EXPECT_GT(PageCount(pdf), 1);
}

// Page images of the real manual, for people to proofread; they must show
// the same pages as the PDF.
TEST(MakeManual, PageImagesMatchThePdf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString images = QDir(binaryDir).filePath(QStringLiteral("screenshots/manual"));
    // Images of an earlier run have to go first. If the manual shrank from 12 pages to 10, two old
    // files would remain and the count below would be wrong.
    QDir(images).removeRecursively();
    const QString output = dir.filePath(QStringLiteral("manual.pdf"));

    const ToolRun run = RunTool({QDir(sourceDir).filePath(QStringLiteral("docs/manual.md")), output,
                                 QStringLiteral("--png"), images});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    const QStringList pages =
        QDir(images).entryList({QStringLiteral("page-*.png")}, QDir::Files, QDir::Name);
    EXPECT_EQ(pages.size(), PageCount(ReadAll(output)));
    // Unlike an index, value() gives an empty string if no image was written, so the test fails
    // instead of reading out of range.
    EXPECT_EQ(pages.value(0), QStringLiteral("page-01.png"));
}

struct FailureCase
{
    const char* name;
    const char* input; // contents of the input file, or nullptr for none
    // If false, the tool gets the input path alone, while the old PDF still lies beside it.
    bool passOutput;
    int status;
};

// Needs no members: each case gets its own temporary folder inside the test body.
class MakeManualFailure : public testing::TestWithParam<FailureCase>
{
};

// A failed run reports why, and leaves the PDF that was there untouched:
// a half-written manual must not look newer than its source.
TEST_P(MakeManualFailure, ReportsAndKeepsTheOldPdf)
{
    const FailureCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString input = dir.filePath(QStringLiteral("in.md"));
    // Without contents the file is not created at all, which differs from a file holding only
    // blank lines.
    if (c.input) {
        ASSERT_TRUE(WriteAll(input, c.input));
    }
    const QString output = dir.filePath(QStringLiteral("out.pdf"));
    // Not a usable document, just bytes that a new rendering would not reproduce, so any rewrite
    // of the file shows in the last comparison.
    const QByteArray previous = "%PDF-1.4 previous manual\n%%EOF\n";
    ASSERT_TRUE(WriteAll(output, previous));

    const ToolRun run = RunTool(c.passOutput ? QStringList{input, output} : QStringList{input});
    EXPECT_EQ(run.status, c.status);
    EXPECT_FALSE(run.errors.trimmed().isEmpty());
    EXPECT_EQ(ReadAll(output), previous);
}

// Status 1 stands for an input that is missing or holds only white space, status 2 for a call
// without an output path.
INSTANTIATE_TEST_SUITE_P(Cases, MakeManualFailure,
                         testing::Values(FailureCase{"MissingInput", nullptr, true, 1},
                                         FailureCase{"EmptyInput", "  \n\n \n", true, 1},
                                         FailureCase{"NoOutputGiven", "# Manual\n", false, 2}),
                         [](const testing::TestParamInfo<FailureCase>& row) {
                             // The name becomes part of the test's name, so GoogleTest needs it to
                             // be unique among the rows and made of letters, digits and
                             // underscores.
                             return std::string(row.param.name);
                         });

} // namespace
