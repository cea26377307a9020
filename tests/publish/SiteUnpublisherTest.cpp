// tessaly-host unpublish on the fixture site: every page back byte for byte,
// the host's files gone once no menu needs them, the user's files kept.
#include "publish/PublishCache.h"
#include "tests/host/TestFiles.h"
#include "tests/site/QtPrinters.h"
#include "tests/support/HostRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The source folder is joined to the path at compile time. The tests work on a copy, so the
// fixture in the source tree stays as it is.
const QString fixture = QStringLiteral(ORVALLE_SOURCE_DIR "/tests/host/site-fixture");

// GoogleTest builds a new object for each test, so each one publishes into its own temporary copy
// and no test depends on another having run.
class SiteUnpublisher : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        site = dir.filePath(u"site"_s);
        ASSERT_TRUE(CopyTree(fixture, site));
        menu = dir.filePath(u"menu.orv"_s);
        ASSERT_EQ(Host({u"new"_s, menu}).status, 0);
        // The snapshot must come after the copy and before any publishing. The menu file lies
        // beside the site folder, not in it, so it doesn't show up here.
        original = Tree(site);
    }

    // Publishes in place: the site folder is source and target at once. The run is returned so
    // that the caller can stop its own test on a failed status.
    HostRun Publish(const QString& id)
    {
        return Host({u"publish"_s, menu, u"--site-dir"_s, site, u"--out"_s, site, u"--id"_s, id});
    }

    QTemporaryDir dir;
    QString site;
    QString menu;
    QMap<QString, QByteArray> original;
};

TEST_F(SiteUnpublisher, EveryPageComesBackAsItWas)
{
    ASSERT_EQ(Publish(u"menu1"_s).status, 0);
    ASSERT_EQ(Publish(u"menu2"_s).status, 0);
    // Without this check, a publish that changed nothing would make the comparison with the
    // original below pass for no reason.
    ASSERT_NE(Tree(site), original);

    // The other menu still needs the shared files.
    const HostRun first = Host({u"unpublish"_s, u"--site-dir"_s, site});
    ASSERT_EQ(first.status, 0) << first.errors.join(u'\n').toStdString();
    // The call gave no --id and the message names menu1, so menu1 is the id used by default.
    EXPECT_TRUE(first.out.startsWith("took menu1 out of 10 of 10 pages in "))
        << first.out.constData();
    EXPECT_TRUE(QFile::exists(site + u"/orvalle-menu.js"_s));
    EXPECT_TRUE(ReadFile(site + u"/index.html"_s).contains("<!-- orvalle:menu2 markup -->"));
    EXPECT_FALSE(ReadFile(site + u"/index.html"_s).contains("orvalle:menu1"));

    const HostRun second = Host({u"unpublish"_s, u"--site-dir"_s, site, u"--id"_s, u"menu2"_s});
    ASSERT_EQ(second.status, 0) << second.errors.join(u'\n').toStdString();
    // Comparing the whole map catches left-over files as well as changed bytes, so the shared
    // files must have gone with the last menu.
    EXPECT_EQ(Tree(site), original);
    EXPECT_TRUE(second.errors.contains(
        u"tessaly-host: removed jquery-1.12.4.min.js: no page needs it any more"_s))
        << second.errors.join(u'\n').toStdString();

    // Nothing left to take out changes nothing.
    const HostRun again = Host({u"unpublish"_s, u"--site-dir"_s, site});
    // A menu that is on no page is no error: the status is 0 and the count reads 0 of 10.
    EXPECT_EQ(again.status, 0);
    EXPECT_TRUE(again.out.startsWith("took menu1 out of 0 of 10 pages")) << again.out.constData();
    EXPECT_EQ(Tree(site), original);
}

TEST_F(SiteUnpublisher, TheUsersFilesStayAndOutGetsTheSiteBack)
{
    ASSERT_EQ(Publish(u"menu1"_s).status, 0);
    // The user changed the host's stylesheet after publishing.
    WriteFile(site + u"/orvalle-menu.css"_s, "/* mine */");
    const QString out = dir.filePath(u"restored"_s);
    const HostRun run = Host({u"unpublish"_s, u"--site-dir"_s, site, u"--out"_s, out});
    ASSERT_EQ(run.status, 0) << run.errors.join(u'\n').toStdString();
    QMap<QString, QByteArray> expected = original;
    // The restored folder is the original site plus this one file, with the user's bytes rather
    // than the published ones.
    expected.insert(u"orvalle-menu.css"_s, "/* mine */");
    EXPECT_EQ(Tree(out), expected);
    EXPECT_TRUE(run.errors.contains(
        u"tessaly-host: orvalle-menu.css: kept: it is not the file this host wrote"_s))
        << run.errors.join(u'\n').toStdString();
    EXPECT_TRUE(ReadFile(site + u"/index.html"_s).contains("orvalle:menu1"))
        << "the published folder itself stays";
}

TEST_F(SiteUnpublisher, TheRecordNamesTheSharedFilesThePublisherWrote)
{
    ASSERT_EQ(Publish(u"menu1"_s).status, 0);
    ASSERT_TRUE(QFile::exists(site + u"/"_s + CPublishCache::FileName()));
    // Another version of the host wrote other bytes, and its record says so;
    // a file changed after the record was written is the user's.
    WriteFile(site + u"/orvalle-menu.js"_s, "/* an older host's script */");
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVALLE_VERSION));
    CPublishCache record;
    // The record is edited in this process with the class itself, not through a run of the host.
    // Loading first keeps the entries that publishing wrote.
    record.Load(site);
    record.RecordWritten(CPublishCache::Kind::Shared, u"orvalle-menu.js"_s);
    QString error;
    ASSERT_TRUE(record.Save(&error)) << error.toStdString();
    // The order decides who owns which file: the script changed before it was recorded and so
    // counts as the host's, the stylesheet changed after the save and so counts as the user's.
    WriteFile(site + u"/orvalle-menu.css"_s, "/* mine */");

    const HostRun run = Host({u"unpublish"_s, u"--site-dir"_s, site});
    ASSERT_EQ(run.status, 0) << run.errors.join(u'\n').toStdString();
    QMap<QString, QByteArray> expected = original;
    expected.insert(u"orvalle-menu.css"_s, "/* mine */");
    EXPECT_EQ(Tree(site), expected) << "the script and the record are gone, the stylesheet stays";
    EXPECT_TRUE(
        run.errors.contains(u"tessaly-host: removed orvalle-menu.js: no page needs it any more"_s))
        << run.errors.join(u'\n').toStdString();
}

TEST_F(SiteUnpublisher, WrongCallsAreUsageErrors)
{
    // Status 2 stands for a malformed call, here no --site-dir or an id that is refused, and
    // status 1 for a well-formed call whose folder does not exist.
    EXPECT_EQ(Host({u"unpublish"_s}).status, 2);
    EXPECT_EQ(Host({u"unpublish"_s, u"--site-dir"_s, site, u"--id"_s, u"1x"_s}).status, 2);
    const HostRun missing = Host({u"unpublish"_s, u"--site-dir"_s, dir.filePath(u"nope"_s)});
    EXPECT_EQ(missing.status, 1);
    // The whole list is compared, so the missing folder must give exactly one message.
    EXPECT_EQ(missing.errors,
              QStringList{u"tessaly-host: %1: no such folder"_s.arg(dir.filePath(u"nope"_s))});
}

} // namespace
