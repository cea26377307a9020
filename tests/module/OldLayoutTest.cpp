// A module built before the interface became abstract, from a frozen copy of
// its old shape, still runs under the current host: every line of a script
// reaches the operation of that name, with its arguments in place, and the
// object keeps its state between calls, through the real program.
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/HostRun.h"

namespace {

// One script line paired with the answer it must produce. The rows form a single session, so their
// order matters: SetID 77 is why the later GetHtml "arg" answers "id 77", New makes the next
// GetCSS answer 0,0,0,0, and Load old.orv brings id 77 back from what Store wrote. A row moved or
// inserted can change what later rows must expect.
struct Row
{
    // Holds no line break, because the test ends each row with one and pairs answers with rows by
    // position.
    const char* line;     // script line
    // Compared as exact text, so key order and spacing count as well as the values.
    const char* expected; // its JSON answer
};

// Each answer names the operation that ran; the integer operations answer
// with their slot number.
const Row rows[] = {
    {R"(GetVersion)", R"({"op": "GetVersion", "result": 10})"},
    {R"(GetMinimumSize 3 4)", R"({"op": "GetMinimumSize", "result": {"width": 31, "height": 42}})"},
    {R"(Move 1 2 30 40)", R"({"op": "Move", "result": null})"},
    {R"(SetID 77)", R"({"op": "SetID", "result": null})"},
    {R"(GetHtml "arg")", R"({"op": "GetHtml", "result": "GetHtml arg id 77"})"},
    {R"(GetHeaderHtml)", R"({"op": "GetHeaderHtml", "result": "GetHeaderHtml"})"},
    {R"(CopyFiles "out" "second")", R"({"op": "CopyFiles", "result": 6})"},
    {R"(GetAssetCount)", R"({"op": "GetAssetCount", "result": 9})"},
    {R"(GetBkColor)", R"({"op": "GetBkColor", "result": "GetBkColor"})"},
    {R"(GetStartofPageHTML)", R"({"op": "GetStartofPageHTML", "result": "GetStartofPageHTML"})"},
    {R"(SetUniqueName "unique")", R"({"op": "SetUniqueName", "result": null})"},
    {R"(GetUniqueName)", R"({"op": "GetUniqueName", "result": "GetUniqueName unique"})"},
    {R"(SetSiteStructure "<site/>")", R"({"op": "SetSiteStructure", "result": null})"},
    {R"(GetTheme)", R"({"op": "GetTheme", "result": "GetTheme <site/>"})"},
    {R"(IncludePngFix)", R"({"op": "IncludePngFix", "result": 17})"},
    // CopyFiles left one link; the host checks a link number against the count.
    {R"(GetURLCount)", R"({"op": "GetURLCount", "result": 1})"},
    {R"(GetURL 0)", R"({"op": "GetURL", "result": "GetURL 0 out+second"})"},
    {R"(SetURL 0 "http://two")", R"({"op": "SetURL", "result": null})"},
    {R"(GetURL 0)", R"({"op": "GetURL", "result": "GetURL 0 http://two"})"},
    {R"(GetBkImage)", R"({"op": "GetBkImage", "result": "GetBkImage"})"},
    {R"(GetDisplayMode)", R"({"op": "GetDisplayMode", "result": 22})"},
    {R"(SetAssetFileName 5 "five.png")", R"({"op": "SetAssetFileName", "result": null})"},
    {R"(GetAssetFileName 6)",
     R"({"op": "GetAssetFileName", "result": "GetAssetFileName 6 5=five.png"})"},
    {R"(GetDocumentReadyScript)",
     R"({"op": "GetDocumentReadyScript", "result": "GetDocumentReadyScript"})"},
    {R"(IncludeResource "a.js")",
     R"({"op": "IncludeResource", "result": ["a.js", "IncludeResource"]})"},
    {R"(SetPublishFolders "jpg|images" "css|styles")",
     R"({"op": "SetPublishFolders", "result": ["jpg|images", "css|styles", "SetPublishFolders"]})"},
    {R"(SetStyleSheet "sheet")", R"({"op": "SetStyleSheet", "result": null})"},
    {R"(SetRootFolder "root")", R"({"op": "SetRootFolder", "result": null})"},
    {R"(SetSharedFolder "shared")", R"({"op": "SetSharedFolder", "result": null})"},
    {R"(GetBeginOfBodyHTML)",
     R"({"op": "GetBeginOfBodyHTML", "result": "GetBeginOfBodyHTML sheet"})"},
    {R"(GetEndOfBodyHTML)",
     R"({"op": "GetEndOfBodyHTML", "result": "GetEndOfBodyHTML root shared"})"},
    {R"(GetCSS)", R"({"op": "GetCSS", "result": "GetCSS 1,2,30,40 jpg|images,css|styles"})"},
    {R"(IncludeFonts "Arial")", R"({"op": "IncludeFonts", "result": ["Arial", "IncludeFonts"]})"},
    {R"(UseDIV)", R"({"op": "UseDIV", "result": 36})"},
    {R"(LoadBreakpointData 3 4)", R"({"op": "LoadBreakpointData", "result": null})"},
    {R"(GetBreakPointCSS 1 2 3 4)",
     R"({"op": "GetBreakPointCSS", "result": "GetBreakPointCSS 1 2 3 4 at 304"})"},
    {R"(Store old.orv)", R"({"op": "Store", "result": null})"},
    {R"(New)", R"({"op": "New", "result": null})"},
    {R"(GetCSS)", R"({"op": "GetCSS", "result": "GetCSS 0,0,0,0 "})"},
    {R"(Load old.orv)", R"({"op": "Load", "result": null})"},
    {R"(GetHtml "x")", R"({"op": "GetHtml", "result": "GetHtml x id 77"})"},
    {R"(GetURL 0)", R"({"op": "GetURL", "result": "GetURL 0 1,2,30,40"})"},
    {R"(Draw old.png 8 6 0 0 8 6)", R"({"op": "Draw", "result": null})"},
};

// Joins the rows into one script and runs the host once over it, which is what lets state set by
// one row show up in the answer to another.
TEST(OldLayoutModule, TheCurrentHostDrivesEverySlot)
{
    // Must outlive the picture check at the end: the directory and the files in it are removed
    // when this goes out of scope.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray script;
    for (const Row& row : rows)
        script += QByteArray(row.line) + '\n';

    // The script names old.orv and old.png without a folder; the picture is later looked for under
    // the directory passed here.
    const HostRun host =
        Host({QStringLiteral("--module"), QStringLiteral(OLD_LAYOUT_MODULE),
              QStringLiteral("script"), QStringLiteral("--json"), QStringLiteral("-")},
             script, dir.path());
    // A failed run does not stop the test, so the comparison below can still show which row went
    // wrong.
    EXPECT_EQ(host.status, 0) << host.err.toStdString();

    // Output that ends in a line break yields one more, empty element: "a\nb\n" splits into three.
    const QList<QByteArray> answers = host.out.split('\n');
    // Keeps the indexing below in range. Elements beyond the last row are accepted and not looked
    // at.
    ASSERT_GE(answers.size(), qsizetype(std::size(rows)));
    // Mismatches are all reported, each with its script line. Since rows share state, start with
    // the first one.
    for (std::size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(answers[qsizetype(i)].toStdString(), rows[i].expected) << rows[i].line;

    // Draw reached the module's painter with the bounds.
    const QImage picture(dir.filePath(QStringLiteral("old.png")));
    // An image that could not be loaded is null and has size 0 by 0, so a missing old.png stops
    // here, before a pixel is read.
    ASSERT_EQ(picture.size(), QSize(8, 6));
    // Column 7, row 5 is the bottom right pixel of an 8 by 6 picture, so the colour has to reach
    // the far corner of the bounds 0 0 8 6.
    EXPECT_EQ(picture.pixelColor(7, 5), QColor(0x12, 0x34, 0x56));
}

} // namespace
