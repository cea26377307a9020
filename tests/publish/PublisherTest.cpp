// Both forms of publish through one publisher: the same checks of OUT, the
// same shared files, the same warnings for the same object.
#include "publish/MenuContrast.h"
#include "publish/MenuGeometry.h"
#include "tests/publish/PublishFixture.h"

using namespace Qt::StringLiterals;

namespace {

using Publisher = PublishFixture;

// The lines keep the order of the report, so comparing two of these lists compares order as well
// as text.
QStringList Warnings(const CPublishReport& report)
{
    QStringList lines;
    for (const CPublishLine& line : report.Lines()) {
        if (line.kind == CPublishLine::Kind::Warning)
            lines << line.text;
    }
    return lines;
}

TEST_F(Publisher, BothFormsWarnTheSameForTheSameObject)
{
    CPublishReport page;
    CPublishReport pages;
    ASSERT_EQ(Publish(Request(), &page), 0);
    // The second form gets a folder of its own, so it does not meet the files of the first.
    out = dir.filePath(u"site-out"_s);
    ASSERT_EQ(Publish(Request(site), &pages), 0);
    const QStringList warnings = Warnings(page);
    // Resting and hovered captions, and where the open menu leaves a phone's screen.
    const QString css = object->GetCSS();
    const QString html = object->GetHtml(u"");
    // The parameter is taken by value because QString::replace edits in place. The geometry check
    // gets the text with the id filled in; the two contrast checks get it as the object returns
    // it.
    const auto id = [](QString text) { return text.replace(u"$ID$"_s, u"menu1"_s); };
    ASSERT_EQ(warnings.size(),
              LowContrastCaptions(css, html).size() + LowContrastHoverCaptions(css, html).size() +
                  MenuGeometryWarnings(id(css), id(html), u"menu1"_s, true).size());
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(),
                            [](const QString& line) { return line.contains(u": hovered, "_s); }));
    EXPECT_FALSE(warnings.isEmpty()) << "the default menu has captions that read badly";
    EXPECT_EQ(Warnings(pages), warnings);
    for (const CPublishReport* report : {&page, &pages}) {
        ASSERT_EQ(report->DoneLines().size(), 2);
        EXPECT_EQ(report->DoneLines()[1], u"fonts used from the visitor's system: Arial"_s);
    }
    EXPECT_EQ(page.DoneLines()[0],
              u"published %1 (open it in a browser)"_s.arg(dir.filePath(u"out/index.html"_s)));
    // The two pages are index.html and docs/intro.html; notes.txt does not count as one.
    // canonicalFilePath is empty for a folder that does not exist, so this is worked out after the
    // publish.
    EXPECT_EQ(pages.DoneLines()[0],
              u"published 2 of 2 pages into %1; open %1/index.html in a browser"_s.arg(
                  QFileInfo(out).canonicalFilePath()));
}

// Three bad requests in two forms make six runs. Each has to fail with one line, the same for both
// forms, and leave no index page behind.
TEST_F(Publisher, BothFormsCheckOutAndTheSharedFilesAlike)
{
    Write(u"file"_s, "keep");
    // In outUnderAFile the message names the file that is in the way, not the folder asked for
    // below it.
    const struct
    {
        const char* name;
        QString out;
        QString jQuery;
        QString message;
    } rows[] = {
        {"outIsAFile", dir.filePath(u"file"_s), QString(),
         u"cannot publish into %1: it is not a folder"_s.arg(dir.filePath(u"file"_s))},
        {"outUnderAFile", dir.filePath(u"file/sub"_s), QString(),
         u"%1: not a folder"_s.arg(dir.filePath(u"file"_s))},
        {"anotherJQuery", dir.filePath(u"o"_s), dir.filePath(u"file"_s),
         u"%1 is not jQuery 1.12.4"_s.arg(dir.filePath(u"file"_s))},
    };
    for (const auto& row : rows) {
        for (const QString& siteDir : {QString(), site}) {
            SCOPED_TRACE(row.name + (siteDir.isEmpty() ? u" page"_s : u" site"_s).toStdString());
            // This has to come before Request, which copies out.
            out = row.out;
            CPublishRequest request = Request(siteDir);
            // An empty jQuery keeps the working source from Request, so the row fails for its OUT
            // alone.
            if (!row.jQuery.isEmpty())
                request.jQuerySource = row.jQuery;
            CPublishReport report;
            EXPECT_EQ(Publish(request, &report), 1);
            // A single line means the run stops at the first obstacle instead of adding later
            // ones.
            ASSERT_EQ(report.Lines().size(), 1);
            EXPECT_TRUE(report.Lines()[0].text.startsWith(row.message))
                << report.Lines()[0].text.toStdString();
            EXPECT_TRUE(report.DoneLines().isEmpty());
            EXPECT_FALSE(QFileInfo::exists(row.out + u"/index.html"_s));
        }
    }
    // The file served as OUT, as a parent of OUT and as the jQuery source, and none of the six
    // runs may have changed it.
    EXPECT_EQ(Read(dir.filePath(u"file"_s)), "keep");
}

} // namespace
