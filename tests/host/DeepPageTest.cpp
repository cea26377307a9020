// Pages nested too deep for the parser to read in time: site and publish
// --site-dir on a folder holding one (the bound itself is
// tests/publish/PageNestingTest). These
// programs end quickly only while the bound holds; CTest's timeout catches a
// host that hangs on the page instead.
#include "host/ModuleLoader.h"
#include "host/ObjectFile.h"
#include "tests/host/TestFiles.h"
#include "tests/support/HostRun.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray Repeated(const char* part, int times)
{
    return QByteArray(part).repeated(times);
}

// Gives each test its own temporary folder with a small site of three pages. The site is a
// subfolder, so the object file and the publish output can be placed beside it without becoming
// part of it.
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
        // The divs are never closed, so each one nests in the one before: 200000 levels, forty
        // times the 5000 named in the messages below.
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
    // The deep page appears under its file name "deep", not its title "Deep", and its body id
    // yields no bookmark. The other two pages show their titles and ids as usual, and the status
    // stays 0.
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
    // Publishing needs an object file, so the module is loaded to create an object, which is saved
    // with its initial settings.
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
    // Compared byte for byte with the source page. The marker looked for in the other two pages
    // shows that publishing handled them despite the failing status.
    EXPECT_EQ(ReadFile(out + u"/docs/deep.html"_s), ReadFile(site + u"/docs/deep.html"_s));
    for (const QString& page : {u"index.html"_s, u"docs/intro.html"_s})
        EXPECT_TRUE(ReadFile(out + u'/' + page).contains("<!-- orvalle:")) << page.toStdString();
}

} // namespace
