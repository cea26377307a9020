// Pages nested too deep for the parser to read in time: the bound on their
// nesting, and site and publish --site-dir on a folder holding one. These
// programs end quickly only while the bound holds; CTest's timeout catches a
// host that hangs on the page instead.
#include "host/ModuleLoader.h"
#include "host/ObjectFile.h"
#include "publish/HtmlPage.h"
#include "publish/PageNesting.h"
#include "tests/host/TestFiles.h"
#include "tests/support/HostRun.h"

#include <QDir>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray Repeated(const char* part, int times)
{
    return QByteArray(part).repeated(times);
}

struct NestingRow
{
    const char* name;
    QByteArray page;
    bool exceeds;
};

// With a bound of 100, each page repeats its pattern 150 times.
TEST(PageNesting, BoundsTheDepthTheParserCanReach)
{
    const int n = 150;
    const NestingRow rows[] = {
        {"nested divs", Repeated("<div>", n), true},
        {"closed divs", Repeated("<div><div></div></div>", n), false},
        {"upper case and attributes", Repeated("<DIV class=\"a>b\" id='c'>", n), true},
        {"siblings without end tags",
         Repeated("<p>a", n) + "<ul>" + Repeated("<li>b", n) + "</ul><dl>" +
             Repeated("<dt>c<dd>d", n) + "</dl>" + Repeated("<h2>e", n) + "<select>" +
             Repeated("<option>f", n) + "</select><table>" + Repeated("<tr><td>g<td>h", n),
         false},
        {"void elements", Repeated("<br><img src=x><input><hr>", n), false},
        {"end tags in a comment close nothing",
         Repeated("<div>", n) + "<!-- " + Repeated("</div>", n) + " -->", true},
        {"start tags in a comment open nothing", "<!-- " + Repeated("<div>", n) + " -->", false},
        {"end tags in a script close nothing",
         Repeated("<div>", n) + "<script>" + Repeated("</div>", n) + "</script>", true},
        {"a script escaped past its first end tag",
         Repeated("<div>", n) + "<script><!--<script></script>" + Repeated("</div>", n) +
             "--></script>",
         true},
        {"start tags in a style open nothing", "<style>" + Repeated("<div>", n) + "</style>",
         false},
        {"an end tag that cannot close through a block", Repeated("<span><div></span>", n), true},
        {"formatting elements the parser reopens", Repeated("<b class=x>", n / 2), true},
        {"self-closing svg elements", "<svg>" + Repeated("<path d='M0 0'/>", n) + "</svg>", false},
        {"nested svg elements", "<svg>" + Repeated("<g>", n), true},
        {"svg elements HTML would void", "<svg>" + Repeated("<link>", n), true},
        {"a style inside svg holds markup", "<svg><style>" + Repeated("<g>", n), true},
        {"CDATA may be markup", "<![CDATA[ > " + Repeated("<div>", n) + "]]>", true},
        {"a tag cut off at the end", Repeated("<div>", n / 2) + "<div title='", false},
    };
    for (const NestingRow& row : rows)
        EXPECT_EQ(CPageNesting::Exceeds(row.page, 100), row.exceeds) << row.name;
}

TEST(PageNesting, ADeepPageIsNotParsed)
{
    const QByteArray deep = "<title>Deep</title><p id=a>" + Repeated("<div>", 6000);
    const CHtmlPage page(deep);
    EXPECT_TRUE(page.Refused());
    EXPECT_FALSE(page.HasBody());
    EXPECT_TRUE(page.Title().isEmpty());
    EXPECT_TRUE(page.Bookmarks().isEmpty());

    // Through the copy gumbo reads: UTF-16 hides the tags from the bytes.
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QByteArray wide = utf16.encode(QString::fromLatin1(deep));
    EXPECT_TRUE(CHtmlPage(wide).Refused());

    const CHtmlPage real("<title>Real</title>" + Repeated("<div>", 400) + "<p id=a>");
    EXPECT_FALSE(real.Refused());
    EXPECT_EQ(real.Title(), u"Real"_s);
    EXPECT_EQ(real.Bookmarks(), QStringList{u"a"_s});
}


class DeepPage : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        site = dir.filePath(u"site"_s);
        ASSERT_TRUE(QDir().mkpath(site + u"/docs"_s));
        WriteFile(site + u"/index.html"_s, "<title>Home</title><body><p id=top>Home</body>");
        WriteFile(site + u"/docs/intro.html"_s, "<title>Intro</title><body><h1 id=start>x</h1>");
        WriteFile(site + u"/docs/deep.html"_s,
                  "<title>Deep</title><body id=deep>" + Repeated("<div>", 200000));
    }

    QTemporaryDir dir;
    QString site;
};

TEST_F(DeepPage, SiteListsItWithoutBookmarksAndSaysWhy)
{
    const HostRun run = Host({u"site"_s, site});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "<site>\n"
                       "  <folder name=\"docs\">\n"
                       "    <page name=\"deep\" url=\"./docs/deep.html\"/>\n"
                       "    <page name=\"Intro\" url=\"./docs/intro.html\">\n"
                       "      <bookmark name=\"start\" heading=\"true\"/>\n"
                       "    </page>\n"
                       "  </folder>\n"
                       "  <page name=\"Home\" url=\"./index.html\" current_page=\"true\">\n"
                       "    <bookmark name=\"top\"/>\n"
                       "  </page>\n"
                       "</site>\n");
    EXPECT_EQ(run.err, u"tessaly-host: docs/deep.html: listed without its title and bookmarks: "
                       "it nests elements more than 5000 deep\n"_s);
}

TEST_F(DeepPage, PublishCopiesItUnchangedAndPublishesTheRest)
{
    CModuleLoader module;
    QString error;
    ASSERT_TRUE(module.Load(QStringLiteral(ORVALLE_BINARY_DIR "/bin/Orvalle.uqvx"), &error))
        << error.toStdString();
    const QString object = dir.filePath(u"menu.orv"_s);
    ASSERT_TRUE(SaveObjectFile(*module.Create(), object, &error)) << error.toStdString();

    const QString out = dir.filePath(u"out"_s);
    const HostRun run = Host({u"publish"_s, object, u"--site-dir"_s, site, u"--out"_s, out});
    // Refused as unsafe: copied as it is, and the run fails.
    EXPECT_EQ(run.status, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(
        u"docs/deep.html: left as it is: it nests elements more than 5000 deep\n"_s))
        << run.err.toStdString();
    EXPECT_EQ(ReadFile(out + u"/docs/deep.html"_s), ReadFile(site + u"/docs/deep.html"_s));
    for (const QString& page : {u"index.html"_s, u"docs/intro.html"_s})
        EXPECT_TRUE(ReadFile(out + u'/' + page).contains("<!-- orvalle:")) << page.toStdString();
}

} // namespace
