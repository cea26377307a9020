// tessaly-host publish, run as a program the way people run it.
#include "module/MenuExtension.h"
#include "platform/Archive.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tests/support/HostRun.h"

namespace {

using PublishRun = HostRun;

const QString hostProgram = hostPath;

// `program`: a copy of the host elsewhere.
PublishRun Publish(const QStringList& args, const QString& workingDirectory = QString(),
                   const QString& program = hostProgram)
{
    return Host(
        QStringList{u"publish"_qs} + args, {}, workingDirectory,
        [&program](QProcess& process, QProcessEnvironment&) { process.setProgram(program); });
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void SaveObject(CMenuExtension& object, const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    CArchive ar(&file, CArchive::store);
    object.Serialize(ar);
    ar.Close();
}

QString WithId(QString text)
{
    return text.replace(u"$ID$"_qs, u"menu1"_qs);
}

class PublishCommand : public testing::Test
{
protected:
    QString Path(const QString& name) const { return dir.filePath(name); }
    QString Page(const QString& out = u"out"_qs) const
    {
        return QString::fromUtf8(ReadAll(dir.filePath(out + u"/index.html"_qs)));
    }

    QTemporaryDir dir;
};

// The wrapper that hands the module's ready script to the page enhancement.
QString ReadyOpening()
{
    return u"<script>\r\n(window.orvalleReady = window.orvalleReady || []).push(['menu1', "
           "function ($) {\r\n$(document).ready(function()\r\n{\r\n"_qs;
}

QString ReadyClosing()
{
    return u"});\r\n}]);\r\n</script>\r\n"_qs;
}

TEST_F(PublishCommand, DefaultMenuPageHoldsTheModulesTexts)
{
    const PublishRun run = Publish({u"--out"_qs, Path(u"out"_qs)});
    ASSERT_EQ(run.status, 0) << run.errors.join(u'\n').toStdString();
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.join(u'\n').toStdString();
    // It names the page to open.
    EXPECT_TRUE(QString::fromUtf8(run.out).startsWith(
        u"published "_qs + QFileInfo(Path(u"out/index.html"_qs)).absoluteFilePath() +
        u" (open it in a browser)\n"_qs))
        << run.out.toStdString();

    CMenuExtension expected;
    const RECT rect{192, 192, 256, 256};
    expected.Move(&rect);
    const QString page = Page();
    EXPECT_TRUE(page.startsWith(u"<!DOCTYPE html>\r\n"_qs));
    EXPECT_TRUE(page.contains(u"<meta charset=\"utf-8\">"_qs));
    // jQuery is no global of the page: the enhancement loads it for the
    // ready script, which waits for it in a wrapper.
    EXPECT_TRUE(page.contains(u"<title>Menu</title>\r\n<style>\r\n"_qs + WithId(expected.GetCSS()) +
                              u"</style>\r\n"_qs));
    EXPECT_TRUE(page.contains(u"<body>\r\n"_qs + WithId(expected.GetHtml(u"")) +
                              u"<script src=\"orvalle-menu.js\" charset=\"utf-8\" "
                              "data-orvalle-menu=\"menu1\" data-menu-label=\"Menu\" "
                              "data-jquery=\"jquery-1.12.4.min.js\"></script>\r\n"_qs +
                              ReadyOpening() + WithId(expected.GetDocumentReadyScript()) +
                              ReadyClosing()));
    EXPECT_FALSE(page.contains(u'$' + u"ID$"_qs));
    EXPECT_FALSE(page.contains(u"@media"_qs)) << "no breakpoints asked for";

    // The host's own copy among its data files, which the build took from
    // the browser test packages.
    const QByteArray jquery = ReadAll(Path(u"out/jquery-1.12.4.min.js"_qs));
    EXPECT_EQ(jquery,
              ReadAll(QStringLiteral(ORVALLE_BINARY_DIR "/share/orvalle/jquery-1.12.4.min.js")));
    EXPECT_EQ(jquery, ReadAll(QStringLiteral(ORVALLE_SOURCE_DIR
                                             "/tests/e2e/node_modules/jquery/dist/jquery.min.js")));
    EXPECT_TRUE(jquery.left(200).contains("v1.12.4"));

    // The enhancement follows the module's stylesheet and script, from the
    // files built beside the host.
    EXPECT_TRUE(page.contains(
        u"</style>\r\n<link rel=\"stylesheet\" href=\"orvalle-menu.css\">\r\n"
        "<link rel=\"preload\" href=\"jquery-1.12.4.min.js\" as=\"script\">\r\n</head>\r\n"_qs));
    EXPECT_TRUE(
        page.contains(u"</script>\r\n<main>\r\n<h1 class=\"orvalle-visually-hidden\">Menu</h1>"
                      "\r\n</main>\r\n</body>\r\n</html>\r\n"_qs));
    for (const QString& name : {u"orvalle-menu.js"_qs, u"orvalle-menu.css"_qs}) {
        const QByteArray copy = ReadAll(Path(u"out/"_qs + name));
        EXPECT_FALSE(copy.isEmpty()) << name.toStdString();
        // The build's copy among the host's data, its comments left out.
        EXPECT_EQ(copy, ReadAll(QStringLiteral(ORVALLE_BINARY_DIR "/share/orvalle/") + name))
            << name.toStdString();
        EXPECT_EQ(copy.count("/*"), copy.count("/*!")) << "only the license comment stays";
        EXPECT_LT(copy.size(),
                  ReadAll(QStringLiteral(ORVALLE_SOURCE_DIR "/publish/page/") + name).size());
        // Copied into the user's site, it names its license on its first line.
        EXPECT_TRUE(copy.left(copy.indexOf('\n')).contains("SPDX-License-Identifier: MIT"))
            << name.toStdString();
    }

    // The default rings are too light for their white captions, and the
    // darker hover rings too dark for the black hover captions.
    ASSERT_EQ(run.warnings.size(), 7) << run.warnings.join(u'\n').toStdString();
    EXPECT_EQ(
        run.warnings[0],
        u"tessaly-host: warning: item 1 \"Email\": caption color #FFFFFF on ring color "
        "#C0C0C0 has a contrast of 1.81:1, below the 4.5:1 that normal text needs (WCAG AA)"_qs);
    EXPECT_TRUE(run.warnings[1].contains(u"item 2 \"Facebook\""_qs) &&
                run.warnings[1].contains(u"3.03:1"_qs));
    EXPECT_TRUE(run.warnings[2].contains(u"item 3 \"Instagram\""_qs) &&
                run.warnings[2].contains(u"3.94:1"_qs));
    for (int i = 3; i < 7; ++i)
        EXPECT_TRUE(run.warnings[i].contains(u"item %1 "_qs.arg(i - 1)) &&
                    run.warnings[i].contains(u": hovered, caption color #000000"_qs))
            << run.warnings[i].toStdString();
}

TEST_F(PublishCommand, PlainPageIsTheModulesTextsWithoutTheEnhancement)
{
    const PublishRun run = Publish({u"--out"_qs, Path(u"out"_qs), u"--plain"_qs});
    ASSERT_EQ(run.status, 0) << run.errors.join(u'\n').toStdString();
    EXPECT_EQ(QDir(Path(u"out"_qs)).entryList(QDir::Files),
              (QStringList{u"index.html"_qs, u"jquery-1.12.4.min.js"_qs}));
    EXPECT_FALSE(Page().contains(u"orvalle"_qs));
    EXPECT_FALSE(Page().contains(u"<main>"_qs));
    EXPECT_EQ(run.warnings.size(), 7) << "the colors are the same, plain or not";

    // The enhanced page is the plain one with the jQuery tag moved into the
    // enhancement's, the ready script wrapped and the enhancement added.
    ASSERT_EQ(Publish({u"--out"_qs, Path(u"enhanced"_qs)}).status, 0);
    QString stripped = Page(u"enhanced"_qs);
    stripped.remove(u"<link rel=\"stylesheet\" href=\"orvalle-menu.css\">\r\n"_qs)
        .remove(u"<link rel=\"preload\" href=\"jquery-1.12.4.min.js\" as=\"script\">\r\n"_qs)
        .remove(u"<main>\r\n<h1 class=\"orvalle-visually-hidden\">Menu</h1>\r\n</main>\r\n"_qs)
        .remove(u"<script src=\"orvalle-menu.js\" charset=\"utf-8\" data-orvalle-menu=\"menu1\" "
                "data-menu-label=\"Menu\" data-jquery=\"jquery-1.12.4.min.js\"></script>\r\n"_qs)
        .replace(ReadyOpening(), u"<script>\r\n$(document).ready(function()\r\n{\r\n"_qs)
        .replace(ReadyClosing(), u"});\r\n</script>\r\n"_qs)
        .replace(u"<title>Menu</title>\r\n"_qs,
                 u"<title>Menu</title>\r\n<script src=\"jquery-1.12.4.min.js\"></script>\r\n"_qs);
    EXPECT_EQ(stripped, Page()) << "the enhancement only adds";

    // --light writes no jQuery file and names none.
    const PublishRun light = Publish({u"--out"_qs, Path(u"light"_qs), u"--light"_qs});
    ASSERT_EQ(light.status, 0) << light.errors.join(u'\n').toStdString();
    EXPECT_EQ(QDir(Path(u"light"_qs)).entryList(QDir::Files),
              (QStringList{u"index.html"_qs, u"orvalle-menu.css"_qs, u"orvalle-menu.js"_qs}));
    EXPECT_FALSE(Page(u"light"_qs).contains(u"jquery"_qs));
    EXPECT_TRUE(Page(u"light"_qs).contains(ReadyOpening()));
    EXPECT_EQ(Publish({u"--out"_qs, Path(u"both"_qs), u"--light"_qs, u"--plain"_qs}).status, 2);
}

// The levels' files go only beside a menu that has sub-items, and only its
// page names them: a light page of the default menu stays as small as it is.
TEST_F(PublishCommand, SubMenuFilesOnlyBesideMenusWithSubItems)
{
    CMenuExtension object;
    CMenuItem sub;
    sub.text = u"Nested"_qs;
    sub.url = u"#nested"_qs;
    object.Settings().menuItems[1].subItems.Add(sub);
    SaveObject(object, Path(u"levels.orv"_qs));
    const QStringList levelFiles{u"index.html"_qs, u"orvalle-menu.css"_qs, u"orvalle-menu.js"_qs,
                                 u"orvalle-submenu.css"_qs, u"orvalle-submenu.js"_qs};

    for (const bool light : {false, true}) {
        QStringList args{Path(u"levels.orv"_qs), u"--out"_qs, Path(u"levels"_qs)};
        if (light)
            args << u"--light"_qs;
        const PublishRun run = Publish(args);
        ASSERT_EQ(run.status, 0) << run.errors.join(u'\n').toStdString();
        QStringList expected = levelFiles;
        if (!light)
            expected.insert(1, u"jquery-1.12.4.min.js"_qs);
        EXPECT_EQ(QDir(Path(u"levels"_qs)).entryList(QDir::Files), expected);
        EXPECT_TRUE(Page(u"levels"_qs).contains(u"<script src=\"orvalle-submenu.js\" defer>"_qs));
        QDir(Path(u"levels"_qs)).removeRecursively();
    }

    ASSERT_EQ(Publish({u"--out"_qs, Path(u"plain-menu"_qs), u"--light"_qs}).status, 0);
    EXPECT_FALSE(Page(u"plain-menu"_qs).contains(u"orvalle-submenu"_qs));
}

TEST_F(PublishCommand, MenuLabelReachesThePageAsAnAttribute)
{
    const PublishRun run =
        Publish({u"--out"_qs, Path(u"out"_qs), u"--menu-label"_qs, u"Sites \"&\" <more>"_qs});
    ASSERT_EQ(run.status, 0) << run.errors.join(u'\n').toStdString();
    EXPECT_TRUE(Page().contains(u"data-menu-label=\"Sites &quot;&amp;&quot; &lt;more&gt;\""_qs));
}

// The host finds its data beside its own folder, as an installed tree has it
// (PREFIX/bin/tessaly-host, PREFIX/share/orvalle/); without it only --plain works.
TEST_F(PublishCommand, EnhancementComesFromTheDataFolderBesideTheHost)
{
    const QString module = QStringLiteral(ORVALLE_BINARY_DIR "/bin/Orvalle.uqvx");
    // The jQuery file lives in the same folder; named here, only the
    // enhancement is looked for there.
    const QString jQuery =
        QStringLiteral(ORVALLE_SOURCE_DIR "/tests/e2e/node_modules/jquery/dist/jquery.min.js");
    QDir().mkpath(Path(u"prefix/bin"_qs));
    const QString program = Path(u"prefix/bin/tessaly-host"_qs);
    ASSERT_TRUE(QFile::copy(hostProgram, program));

    const PublishRun missing =
        Publish({u"--module"_qs, module, u"--jquery"_qs, jQuery, u"--out"_qs, Path(u"out"_qs)},
                QString(), program);
    EXPECT_EQ(missing.status, 1);
    ASSERT_EQ(missing.errors.size(), 1) << missing.errors.join(u'\n').toStdString();
    EXPECT_TRUE(missing.errors[0].contains(Path(u"prefix/share/orvalle/orvalle-menu.js"_qs)))
        << missing.errors[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path(u"out"_qs))) << "nothing written";

    const PublishRun plain = Publish({u"--module"_qs, module, u"--jquery"_qs, jQuery, u"--out"_qs,
                                      Path(u"out"_qs), u"--plain"_qs},
                                     QString(), program);
    EXPECT_EQ(plain.status, 0) << plain.errors.join(u'\n').toStdString();

    WriteAll(Path(u"prefix/share/orvalle/orvalle-menu.js"_qs), "/* script */");
    WriteAll(Path(u"prefix/share/orvalle/orvalle-menu.css"_qs), "/* rules */");
    WriteAll(Path(u"prefix/share/orvalle/orvalle-submenu.js"_qs), "/* levels */");
    WriteAll(Path(u"prefix/share/orvalle/orvalle-submenu.css"_qs), "/* level rules */");
    const PublishRun found =
        Publish({u"--module"_qs, module, u"--jquery"_qs, jQuery, u"--out"_qs, Path(u"out"_qs)},
                QString(), program);
    EXPECT_EQ(found.status, 0) << found.errors.join(u'\n').toStdString();
    EXPECT_EQ(ReadAll(Path(u"out/orvalle-menu.js"_qs)), "/* script */");
    EXPECT_EQ(ReadAll(Path(u"out/orvalle-menu.css"_qs)), "/* rules */");
}

TEST_F(PublishCommand, FreelyPlacedMenuGetsTheRectanglesPosition)
{
    CMenuExtension object;
    object.Settings().style.alignment = 3;
    object.Settings().style.triggerText = u"Menu"_qs;
    object.Settings().menuItems[0].url = u"http://example.com/"_qs;
    SaveObject(object, Path(u"none.orv"_qs));

    const PublishRun run = Publish({Path(u"none.orv"_qs), u"--out"_qs, Path(u"out"_qs),
                                    u"--rect"_qs, u"100,50,180,130"_qs, u"--id"_qs, u"nav"_qs});
    ASSERT_EQ(run.status, 0) << run.errors.join(u'\n').toStdString();
    const QString page = Page();
    EXPECT_TRUE(page.contains(u"#nav\r\n{\r\n   display: block;\r\n   position: absolute;\r\n"
                              "   z-index: 9999;\r\n   left: 100px;\r\n   top: 50px;\r\n"_qs));
    EXPECT_TRUE(page.contains(u"<div id=\"nav\">"_qs));
    EXPECT_TRUE(page.contains(u"href=\"http://example.com/\""_qs));
    EXPECT_TRUE(page.contains(u"$('#nav').toggleClass('open');"_qs));
    EXPECT_TRUE(page.contains(u">Menu</a>"_qs));
    for (const QString& placeholder : {u"$ID$"_qs, u"$LEFT$"_qs, u"$TOP$"_qs})
        EXPECT_FALSE(page.contains(placeholder)) << placeholder.toStdString();
    // 80 wide: r = 40, so the trigger and the rule sizes follow the rectangle.
    EXPECT_TRUE(page.contains(u"translate3d(-160px, -160px, 0)"_qs));
}

TEST_F(PublishCommand, BreakpointsGoInMediaQueriesWidestFirst)
{
    CMenuExtension object;
    object.Settings().breakpointData[u"1"_qs] = u"14"_qs;
    object.Settings().breakpointData[u"2"_qs] = u"-1"_qs; // automatic: no rule
    object.Settings().breakpointData[u"3"_qs] = u"20"_qs;
    SaveObject(object, Path(u"bp.orv"_qs));

    const PublishRun run = Publish({Path(u"bp.orv"_qs), u"--out"_qs, Path(u"out"_qs),
                                    u"--breakpoints"_qs, u"3:480,2:600,1:800"_qs});
    ASSERT_EQ(run.status, 0) << run.errors.join(u'\n').toStdString();
    const QString rules = u"@media (max-width: 800px)\r\n{\r\n#menu1 .circle\r\n{\r\n"
                          "   font-size: 19px;\r\n}\r\n}\r\n"
                          "@media (max-width: 480px)\r\n{\r\n#menu1 .circle\r\n{\r\n"
                          "   font-size: 27px;\r\n}\r\n}\r\n</style>\r\n"_qs;
    EXPECT_TRUE(Page().contains(rules)) << Page().toStdString();
    EXPECT_FALSE(Page().contains(u"600px"_qs));
}

TEST_F(PublishCommand, LinkedFilesAreCopiedAndFailuresListed)
{
    WriteAll(Path(u"drive/docs/report.pdf"_qs), "%PDF report");
    WriteAll(Path(u"drive/pics/a.jpg"_qs), "jpeg bytes");
    CMenuExtension object;
    object.Settings().menuItems[0].url = u"file://C:\\docs\\report.pdf"_qs;
    object.Settings().menuItems[0].target = u"_blank"_qs;
    object.Settings().menuItems[1].url = u"file://C:\\docs\\missing.pdf"_qs;
    object.Settings().menuItems[2].url = u"file:///C:/docs/report.pdf"_qs;
    object.Settings().menuItems[3].url = u"file://C:\\pics\\a.jpg"_qs;
    CMenuItem sub;
    sub.url = u"file://C:\\pics\\a.jpg"_qs;
    object.Settings().menuItems[4].subItems.Add(sub);
    SaveObject(object, Path(u"links.orv"_qs));

    // A link whose file is not copied leads nowhere: the run fails.
    const PublishRun run =
        Publish({Path(u"links.orv"_qs), u"--out"_qs, Path(u"out"_qs), u"--drive-root"_qs,
                 Path(u"drive"_qs), u"--publish-folders"_qs, u"pdf|docs,jpg|..\\up"_qs});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(ReadAll(Path(u"out/docs/report.pdf"_qs)), "%PDF report");
    EXPECT_FALSE(QFileInfo::exists(Path(u"up/a.jpg"_qs)));

    // One line per file copied, naming the file and its copy, and one per
    // link not copied, naming the link and why, in link order. The address
    // with slashes is the same file.
    ASSERT_EQ(run.errors.size(), 4) << run.errors.join(u'\n').toStdString();
    EXPECT_EQ(run.errors[0], u"tessaly-host: linked file copied: \""_qs +
                                 Path(u"drive/docs/report.pdf"_qs) + u"\" to \""_qs +
                                 Path(u"out/docs/report.pdf"_qs) + u'"');
    EXPECT_TRUE(run.errors[1].contains(u"missing.pdf"_qs) &&
                run.errors[1].contains(u"does not exist"_qs))
        << run.errors[1].toStdString();
    for (int i : {2, 3})
        EXPECT_TRUE(run.errors[i].contains(u"leaves the publish folder"_qs))
            << run.errors[i].toStdString();

    const QString page = Page();
    EXPECT_TRUE(page.contains(
        u"<a class=\"circle circle1\" href=\"./docs/report.pdf\" target=\"_blank\">"_qs));
    EXPECT_TRUE(page.contains(u"<a class=\"circle circle2\" href=\"./docs/missing.pdf\">"_qs));
    EXPECT_TRUE(page.contains(u"<a class=\"circle circle3\" href=\"./docs/report.pdf\">"_qs));
}

// A Linux path, as a file address or bare, is copied as the stored form is,
// and the page links the copy: it never names the designer's disk. A path
// from a site's top that is nothing on this disk is an address, not a file.
TEST_F(PublishCommand, LinuxFileLinksAreCopiedAndNeverLinkIntoTheDisk)
{
    WriteAll(Path(u"mine/price-list.pdf"_qs), "%PDF prices");
    WriteAll(Path(u"mine/notes.txt"_qs), "notes");
    WriteAll(Path(u"mine/back\\slash.pdf"_qs), "%PDF backslash");
    const QString links[] = {
        u"file://"_qs + Path(u"mine/price-list.pdf"_qs),
        Path(u"mine/notes.txt"_qs),
        u"file://localhost"_qs + Path(u"mine/gone.pdf"_qs),
        Path(u"mine/back\\slash.pdf"_qs),
        u"file://"_qs + Path(u"mine"_qs),
        u"/orvalle-nowhere/intro.html"_qs,
    };
    CMenuExtension object;
    for (int i = 0; i < 5; ++i)
        object.Settings().menuItems[i].url = links[i];
    CMenuItem sixth;
    sixth.url = links[5];
    object.Settings().menuItems.Add(sixth);
    SaveObject(object, Path(u"links.orv"_qs));
    const QByteArray stored = ReadAll(Path(u"links.orv"_qs));

    const PublishRun run = Publish({Path(u"links.orv"_qs), u"--out"_qs, Path(u"out"_qs)});
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.errors.size(), 5) << run.errors.join(u'\n').toStdString();
    EXPECT_TRUE(run.errors[0].contains(u"linked file not copied: "_qs + links[3]) &&
                run.errors[0].contains(u"with a \"\\\" in it"_qs))
        << run.errors[0].toStdString();
    EXPECT_EQ(run.errors[1], u"tessaly-host: linked file copied: \""_qs +
                                 Path(u"mine/price-list.pdf"_qs) + u"\" to \""_qs +
                                 Path(u"out/price-list.pdf"_qs) + u'"');
    EXPECT_TRUE(run.errors[2].contains(u"linked file copied: \""_qs + Path(u"mine/notes.txt"_qs)))
        << run.errors[2].toStdString();
    // Named as the menu has it, with why.
    EXPECT_TRUE(run.errors[3].startsWith(u"tessaly-host: linked file not copied: "_qs + links[2] +
                                         u": "_qs) &&
                run.errors[3].contains(u"does not exist"_qs))
        << run.errors[3].toStdString();
    EXPECT_TRUE(run.errors[4].contains(u"is not a regular file"_qs)) << run.errors[4].toStdString();
    EXPECT_EQ(ReadAll(Path(u"out/price-list.pdf"_qs)), "%PDF prices");
    EXPECT_EQ(ReadAll(Path(u"out/notes.txt"_qs)), "notes");

    const QString page = Page();
    EXPECT_TRUE(page.contains(u"<a class=\"circle circle1\" href=\"./price-list.pdf\">"_qs));
    EXPECT_TRUE(page.contains(u"<a class=\"circle circle2\" href=\"./notes.txt\">"_qs));
    EXPECT_TRUE(page.contains(u"<a class=\"circle circle3\" href=\"./gone.pdf\">"_qs));
    EXPECT_TRUE(page.contains(u"<a class=\"circle circle4\" href=\"\">"_qs));
    EXPECT_TRUE(page.contains(u"<a class=\"circle circle5\" href=\"./mine\">"_qs));
    EXPECT_TRUE(
        page.contains(u"<a class=\"circle circle6\" href=\"/orvalle-nowhere/intro.html\">"_qs));
    EXPECT_FALSE(page.contains(dir.path())) << page.toStdString();
    EXPECT_EQ(ReadAll(Path(u"links.orv"_qs)), stored);
}

TEST_F(PublishCommand, LinkedFilesNeverReplaceThePublishersOwnFiles)
{
    WriteAll(Path(u"drive/site/index.html"_qs), "linked page");
    WriteAll(Path(u"drive/site/jquery-1.12.4.min.js"_qs), "linked script");
    WriteAll(Path(u"drive/site/menu.orv"_qs), "linked object");
    WriteAll(Path(u"drive/site/ok.pdf"_qs), "%PDF ok");
    WriteAll(Path(u"drive/site/orvalle-menu.js"_qs), "linked enhancement");
    // A subfolder of the layout that is a link back into the publish folder.
    QDir().mkpath(Path(u"out"_qs));
    ASSERT_TRUE(QFile::link(u"."_qs, Path(u"out/alias"_qs)));

    CMenuExtension object;
    object.Settings().menuItems[0].url = u"file://C:\\site\\index.html"_qs;
    object.Settings().menuItems[1].url = u"file://C:\\site\\jquery-1.12.4.min.js"_qs;
    object.Settings().menuItems[2].url = u"file://C:\\site\\menu.orv"_qs;
    CMenuItem sub;
    sub.url = u"file://C:\\site\\ok.pdf"_qs;
    object.Settings().menuItems[3].subItems.Add(sub);
    object.Settings().menuItems[4].url = u"file://C:\\site\\orvalle-menu.js"_qs;
    // The object file being published sits in the publish folder.
    SaveObject(object, Path(u"out/menu.orv"_qs));
    const QByteArray objectBytes = ReadAll(Path(u"out/menu.orv"_qs));

    const PublishRun run =
        Publish({Path(u"out/menu.orv"_qs), u"--out"_qs, Path(u"out"_qs), u"--drive-root"_qs,
                 Path(u"drive"_qs), u"--publish-folders"_qs, u"html|alias"_qs});
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.errors.size(), 5) << run.errors.join(u'\n').toStdString();
    const char16_t* replaced[] = {u"index.html", u"jquery-1.12.4.min.js", u"menu.orv"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(run.errors[i].contains(u"linked file not copied: "_qs +
                                           object.Settings().menuItems[i].url) &&
                    run.errors[i].contains(u"would replace "_qs + QString::fromUtf16(replaced[i])))
            << run.errors[i].toStdString();
    }
    EXPECT_TRUE(run.errors[3].contains(u"linked file copied: "_qs)) << run.errors[3].toStdString();
    EXPECT_TRUE(run.errors[4].contains(u"would replace orvalle-menu.js"_qs))
        << run.errors[4].toStdString();
    EXPECT_EQ(ReadAll(Path(u"out/ok.pdf"_qs)), "%PDF ok");
    EXPECT_EQ(ReadAll(Path(u"out/orvalle-menu.js"_qs)),
              ReadAll(QStringLiteral(ORVALLE_BINARY_DIR "/share/orvalle/orvalle-menu.js")));

    EXPECT_EQ(ReadAll(Path(u"out/menu.orv"_qs)), objectBytes);
    EXPECT_TRUE(ReadAll(Path(u"out/jquery-1.12.4.min.js"_qs)).left(200).contains("v1.12.4"));
    // The held-back links are the object's again when the page is made.
    const QString page = Page();
    EXPECT_TRUE(page.startsWith(u"<!DOCTYPE html>"_qs));
    EXPECT_TRUE(page.contains(u"href=\"./alias/index.html\""_qs)) << page.toStdString();
    EXPECT_TRUE(page.contains(u"href=\"./jquery-1.12.4.min.js\""_qs));
    EXPECT_TRUE(page.contains(u"href=\"./menu.orv\""_qs));
}

TEST_F(PublishCommand, LinkedPathsMeanTheSameFromEveryFolder)
{
    // The folder the command runs in, with files a relative link would reach.
    WriteAll(Path(u"work/relative.txt"_qs), "in the working folder");
    WriteAll(Path(u"up.txt"_qs), "above the working folder");
    WriteAll(Path(u"drive/etc/passwd"_qs), "on the drive");
    WriteAll(Path(u"mine/chosen.txt"_qs), "chosen in the dialog");
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path(u"drive/pipe.txt"_qs)).constData(), 0600), 0);

    CMenuExtension object;
    object.Settings().menuItems[0].url = u"file://relative.txt"_qs;
    object.Settings().menuItems[1].url = u"file://..\\up.txt"_qs;
    object.Settings().menuItems[2].url = u"file://C:\\..\\..\\etc\\passwd"_qs;
    object.Settings().menuItems[3].url = u"file://\\dev\\zero"_qs;
    object.Settings().menuItems[4].url = u"file://C:\\pipe.txt"_qs;
    CMenuItem chosen;
    chosen.url = u"file://"_qs + QString(Path(u"mine/chosen.txt"_qs)).replace(u'/', u'\\');
    object.Settings().menuItems.Add(chosen);
    SaveObject(object, Path(u"paths.orv"_qs));

    const PublishRun run = Publish({Path(u"paths.orv"_qs), u"--out"_qs, Path(u"out"_qs),
                                    u"--drive-root"_qs, Path(u"drive"_qs)},
                                   Path(u"work"_qs));
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.errors.size(), 6) << run.errors.join(u'\n').toStdString();
    const char16_t* reasons[] = {u"relative path", u"relative path", u"climbs above drive C:",
                                 u"not a regular file", u"not a regular file"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(run.errors[i].contains(u"linked file not copied: "_qs +
                                           object.Settings().menuItems[i].url) &&
                    run.errors[i].contains(QString::fromUtf16(reasons[i])))
            << run.errors[i].toStdString();
    }
    EXPECT_EQ(run.errors[5], u"tessaly-host: linked file copied: \""_qs +
                                 Path(u"mine/chosen.txt"_qs) + u"\" to \""_qs +
                                 Path(u"out/chosen.txt"_qs) + u'"');
    EXPECT_EQ(
        QDir(Path(u"out"_qs)).entryList(QDir::Files | QDir::Hidden | QDir::System),
        (QStringList{u".orvalle-publish"_qs, u"chosen.txt"_qs, u"index.html"_qs,
                     u"jquery-1.12.4.min.js"_qs, u"orvalle-menu.css"_qs, u"orvalle-menu.js"_qs}));
}

TEST_F(PublishCommand, DriveLinksWithoutARootAreReported)
{
    CMenuExtension object;
    object.Settings().menuItems[0].url = u"file://C:\\docs\\report.pdf"_qs;
    SaveObject(object, Path(u"links.orv"_qs));
    const PublishRun run = Publish({Path(u"links.orv"_qs), u"--out"_qs, Path(u"out"_qs)});
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.errors.size(), 1) << run.errors.join(u'\n').toStdString();
    EXPECT_TRUE(run.errors[0].contains(u"drive C: has no local folder"_qs))
        << run.errors[0].toStdString();
}

TEST_F(PublishCommand, UnwritableOutputIsRefusedWithoutAHalfPage)
{
    WriteAll(Path(u"plain-file"_qs), "keep");
    WriteAll(Path(u"kept/index.html"_qs), "old page");
    QDir().mkpath(Path(u"kept/jquery-1.12.4.min.js"_qs)); // a folder where the copy goes
    QDir().mkpath(Path(u"page-is-dir/index.html"_qs));

    struct Case
    {
        const char* name;
        QString out;
    } cases[] = {
        {"out_is_a_file", Path(u"plain-file"_qs)},
        {"parent_is_a_file", Path(u"plain-file/sub"_qs)},
        {"jquery_target_blocked", Path(u"kept"_qs)},
        {"index_is_a_directory", Path(u"page-is-dir"_qs)},
    };
    for (const Case& c : cases) {
        const PublishRun run = Publish({u"--out"_qs, c.out});
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.errors.size(), 1) << c.name << ": " << run.errors.join(u'\n').toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << c.name;
    }
    EXPECT_EQ(ReadAll(Path(u"plain-file"_qs)), "keep");
    EXPECT_EQ(ReadAll(Path(u"kept/index.html"_qs)), "old page");
    EXPECT_TRUE(QDir(Path(u"kept"_qs)).entryList(QDir::Files | QDir::Hidden) ==
                QStringList{u"index.html"_qs})
        << "no temporary file left behind";
}

// Usage errors are the UsageError table of tests/host/HostCommandTest.cpp.
TEST_F(PublishCommand, MissingFilesAreOneLine)
{
    const QString out = Path(u"out"_qs);
    struct Case
    {
        const char* name;
        QStringList args;
        int status;
        QString message;
    } cases[] = {
        {"missing_object", {Path(u"none.orv"_qs), u"--out"_qs, out}, 1, u"no such file"_qs},
        {"missing_site",
         {u"--out"_qs, out, u"--site"_qs, Path(u"none.txt"_qs)},
         1,
         u"site file"_qs},
        {"missing_jquery",
         {u"--out"_qs, out, u"--jquery"_qs, Path(u"none.js"_qs)},
         1,
         u"scripts/bootstrap"_qs},
    };
    for (const Case& c : cases) {
        const PublishRun run = Publish(c.args);
        EXPECT_EQ(run.status, c.status) << c.name;
        ASSERT_FALSE(run.errors.isEmpty()) << c.name;
        EXPECT_TRUE(run.errors[0].contains(c.message))
            << c.name << ": " << run.errors[0].toStdString();
        EXPECT_FALSE(QFileInfo::exists(Path(u"out/index.html"_qs))) << c.name;
    }
}

TEST_F(PublishCommand, AnotherJQueryVersionIsRefused)
{
    WriteAll(Path(u"jquery.js"_qs), "/*! jQuery v3.7.1 | (c) OpenJS Foundation */");
    const PublishRun run =
        Publish({u"--out"_qs, Path(u"out"_qs), u"--jquery"_qs, Path(u"jquery.js"_qs)});
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.errors.size(), 1);
    EXPECT_TRUE(run.errors[0].contains(u"is not jQuery 1.12.4"_qs));
    EXPECT_FALSE(QFileInfo::exists(Path(u"out/index.html"_qs)));
}

} // namespace
