// The implementing class through its interface: the host's arguments reach
// the subsystems as they should, the ones that carry nothing are ignored, and
// null pointers from a host do no harm. What the subsystems make of the
// settings is tested in their own folders.
#include "module/MenuExtension.h"
#include "model/BreakpointStore.h"
#include "model/SettingsArchive.h"
#include "output/BreakpointStylesheet.h"
#include "output/Markup.h"
#include "output/MenuStylesheet.h"
#include "tests/platform/ArchiveBytes.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>

using namespace Qt::StringLiterals;

namespace {

TEST(MenuExtension, NewObjectHoldsTheSettingsOfANewMenu)
{
    CMenuExtension menu;
    EXPECT_EQ(menu.Settings(), NewMenuSettings());
    EXPECT_EQ(menu.Settings().menuItems.GetSize(), 5);
    EXPECT_TRUE(menu.SiteStructure().structureText.isEmpty());
}

TEST(MenuExtension, OnlyTheThirdArgumentOfGetBreakPointCssNamesTheBreakpoint)
{
    CMenuExtension menu;
    // Two entries with different sizes, so that taking the breakpoint from the wrong argument
    // gives another text.
    menu.Settings().breakpointData.insert(u"1"_s, u"14"_s);
    menu.Settings().breakpointData.insert(u"2"_s, u"22"_s);
    const QString expected = CBreakpointStylesheet::Generate(menu.Settings(), 1);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(menu.GetBreakPointCSS(0, 0, 1, 0), expected);
    EXPECT_EQ(menu.GetBreakPointCSS(5, 6, 1, 7), expected);
    EXPECT_EQ(menu.GetBreakPointCSS(-1, 2, 1, -1), expected);
    // The reverse check: the other arguments are all 1, a breakpoint that has an entry, while 3
    // has none. Using any of them instead of the third would give the sheet of breakpoint 1.
    EXPECT_EQ(menu.GetBreakPointCSS(1, 1, 3, 1),
              CBreakpointStylesheet::Generate(menu.Settings(), 3));
}

TEST(MenuExtension, SecondArgumentOfLoadBreakpointDataChangesNothing)
{
    // A fresh object for each value, so that no round profits from what an earlier one loaded.
    for (int second : {0, 1, -1, 2, INT_MIN, INT_MAX}) {
        CMenuExtension menu;
        CMenuSettings& settings = menu.Settings();
        settings.breakpointData.insert(u"4"_s, u"22"_s);
        settings.style.fontSize = 10;
        menu.LoadBreakpointData(5, second); // no entry
        // Without an entry the breakpoint still changes, but the font size keeps the 10 set above.
        EXPECT_EQ(settings.currentBreakpoint, 5) << second;
        EXPECT_EQ(settings.style.fontSize, 10) << second;
        menu.LoadBreakpointData(4, second);
        EXPECT_EQ(settings.currentBreakpoint, 4) << second;
        // The text "22" stored for breakpoint 4 has become the font size.
        EXPECT_EQ(settings.style.fontSize, 22) << second;
        // The "-1" entry of a new menu and the "4" inserted above: moving to breakpoint 5 did not
        // create an entry for it.
        EXPECT_EQ(settings.breakpointData.size(), 2) << second;
    }
}

TEST(MenuExtension, TextsComeFromTheCurrentSettings)
{
    CMenuExtension menu;
    const RECT bounds{10, 20, 74, 84};
    menu.Move(&bounds);
    menu.Move(nullptr); // ignored
    EXPECT_EQ(menu.Settings().rect, bounds);
    EXPECT_EQ(menu.GetCSS(), CMenuStylesheet::Generate(menu.Settings()));

    // Taken from the generator directly, so this test checks only that the settings are passed on,
    // not what the markup looks like.
    const QString html = CMarkup::Html(menu.Settings());
    EXPECT_EQ(menu.GetHtml(u""), html);
    EXPECT_EQ(menu.GetHtml(nullptr), html) << "the host's argument is not used";
    EXPECT_EQ(menu.GetHeaderHtml(), QString());
    EXPECT_EQ(menu.GetDocumentReadyScript(), CMarkup::DocumentReadyScript());

    QStringList fonts;
    // Set to something other than the default Arial, so the list must come from the current style.
    menu.Settings().style.fontName = u"Verdana"_s;
    menu.IncludeFonts(fonts);
    EXPECT_EQ(fonts, QStringList{u"Verdana"_s});
    QStringList resources;
    menu.IncludeResource(resources);
    EXPECT_EQ(resources, QStringList{CMarkup::jQueryFileName});
}

TEST(MenuExtension, LinksByNumberAndNullTexts)
{
    CMenuExtension menu;
    // Each entry reads "extension|folder". For the link below, "pdf" selects "files", only the
    // file name of the local path is kept, and the page refers to "./files/a.pdf".
    QStringList folders{u"pdf|files"_s};
    menu.SetPublishFolders(folders);
    EXPECT_EQ(menu.Settings().publishFolders, folders);
    // One link for each of the five items of a new menu, so 0 to 4 are the valid numbers here.
    EXPECT_EQ(menu.GetURLCount(), 5);
    menu.SetURL(2, u"file://C:\\docs\\a.pdf");
    // The stored link stays as the host gave it; the path is rewritten only in the generated
    // markup.
    EXPECT_EQ(menu.GetURL(2), u"file://C:\\docs\\a.pdf"_s);
    EXPECT_TRUE(menu.GetHtml(nullptr).contains(u"href=\"./files/a.pdf\""_s));
    // Null clears the link, as an empty text would.
    menu.SetURL(2, nullptr);
    EXPECT_EQ(menu.GetURL(2), QString());
    // A number past the last item is ignored when setting and gives an empty text when reading.
    menu.SetURL(99, u"x");
    EXPECT_EQ(menu.GetURL(99), QString());

    menu.SetSiteStructure(u"<folder name=\"A\"/>");
    EXPECT_EQ(menu.SiteStructure().structureText, u"<folder name=\"A\"/>"_s);
    // Null replaces the earlier structure with an empty one, unlike Move, where null leaves the
    // old rectangle in place.
    menu.SetSiteStructure(nullptr);
    EXPECT_TRUE(menu.SiteStructure().structureText.isEmpty());
}

TEST(MenuExtension, CopyFilesAnswersOneWhateverTheFolder)
{
    CMenuExtension menu;
    EXPECT_EQ(menu.CopyFiles(nullptr, nullptr), 1);
    EXPECT_EQ(menu.CopyFiles(u"", nullptr), 1);
    QTemporaryDir temp;
    // Only a path inside the temporary folder; nothing creates it beforehand, so its absence
    // afterwards shows that the call did not either.
    const QString out = temp.filePath(u"out"_s);
    // The pointer leads into the buffer of "out", which therefore has to stay alive and unchanged
    // during the call.
    EXPECT_EQ(menu.CopyFiles(reinterpret_cast<const char16_t*>(out.utf16()), u"ignored"), 1);
    EXPECT_FALSE(QFile::exists(out)) << "nothing linked, nothing written";
}

TEST(MenuExtension, DrawIgnoresNullArguments)
{
    CMenuExtension menu;
    QImage image(64, 64, QImage::Format_ARGB32);
    // A new QImage has uninitialized pixels; without the fill, the check for alpha 0 below would
    // depend on chance.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const RECT bounds{0, 0, 64, 64};
    menu.Draw(nullptr, &bounds);
    menu.Draw(&painter, nullptr);
    // Checked before the valid call, since afterwards this pixel is painted and could no longer
    // show that the null calls drew nothing.
    EXPECT_EQ(image.pixelColor(32, 2).alpha(), 0);
    menu.Draw(&painter, &bounds);
    // The default background color, 0x424242, at a point near the middle of the top edge.
    EXPECT_EQ(image.pixelColor(32, 2), QColor(0x42, 0x42, 0x42));
}

TEST(MenuExtension, SerializeStoresTheSettingsAndALoadOverwritesTheId)
{
    CMenuExtension menu;
    menu.SetID(42);
    EXPECT_EQ(menu.Settings().id, 42);
    CMenuSettings expected = NewMenuSettings();
    expected.id = 42;
    const QByteArray bytes = StoreObject(menu);
    // Byte for byte the layout of the settings alone: the class adds nothing of its own before or
    // after it.
    EXPECT_EQ(bytes, StoreWith([&](CArchive& ar) { SerializeSettings(ar, expected); }));

    CMenuExtension loaded;
    // A different id first, so that the 42 found after loading can only have come from the
    // archive.
    loaded.SetID(7);
    EXPECT_EQ(LoadObject(loaded, bytes), 0);
    EXPECT_EQ(loaded.Settings().id, 42);
}

} // namespace
