/*
 * Checks a palette popup of 14 by 10 named colors with a custom entry below them: its color table,
 * placement arithmetic, keyboard and mouse highlighting, painting, and the ways a pick can end.
 * The fixture opens the popup under a small owner window and collects its messages as pairs of
 * code and color. An entry is addressed by its cell index from 0 to 139, by -2 for the custom
 * entry or by -1 for none. Moving the highlight sends selection changes, and ending the pick sends
 * an OK or a cancel, after which the popup deletes itself through deferred deletion.
 */
#include "controls/ColorPopup.h"
#include "ControlTestSupport.h"
#include "tests/support/ModalDriver.h"

#include <QApplication>
#include <QColorDialog>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

using Message = std::pair<int, COLORREF>;

// An unknown name gives -99, which is neither a cell nor one of the special values -1 and -2, so a
// misspelled name cannot match an expected index by accident.
int IndexOfName(const char* name)
{
    for (int i = 0; i < namedColorCount; ++i) {
        if (namedColors[i].Name() == QLatin1StringView(name))
            return i;
    }
    return -99;
}

// Halfway between the edges, well inside the swatch: a cell 18 pixels wide starting at 2 gives x =
// (2 + 20) / 2 = 11.
QPoint CellCenter(const CColorPopup& popup, int index)
{
    RECT r;
    popup.CellBounds(index, r);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// A shown owner window standing in for the picker, and a popup opened from it.
class ColorPopupTest : public testing::Test
{
public:
    // The members are public because the actions in EndingThePick reach them through a
    // ColorPopupTest reference, which protected access would not allow from a derived test class.
    QWidget owner;
    QPointer<CColorPopup> popup;
    std::vector<Message> messages;

    // Places the owner so that its bottom edge is at `at`, the point where the popup is to open.
    // The owner's height of 20 matters when the popup has to move above it.
    void Open(COLORREF color, QPoint at = QPoint(40, 60))
    {
        owner.setGeometry(at.x(), at.y() - 20, 100, 20);
        owner.show();
        popup = new CColorPopup(&owner);
        QObject::connect(popup, &CColorPopup::colorMessage,
                         [this](int code, uint c) { messages.emplace_back(code, c); });
        ASSERT_TRUE(popup->Create(at, color, QStringLiteral("More Colors...")));
    }
    // Deletes the popup while `messages` still exists. Left to `owner`, the first member and so
    // the last destroyed, the popup would outlive the vector its signal handler writes to. If the
    // popup is already gone the pointer is null and the delete does nothing.
    void TearDown() override
    {
        delete popup;
        FlushDeferredDeletes();
    }
    void Key(Qt::Key key) { QTest::keyClick(popup.data(), key); }
    // Sends the event straight to the popup, so the highlight is up to date on return and the real
    // cursor plays no part.
    void MoveTo(QPoint point)
    {
        QMouseEvent move(QEvent::MouseMove, point, popup->mapToGlobal(point), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(popup, &move);
    }
    void Hover(int index) { MoveTo(CellCenter(*popup, index)); }
    // The popup is only scheduled for deletion when it ends, so the flush has to come before the
    // look at the pointer.
    bool IsGone()
    {
        FlushDeferredDeletes();
        return popup.isNull();
    }
};

TEST(ColorPalette, NamesValuesAndOrder)
{
    struct Sample
    {
        const char* name;
        COLORREF color;
        int row, column;
    };
    // Index = row * 14 + column, so Magenta in row 3, column 12 is 54. Fuchsia and Aqua are stored
    // with 0xFE where Magenta and Cyan have 0xFF, which keeps these pairs apart when an entry is
    // looked up by color.
    const Sample samples[] = {
        {"Black", 0x00000000, 0, 0},
        {"Deep Pink", 0x009314FF, 0, 12},
        {"Navy", 0x00800000, 1, 1},
        {"Fuchsia", 0x00FE00FE, 2, 12},
        {"Magenta", 0x00FF00FF, 3, 12},
        {"Blue", 0x00FF0000, 4, 1},
        {"Red", 0x000000FF, 4, 5},
        {"Lime", 0x0000FF00, 6, 8},
        {"Yellow", 0x0000FFFF, 7, 13},
        {"Aqua", 0x00FEFE00, 8, 11},
        {"White", 0x00FFFFFF, 9, 0},
        {"Cyan", 0x00FFFF00, 9, 11},
        {"Sea Shell", 0x00EEF5FF, 9, 13},
        {"Cornflower Blue", 0x00ED9564, 4, 10},
        {"Medium Violet Red", 0x008515C7, 0, 13},
        {"Dark Slate Gray", 0x004F4F2F, 1, 0},
    };
    for (const Sample& s : samples) {
        const int index = s.row * 14 + s.column;
        EXPECT_EQ(namedColors[index].Name(), QLatin1StringView(s.name));
        EXPECT_EQ(namedColors[index].color, s.color) << s.name;
    }
    // Compares each pair once. A repeated color would make the chosen entry ambiguous, and a
    // repeated name would make IndexOfName() return the first one.
    for (int i = 0; i < namedColorCount; ++i) {
        for (int j = i + 1; j < namedColorCount; ++j) {
            EXPECT_NE(namedColors[i].color, namedColors[j].color)
                << qPrintable(namedColors[i].Name()) << " / " << qPrintable(namedColors[j].Name());
            EXPECT_NE(namedColors[i].Name(), namedColors[j].Name());
        }
        // A zero top byte keeps the table clear of the default marker 0xFF000000.
        EXPECT_EQ(namedColors[i].color >> 24, 0u);
    }
}

TEST(ColorPopupLayout, MarginTwoAndThirteenPixelFont)
{
    // Width is 14 * 18 + 2 * 2 = 256. The custom entry starts at 10 * 18 + 2 * 2 = 184 and is 25
    // high for a 13 pixel font, ending at 209, with 4 more pixels to the bottom at 213.
    const CColorPopup::Layout layout =
        CColorPopup::ComputeLayout(QPoint(0, 0), QSize(90, 13), 2, 18, QRect(0, 0, 1920, 1080), 20);
    EXPECT_EQ(layout.windowRect, (RECT{0, 0, 256, 213}));
    EXPECT_EQ(layout.customRect, (RECT{2, 184, 254, 209}));
    // The swatch loses a margin and one pixel on each side. A margin of 2 leaves 18 - 6 = 12; a
    // margin of 6 would leave 18 - 14 = 4, so the cell grows to 19 and the swatch gets 5.
    EXPECT_EQ(CColorPopup::CellSizeFor(2), 18);
    EXPECT_EQ(CColorPopup::CellSizeFor(6), 19) << "the swatch keeps at least 5 pixels";

    // The popup opens at (10, 10), yet the custom entry still starts at (2, 184): its rectangle is
    // relative to the popup, while the window rectangle is in screen coordinates.
    const CColorPopup::Layout wide = CColorPopup::ComputeLayout(QPoint(10, 10), QSize(300, 13), 2,
                                                                18, QRect(0, 0, 1920, 1080), 20);
    EXPECT_EQ(wide.windowRect.right - wide.windowRect.left, 304)
        << "a caption wider than the grid widens the popup";
    EXPECT_EQ(wide.customRect, (RECT{2, 184, 302, 209}));
}

TEST(ColorPopupLayout, FitsTheScreen)
{
    struct Row
    {
        const char* name;
        QRect screen;
        QPoint at;
        QPoint expected;
    };
    const QRect screen(0, 0, 1024, 768);
    // Sideways the popup is shifted: 900 + 256 passes 1024, so it starts at 1024 - 256 = 768.
    // Downwards it flips above the picker: 600 + 213 passes 768, so it starts at 600 - 20 - 213 =
    // 367. The last row checks that the limits come from the screen given, as 1024 + 800 - 256 =
    // 1568.
    const Row rows[] = {
        {"room everywhere", screen, {100, 100}, {100, 100}},
        {"right edge: shifted left", screen, {900, 100}, {768, 100}},
        {"bottom edge: above the 20 px picker", screen, {100, 600}, {100, 367}},
        {"bottom right corner", screen, {1020, 766}, {768, 533}},
        {"left of the screen", screen, {-40, 100}, {0, 100}},
        {"second screen", QRect(1024, 0, 800, 600), {1800, 500}, {1568, 267}},
    };
    for (const Row& row : rows) {
        const RECT r =
            CColorPopup::ComputeLayout(row.at, QSize(90, 13), 2, 18, row.screen, 20).windowRect;
        EXPECT_EQ(QPoint(r.left, r.top), row.expected) << row.name;
        EXPECT_EQ(r.right - r.left, 256) << row.name;
        EXPECT_EQ(r.bottom - r.top, 213) << row.name;
    }
}

TEST(ColorPopupLayout, IndexHelpers)
{
    EXPECT_EQ(CColorPopup::CellAt(0, 0), 0);
    EXPECT_EQ(CColorPopup::CellAt(9, 13), 139);
    EXPECT_EQ(CColorPopup::CellAt(10, 0), -1);
    EXPECT_EQ(CColorPopup::CellAt(0, 14), -1);
    EXPECT_EQ(CColorPopup::CellAt(-1, 3), -1);
    // Row -2 stands for the custom entry, whichever column is passed, so the column may keep its
    // old value when the highlight moves there.
    EXPECT_EQ(CColorPopup::CellAt(-2, 5), -2);
    EXPECT_EQ(CColorPopup::RowOf(139), 9);
    EXPECT_EQ(CColorPopup::ColumnOf(139), 13);
    EXPECT_EQ(CColorPopup::RowOf(-2), -2);
    EXPECT_EQ(CColorPopup::RowOf(140), -1);
    EXPECT_EQ(CColorPopup::ColumnOf(-1), -1);
}

TEST_F(ColorPopupTest, ChosenEntryMatchesAll32Bits)
{
    struct Row
    {
        const char* name;
        COLORREF color;
        int chosen;
    };
    // Magenta and Fuchsia differ by one in two bytes, so a nearest match would not do. The default
    // marker differs from Black in the top byte alone; comparing 24 bits would wrongly choose cell
    // 0.
    const Row rows[] = {
        {"Magenta, not Fuchsia", 0x00FF00FF, IndexOfName("Magenta")},
        {"Fuchsia", 0x00FE00FE, IndexOfName("Fuchsia")},
        {"Cyan, not Aqua", 0x00FFFF00, IndexOfName("Cyan")},
        {"outside the palette: the custom entry", 0x00123456, -2},
        {"the default marker: the custom entry", 0xFF000000, -2},
    };
    EXPECT_EQ(IndexOfName("Magenta"), 3 * 14 + 12);
    for (const Row& row : rows) {
        Open(row.color);
        EXPECT_EQ(popup->ChosenIndex(), row.chosen) << row.name;
        // The chosen entry is not highlighted on opening; the two are tracked separately.
        EXPECT_EQ(popup->HotIndex(), -1) << row.name;
        // Destroys the popup before the next Open(), and the QPointer resets itself to null.
        delete popup;
    }
}

TEST_F(ColorPopupTest, ArrowKeys)
{
    struct Row
    {
        const char* name;
        int start; // cell the mouse highlights first; -1: nothing hot
        std::vector<Qt::Key> keys;
        int expected;
    };
    const int seaShell = IndexOfName("Sea Shell");
    // The keys form a ring with the custom entry between the last cell, 139, and the first, 0.
    // Left and Right run on across row ends, from 13 to 14 and back. Up and Down move by 14, as
    // from 5 to 19, and leave the grid for the custom entry at the top or bottom row.
    const Row rows[] = {
        {"nothing hot, Down", -1, {Qt::Key_Down}, -2},
        {"nothing hot, Up", -1, {Qt::Key_Up}, -2},
        {"nothing hot, Left", -1, {Qt::Key_Left}, -2},
        {"nothing hot, Right", -1, {Qt::Key_Right}, -2},
        {"Down from Sea Shell", seaShell, {Qt::Key_Down}, -2},
        {"Down from Sea Shell twice reaches Black", seaShell, {Qt::Key_Down, Qt::Key_Down}, 0},
        {"Left from Black", 0, {Qt::Key_Left}, -2},
        {"Up from More Colors", -1, {Qt::Key_Down, Qt::Key_Up}, seaShell},
        {"Left from More Colors", -1, {Qt::Key_Down, Qt::Key_Left}, seaShell},
        {"Right from More Colors", -1, {Qt::Key_Down, Qt::Key_Right}, 0},
        {"Right at the end of row 0",
         IndexOfName("Medium Violet Red"),
         {Qt::Key_Right},
         IndexOfName("Dark Slate Gray")},
        {"Left at the start of row 1",
         IndexOfName("Dark Slate Gray"),
         {Qt::Key_Left},
         IndexOfName("Medium Violet Red")},
        {"Right from Sea Shell", seaShell, {Qt::Key_Right}, -2},
        {"Up from the first row", 5, {Qt::Key_Up}, -2},
        {"Down within a column", 5, {Qt::Key_Down}, 19},
        {"Up within a column", 19, {Qt::Key_Up}, 5},
        {"Right within a row", 5, {Qt::Key_Right}, 6},
    };
    for (const Row& row : rows) {
        Open(0x00123456);
        if (row.start >= 0) {
            Hover(row.start);
            // Makes sure the hover took effect, or the keys would start from nothing highlighted
            // and test another case.
            ASSERT_EQ(popup->HotIndex(), row.start) << row.name;
        }
        for (Qt::Key key : row.keys)
            Key(key);
        EXPECT_EQ(popup->HotIndex(), row.expected) << row.name;
        delete popup;
    }
}

TEST_F(ColorPopupTest, HighlightReportsItsColorAndTheCustomEntryTheInitialOne)
{
    const COLORREF initial = 0x00123456;
    Open(initial);
    Hover(IndexOfName("Indigo"));
    Hover(IndexOfName("Indigo")); // same entry: no new report
    Key(Qt::Key_Up);              // first row -> custom entry
    MoveTo(QPoint(1, 1));         // the margin strip counts as cell 0
    const std::vector<Message> expected = {
        {COLORN_SELCHANGE, 0x0082004B}, {COLORN_SELCHANGE, initial}, {COLORN_SELCHANGE, 0}};
    EXPECT_EQ(messages, expected);
    EXPECT_EQ(popup->CurrentColor(), 0u);

    messages.clear();
    const RECT custom = popup->CustomRect();
    // Aims at a point inside the custom entry, clear of its margins. The message carries the
    // initial color although CurrentColor() still holds Black from the last cell, so the two must
    // not be taken for the same value.
    MoveTo(QPoint(custom.left + 20 + popup->Margin(), custom.top + popup->Margin() + 5));
    EXPECT_EQ(popup->HotIndex(), -2);
    EXPECT_EQ(popup->CurrentColor(), 0u) << "the custom entry keeps the last cell's color";
    EXPECT_EQ(messages, (std::vector<Message>{{COLORN_SELCHANGE, initial}}));
}

TEST_F(ColorPopupTest, EndingThePick)
{
    const COLORREF initial = 0x00FF0000; // Blue
    const int red = IndexOfName("Red");
    struct Row
    {
        const char* name;
        std::function<void(ColorPopupTest&)> act;
        Message expected;
    };
    // Red is highlighted first in the cancelling cases, so that a cancel reporting the current
    // color instead of the initial one would show.
    const Row rows[] = {
        {"Escape after moving",
         [&](ColorPopupTest& t) {
             t.Hover(red);
             t.Key(Qt::Key_Escape);
         },
         {COLORN_SELENDCANCEL, initial}},
        {"click outside",
         [&](ColorPopupTest& t) {
             t.Hover(red);
             // An open popup receives mouse presses outside its own area too, so the click is sent
             // to it with a negative position.
             QTest::mouseClick(t.popup.data(), Qt::LeftButton, {}, QPoint(-30, -30));
         },
         {COLORN_SELENDCANCEL, initial}},
        {"application deactivated",
         [&](ColorPopupTest& t) {
             t.Hover(red);
             // Raises the application's signal by hand, which gives the popup the deactivation
             // without switching to another program.
             emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
         },
         {COLORN_SELENDCANCEL, initial}},
        {"closed from outside (another popup opening)",
         [&](ColorPopupTest& t) {
             t.Hover(red);
             t.popup->close();
         },
         {COLORN_SELENDCANCEL, initial}},
        {"Enter without highlight",
         [](ColorPopupTest& t) { t.Key(Qt::Key_Return); },
         {COLORN_SELENDOK, initial}},
        {"Enter on a cell",
         [&](ColorPopupTest& t) {
             t.Hover(red);
             t.Key(Qt::Key_Enter);
         },
         {COLORN_SELENDOK, 0x000000FF}},
        {"Space on a cell",
         [&](ColorPopupTest& t) {
             t.Hover(red);
             t.Key(Qt::Key_Space);
         },
         {COLORN_SELENDOK, 0x000000FF}},
        {"click on a cell",
         [&](ColorPopupTest& t) {
             t.Hover(red);
             QTest::mouseClick(t.popup.data(), Qt::LeftButton, {}, CellCenter(*t.popup, red));
         },
         {COLORN_SELENDOK, 0x000000FF}},
        {"right click on a cell picks nothing",
         [&](ColorPopupTest& t) {
             t.Hover(red);
             QTest::mouseClick(t.popup.data(), Qt::RightButton, {}, CellCenter(*t.popup, red));
             // Flushes deferred deletes first, so a popup that had ended on the right click would
             // be noticed here and not only after Escape.
             ASSERT_FALSE(t.IsGone());
             t.Key(Qt::Key_Escape);
         },
         {COLORN_SELENDCANCEL, initial}},
    };
    for (const Row& row : rows) {
        messages.clear();
        Open(initial);
        row.act(*this);
        ASSERT_FALSE(messages.empty()) << row.name;
        EXPECT_EQ(messages.back(), row.expected) << row.name;
        // Ending a pick also closes the popup, and closing by itself reports a cancel. The count
        // makes sure that an OK is not followed by such a cancel, nor a cancel sent twice.
        EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                                [](const Message& m) { return m.first != COLORN_SELCHANGE; }),
                  1)
            << row.name << ": one result";
        EXPECT_TRUE(IsGone()) << row.name << ": the popup deletes itself";
    }
}

// Runs `inDialog` inside the standard color dialog once it is open.
void WhenColorDialogOpens(std::function<void(QColorDialog*)> inDialog)
{
    // Has to be set up before the key that opens the dialog, because that key blocks until the
    // dialog is closed. If the modal window is of another kind, the check fails and `inDialog` is
    // not called.
    WhenModal([inDialog](QWidget* modal) {
        auto* dialog = qobject_cast<QColorDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        inDialog(dialog);
    });
}

TEST_F(ColorPopupTest, MoreColorsOpensTheColorDialog)
{
    const COLORREF initial = 0x00123456;
    struct Row
    {
        const char* name;
        bool accept;
        bool deactivateWhileOpen;
        std::vector<Message> expected;
    };
    const COLORREF picked = RGB(1, 2, 3);
    // The picked color RGB(1, 2, 3) is 0x00030201. The last row is the one case with two results:
    // the cancel goes out on deactivation, and the dialog, still open, adds its own result later.
    const Row rows[] = {
        {"OK picks the dialog's color",
         true,
         false,
         {{COLORN_SELCHANGE, initial}, {COLORN_SELENDOK, picked}}},
        {"Cancel cancels the pick",
         false,
         false,
         {{COLORN_SELCHANGE, initial}, {COLORN_SELENDCANCEL, initial}}},
        {"deactivation reports a cancel at once, then the dialog's result",
         true,
         true,
         {{COLORN_SELCHANGE, initial}, {COLORN_SELENDCANCEL, initial}, {COLORN_SELENDOK, picked}}},
    };
    for (const Row& row : rows) {
        messages.clear();
        Open(initial);
        Key(Qt::Key_Down);
        ASSERT_EQ(popup->HotIndex(), -2);
        // Without this flag, a callback that never ran would skip the checks inside it unnoticed.
        // Capturing locals by reference works because the callback runs while Key() below is still
        // waiting.
        bool sawDialog = false;
        WhenColorDialogOpens([&](QColorDialog* dialog) {
            sawDialog = true;
            EXPECT_EQ(ToColorRef(dialog->currentColor()), initial) << row.name;
            EXPECT_TRUE(popup->IsDialogOpen());
            if (row.deactivateWhileOpen) {
                emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
                EXPECT_EQ(messages.back(), (Message{COLORN_SELENDCANCEL, initial}));
                // Deletion is held back while the dialog runs; the dialog was started from the
                // popup's own key handling, which still has to return there.
                FlushDeferredDeletes();
                EXPECT_FALSE(popup.isNull()) << "the popup waits for the dialog";
            }
            // Set before a Cancel as well, so that row shows the dialog's color being dropped in
            // favor of the initial one.
            dialog->setCurrentColor(ToQColor(picked));
            if (row.accept)
                dialog->accept();
            else
                dialog->reject();
        });
        Key(Qt::Key_Return);
        EXPECT_TRUE(sawDialog) << row.name;
        EXPECT_EQ(messages, row.expected) << row.name;
        EXPECT_TRUE(IsGone()) << row.name;
    }
}

TEST_F(ColorPopupTest, HotAndChosenLooks)
{
    const int magenta = IndexOfName("Magenta");
    Open(0x00FF00FF);
    Hover(0);
    const QColor fill = ToQColor(CColorPopup::hotFillColor);
    const QColor frame = ToQColor(CColorPopup::hotFrameColor);
    const QColor window = popup->palette().color(QPalette::Base);
    const QColor shadow = popup->palette().color(QPalette::Dark);

    // Walks in from the corner of a cell. With a cell of 18 and a margin of 2, offset 0 is the
    // frame, 1 the fill, 3 the shadow line and 4 the color; from the far side, 17 is the frame, 15
    // the fill, 14 the shadow and 13 the color. The shadow line thus encloses 3 to 14, which is 12
    // pixels. An unmarked cell shows the window color in place of frame and fill.
    auto check = [&](int index, bool marked, const char* what) {
        RECT r;
        popup->CellBounds(index, r);
        const QImage image = popup->grab().toImage();
        const int m = popup->Margin();
        const QRgb swatch = ToQColor(namedColors[index].color).rgb();
        EXPECT_EQ(image.pixel(r.left, r.top), (marked ? frame : window).rgb()) << what;
        EXPECT_EQ(image.pixel(r.right - 1, r.bottom - 1), (marked ? frame : window).rgb()) << what;
        EXPECT_EQ(image.pixel(r.left + 1, r.top + 1), (marked ? fill : window).rgb()) << what;
        EXPECT_EQ(image.pixel(r.left + m + 1, r.top + m + 1), shadow.rgb()) << what;
        EXPECT_EQ(image.pixel(r.right - m - 2, r.bottom - m - 2), shadow.rgb()) << what;
        EXPECT_EQ(image.pixel(r.left + m + 2, r.top + m + 2), swatch) << what;
        EXPECT_EQ(image.pixel(r.right - m - 3, r.bottom - m - 3), swatch) << what;
        EXPECT_EQ(image.pixel(r.right - m - 1, r.bottom - m - 1), (marked ? fill : window).rgb())
            << what << ": a 12 x 12 swatch";
    };
    check(0, true, "hot cell");
    check(magenta, true, "chosen cell");
    check(1, false, "plain cell");

    // Moving the highlight must restore the old cell but leave the chosen one marked, since both
    // states share the same look.
    Hover(2);
    check(0, false, "no longer hot");
    check(magenta, true, "chosen stays marked while another cell is hot");

    const RECT custom = popup->CustomRect();
    const int m = popup->Margin();
    // The corner pixel of the custom entry's frame. Three pixels further in lies the area that is
    // filled when the entry is marked.
    const QPoint inner(custom.left + 1, custom.top + 2 * m + 1);
    EXPECT_EQ(PixelAt(popup, inner + QPoint(3, 3)), window.rgb()) << "custom entry, plain";
    Key(Qt::Key_Left); // cell 2 -> cell 1
    Key(Qt::Key_Left);
    Key(Qt::Key_Left); // first cell -> custom entry
    ASSERT_EQ(popup->HotIndex(), -2);
    EXPECT_EQ(PixelAt(popup, inner), frame.rgb()) << "custom entry, hot";
    EXPECT_EQ(PixelAt(popup, inner + QPoint(3, 3)), fill.rgb()) << "custom entry, hot";
    EXPECT_EQ(PixelAt(popup, QPoint(0, 0)), shadow.rgb()) << "the window frame";
}

TEST_F(ColorPopupTest, ChosenCustomEntryLooksMarked)
{
    // A color outside the palette makes the custom entry the chosen one, so it is marked although
    // nothing is highlighted yet.
    Open(0x00123456);
    const RECT custom = popup->CustomRect();
    const QPoint inner(custom.left + 1, custom.top + 2 * popup->Margin() + 1);
    EXPECT_EQ(PixelAt(popup, inner), ToQColor(CColorPopup::hotFrameColor).rgb());
}

TEST_F(ColorPopupTest, OneToolTipPerCellNoneOnTheCustomEntry)
{
    Open(0);
    const RECT custom = popup->CustomRect();
    const QPoint onCustom((custom.left + custom.right) / 2, (custom.top + custom.bottom) / 2);
    // The custom entry comes first, while no tip is showing; after the cell's tip the visibility
    // check could not tell an old tip from a new one.
    EXPECT_EQ(popup->ToolTipAt(onCustom), QString());
    QHelpEvent none(QEvent::ToolTip, onCustom, popup->mapToGlobal(onCustom));
    QApplication::sendEvent(popup, &none);
    EXPECT_FALSE(QToolTip::isVisible());

    const int cornflower = IndexOfName("Cornflower Blue");
    const QPoint point = CellCenter(*popup, cornflower);
    EXPECT_EQ(popup->ToolTipAt(point), QStringLiteral("Cornflower Blue"));
    QHelpEvent help(QEvent::ToolTip, point, popup->mapToGlobal(point));
    QApplication::sendEvent(popup, &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Cornflower Blue"));
    // Takes the tip down so that it does not linger into the tests that follow.
    QToolTip::hideText();
}

TEST_F(ColorPopupTest, OpenedAtTheScreensCornerStaysOnScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Two pixels from the corner there is room neither below nor to the right, so the popup has to
    // flip and shift at once.
    const QPoint corner = screen.bottomRight() - QPoint(2, 2);
    Open(0, corner);
    const QRect placed = popup->geometry();
    EXPECT_TRUE(screen.contains(placed)) << "placed at " << placed.x() << "," << placed.y();
    // QRect::bottom() is the last row inside, so one is added to get the edge that must meet the
    // owner's top.
    EXPECT_EQ(placed.bottom() + 1, corner.y() - owner.height()) << "directly above the owner";
    EXPECT_EQ(placed.right(), screen.right()) << "shifted left to the screen's edge";
    Key(Qt::Key_Escape);
    EXPECT_TRUE(IsGone());
}

} // namespace
