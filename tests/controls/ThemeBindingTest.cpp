/*
 * Checks how CThemeBinding keeps one theme handle open on top of a theme library, and how a theme
 * of CStyleThemeLibrary lives and dies with its window. Most cases give the binding a
 * CFakeThemeLibrary, set its switches first (absent, not loadable, missing entry points, a
 * throwing close), then compare its counters of opens, closes, draws, loads and unloads. The last
 * two cases use the style library and paint into an image. The library is declared before the
 * binding, so it outlives it and its counters can still be read once the binding's destructor has
 * run.
 */
#include "controls/StyleThemeLibrary.h"
#include "FakeThemeLibrary.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

TEST(ThemeBinding, OpensOnceForTheSameWindowAndClassAndClosesOnce)
{
    CFakeThemeLibrary library;
    QWidget first, second;
    {
        CThemeBinding binding(&library);
        const HTHEME theme = binding.OpenThemeData(&first, QStringLiteral("COMBOBOX"));
        ASSERT_NE(theme, nullptr);
        // With true the call reports success but keeps the handle cached, so the next two opens
        // return the same theme and the counters stay at one open and no close.
        EXPECT_EQ(binding.CloseThemeData(true), 0);
        EXPECT_EQ(binding.OpenThemeData(&first, QStringLiteral("COMBOBOX")), theme);
        EXPECT_EQ(binding.OpenThemeData(&first, QStringLiteral("combo")), theme)
            << "a class list the cached one begins with, ignoring case, reuses it";
        EXPECT_EQ(library.opens, 1);
        EXPECT_EQ(library.closes, 0);

        binding.OpenThemeData(&first, QStringLiteral("BUTTON"));
        EXPECT_EQ(library.opens, 2);
        EXPECT_EQ(library.closes, 1) << "the previous theme is closed first";
        // The class list is the cached one but the window differs. Both have to match, so this is
        // a third open, and the theme of the first window is closed.
        binding.OpenThemeData(&second, QStringLiteral("BUTTON"));
        EXPECT_EQ(library.opens, 3);
        EXPECT_EQ(library.closes, 2);
    }
    EXPECT_EQ(library.closes, 3) << "closed once on destruction";
    EXPECT_EQ(library.loads, 0);
    EXPECT_EQ(library.unloads, 0) << "a library that was there stays loaded";
}

TEST(ThemeBinding, ForgetsAThemeWhoseWindowIsGone)
{
    CFakeThemeLibrary library;
    CThemeBinding binding(&library);
    // Created with new so that it can be deleted while the binding still holds its theme.
    auto* window = new QWidget;
    binding.OpenThemeData(window, QStringLiteral("COMBOBOX"));
    delete window;
    QWidget other;
    binding.OpenThemeData(&other, QStringLiteral("COMBOBOX"));
    EXPECT_EQ(library.opens, 2);
    EXPECT_EQ(library.closes, 0) << "no close for the dead window's theme";
    // This closes the theme opened for the second window, so the single close counted below
    // belongs to a window that is still alive.
    EXPECT_EQ(binding.CloseThemeData(false), 0);
    EXPECT_EQ(library.closes, 1);
}

TEST(ThemeBinding, NoWindowIsCachedAndClosedLikeAnyOther)
{
    CFakeThemeLibrary library;
    {
        CThemeBinding binding(&library);
        binding.OpenThemeData(nullptr, QStringLiteral("COMBOBOX"));
        // A null window has to match a cached null window. If null also meant "nothing cached",
        // this call would open a second theme.
        binding.OpenThemeData(nullptr, QStringLiteral("COMBOBOX"));
        EXPECT_EQ(library.opens, 1);
    }
    EXPECT_EQ(library.closes, 1) << "not leaked";
}

TEST(ThemeBinding, EmptyClassListUsesTheWindowsClassName)
{
    CFakeThemeLibrary library;
    CThemeBinding binding(&library);
    QWidget window;
    binding.OpenThemeData(&window, QString());
    ASSERT_EQ(library.openedFor.size(), 1u);
    EXPECT_EQ(library.openedFor[0].second, QStringLiteral("QWidget"));
    // The list differs from the cached one, so it reaches the library again, and it arrives there
    // with exactly maxClassLength characters.
    binding.OpenThemeData(&window, QString(300, u'X'));
    EXPECT_EQ(library.openedFor.back().second.size(), CThemeBinding::maxClassLength);
}

TEST(ThemeBinding, LibraryThatHadToBeLoadedIsReleased)
{
    CFakeThemeLibrary library;
    // The binding has to load the library itself, which it does in its constructor. One unload in
    // the destructor balances that load.
    library.present = false;
    {
        CThemeBinding binding(&library);
        EXPECT_EQ(library.loads, 1);
        EXPECT_TRUE(binding.IsAppThemed());
    }
    EXPECT_EQ(library.unloads, 1);
}

TEST(ThemeBinding, NeutralAnswersWithoutLibraryOrEntryPoint)
{
    // The first columns set up the fake library, and the four flags after them say which calls are
    // expected to work.
    struct Row
    {
        const char* name;
        bool present, loadable;
        std::vector<std::string> missing;
        // A close is expected only if a theme was opened and CloseThemeData exists: without
        // OpenThemeData there is nothing to close.
        bool themed, opens, draws, closes;
    };
    const Row rows[] = {
        {"no library at all", false, false, {}, false, false, false, false},
        {"no IsAppThemed", true, true, {"IsAppThemed"}, false, true, true, true},
        {"no OpenThemeData", true, true, {"OpenThemeData"}, true, false, true, false},
        {"no DrawThemeBackground", true, true, {"DrawThemeBackground"}, true, true, false, true},
        {"no CloseThemeData", true, true, {"CloseThemeData"}, true, true, true, false},
    };
    for (const Row& row : rows) {
        CFakeThemeLibrary library;
        library.present = row.present;
        library.loadable = row.loadable;
        library.missing = row.missing;
        QWidget window;
        QImage image(20, 20, QImage::Format_ARGB32);
        QPainter painter(&image);
        {
            CThemeBinding binding(&library);
            EXPECT_EQ(binding.IsAppThemed(), row.themed) << row.name;
            const HTHEME theme = binding.OpenThemeData(&window, QStringLiteral("COMBOBOX"));
            EXPECT_EQ(theme != nullptr, row.opens) << row.name;
            // Drawing doesn't depend on the open above. In the row without OpenThemeData the theme
            // is null, yet the call reaches the library and returns 0. The result is 1 when
            // nothing could be drawn.
            const long drawn =
                binding.DrawThemeBackground(&painter, 1, 1, QRect(0, 0, 5, 5), nullptr);
            EXPECT_EQ(drawn, row.draws ? 0 : 1) << row.name;
            EXPECT_EQ(library.draws, row.draws ? 1 : 0) << row.name;
        }
        EXPECT_EQ(library.closes, row.closes ? 1 : 0) << row.name;
    }
    // A null library gives the same neutral answers, and closing with nothing open counts as
    // success, 0.
    CThemeBinding none(nullptr);
    EXPECT_FALSE(none.IsAppThemed());
    EXPECT_EQ(none.OpenThemeData(nullptr, QStringLiteral("COMBOBOX")), nullptr);
    EXPECT_EQ(none.CloseThemeData(false), 0);
}

TEST(ThemeBinding, FaultInsideCloseIsContained)
{
    CFakeThemeLibrary library;
    library.throwOnClose = true;
    QWidget window;
    CThemeBinding binding(&library);
    binding.OpenThemeData(&window, QStringLiteral("COMBOBOX"));
    // The exception from the library becomes the return value 1. The handle is dropped all the
    // same, so the second call doesn't reach the library and the count stays at 1.
    EXPECT_EQ(binding.CloseThemeData(false), 1);
    EXPECT_EQ(binding.CloseThemeData(false), 0) << "the handle is gone either way";
    EXPECT_EQ(library.closes, 1);
}

TEST(StyleThemeLibrary, DrawsComboButtonsAndDiesWithItsWindow)
{
    CStyleThemeLibrary library;
    CThemeBinding binding(&library);
    auto* window = new QWidget;
    // The style library has no theme for this class list and returns null. That failed open must
    // not get in the way of the next one.
    EXPECT_EQ(binding.OpenThemeData(window, QStringLiteral("BUTTON")), nullptr);
    ASSERT_NE(binding.OpenThemeData(window, QStringLiteral("COMBOBOX")), nullptr);
    QImage image(16, 16, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so without the fill the check of the middle pixel would
    // prove nothing.
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        const QRect box(0, 0, 16, 16);
        EXPECT_EQ(binding.DrawThemeBackground(&painter, 1, 3, box, &box), 0);
        EXPECT_EQ(binding.DrawThemeBackground(&painter, 7, 1, box, &box), 1) << "unknown part";
    }
    EXPECT_NE(image.pixel(8, 8), QColor(Qt::transparent).rgba()) << "something was drawn";
    delete window; // takes the theme with it; the binding must not close it again
    EXPECT_EQ(binding.CloseThemeData(false), 0);
}

TEST(StyleThemeLibrary, ThemeDeletedBeforeItsWindowIsNotClosedTwice)
{
    // A window deletes its children in order: the theme may go before the picker.
    CStyleThemeLibrary library;
    QWidget window;
    CThemeBinding binding(&library);
    ASSERT_NE(binding.OpenThemeData(&window, QStringLiteral("COMBOBOX")), nullptr);
    // The theme is a QObject whose parent is the window, and the plain window has no other
    // children, so the one child found is the theme.
    QList<QObject*> themes = window.findChildren<QObject*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(themes.size(), 1);
    delete themes.front();
    QImage image(16, 16, QImage::Format_ARGB32);
    QPainter painter(&image);
    // The binding has noticed that its theme is gone: drawing returns 1 instead of using the
    // deleted object, and the close has nothing left to do.
    EXPECT_EQ(binding.DrawThemeBackground(&painter, 1, 1, QRect(0, 0, 16, 16), nullptr), 1);
    EXPECT_EQ(binding.CloseThemeData(false), 0);
}

} // namespace
