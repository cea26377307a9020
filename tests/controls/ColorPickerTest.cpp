/*
 * Drives a color picker button with mouse clicks and key presses and checks its size, painted
 * pixels, notifications and lifetime. CPickerPage builds a dialog page whose factory puts a picker
 * where the template names a push button; UpdateData(false) loads the page's color into it and
 * UpdateData(true) saves it back. A click on the picker creates a palette popup as its child, keys
 * sent to that popup end the pick, and the page records what the picker reports. A closed popup is
 * deleted later, so deferred deletes are flushed before it is expected to be gone. A fake theme
 * library has to outlive the page that uses it.
 */
#include "controls/ColorPicker.h"
#include "ControlTestSupport.h"
#include "FakeThemeLibrary.h"
#include "platform/DialogTemplate.h"
#include "resources/StylePageTemplate.h"
#include "tests/support/WindowSize.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// The id the control has on its real page.
constexpr int pickerId = StylePageId::icon;

using Notification = std::tuple<int, COLORREF, int>;

// Works on given metrics alone, so the numbers do not depend on the style or font of the machine
// running the test.
TEST(ColorPickerGeometry, HeightFitsTheArrowWidthOnlyGrows)
{
    struct Row
    {
        const char* name;
        CColorPicker::Metrics metrics;
        QSize current;
        QSize size;
        RECT arrow;
    };
    const CColorPicker::Metrics windows{2, 2, 16, 16};
    // In the first row 16 pixels of arrow plus an edge of 2 above and below give height 20; width
    // 30 grows to 36, and the arrow ends at 36 - 2 = 34 and starts at 34 - 16 = 18. In the last
    // row the 4 pixel thumb is below five edges of 3, so the arrow is 15 both ways: it starts at
    // 97 - 15 = 82, and the height is 15 + 2 * 1 = 17.
    const Row rows[] = {
        {"14 dialog units high, narrow", windows, {30, 23}, {36, 20}, {18, 2, 34, 18}},
        {"wide template keeps its width", windows, {142, 23}, {142, 20}, {124, 2, 140, 18}},
        {"too low grows", windows, {80, 10}, {80, 20}, {62, 2, 78, 18}},
        {"thin thumbs: five edges", {3, 1, 4, 4}, {100, 30}, {100, 17}, {82, 1, 97, 16}},
    };
    for (const Row& row : rows) {
        const CColorPicker::Geometry g = CColorPicker::ComputeGeometry(row.current, row.metrics);
        EXPECT_EQ(g.size, row.size) << row.name;
        EXPECT_EQ(g.arrowRect, row.arrow) << row.name;
    }
}

// A dialog page whose template button the builder makes a picker.
class CPickerPage : public QWidget, public CDataExchangeHost
{
public:
    // The button's place in dialog units, as on the style page.
    static constexpr QRect buttonUnits{7, 7, 85, 14};

    // The picker is built during member initialization, when the QWidget base is already complete
    // and can act as parent. The connection is made in the body, once `notifications` exists, and
    // records reports in the order they arrive.
    explicit CPickerPage(CThemeLibrary* library = ThemeLibrary(), QRect templateUnits = buttonUnits)
        : picker(Build(library, templateUnits))
    {
        resize(300, 120);
        QObject::connect(&picker, &CColorPicker::colorNotify, [this](int code, uint c, int id) {
            notifications.emplace_back(code, c, id);
        });
    }

    // Must stay declared before `picker`: Build() assigns it while `picker` is being initialized,
    // and if it came later its default {1, 1} would replace the builder's units.
    CDialogUnits units{1, 1};
    // Refers to a child widget of the page, so it is destroyed with the page and must not be used
    // or deleted separately.
    CColorPicker& picker;
    COLORREF color = 0;
    std::vector<Notification> notifications;

protected:
    // Serves both directions: the picker gets `color` on a load, and `color` gets the picker's
    // value on a save.
    void DoDataExchange(CDataExchange* pDX) override { DDX_ColorPicker(pDX, pickerId, color); }

private:
    // The template asks for an ordinary push button, but the factory registered for its id returns
    // a picker using the given library. FindControl must find it, because the result is bound to a
    // reference.
    CColorPicker& Build(CThemeLibrary* library, QRect templateUnits)
    {
        const DialogTemplate page{1,
                                  {},
                                  {150, 60},
                                  u"MS Shell Dlg"_s,
                                  8,
                                  0,
                                  {{pickerId, ControlKind::PushButton, u"Icon"_s, templateUnits}}};
        // The builder's units are kept so that a test can map template rectangles to pixels
        // exactly as the builder did.
        units = CDialogBuilder()
                    .SetFactory(pickerId,
                                [library](const DialogControl&, QWidget* parent) {
                                    return new CColorPicker(parent, library);
                                })
                    .Build(page, this);
        return *FindControl<CColorPicker>(this, pickerId);
    }
};

class ColorPickerTest : public testing::Test
{
protected:
    // Closed popups wait for deferred deletion; flushing here keeps them from reaching into the
    // next test.
    void TearDown() override { FlushDeferredDeletes(); }
    // Clicks near the left edge, away from the arrow, which is enough to open the palette. Returns
    // null if no popup was created. It finds a single popup, so a test that counts them uses
    // findChildren() instead.
    static CColorPopup* OpenPopup(CColorPicker& picker)
    {
        QTest::mouseClick(&picker, Qt::LeftButton, {}, QPoint(5, 5));
        return picker.findChild<CColorPopup*>();
    }
    // The point lies beyond the frame and the 3 pixel inset of the swatch, so it reads the fill
    // color.
    static QRgb SwatchPixel(CColorPicker& picker) { return PixelAt(&picker, QPoint(6, 8)); }
};

TEST_F(ColorPickerTest, TheBuilderMakesItAtItsPlaceFittedToTheArrow)
{
    CPickerPage page;
    const QRect place = page.units.MapRect(CPickerPage::buttonUnits);
    const CColorPicker::Geometry expected =
        CColorPicker::ComputeGeometry(place.size(), CColorPicker::StyleMetrics(qApp->style()));
    EXPECT_EQ(page.picker.parentWidget(), &page);
    EXPECT_EQ(page.picker.ControlId(), pickerId);
    EXPECT_EQ(page.picker.text(), u"Icon"_s);
    EXPECT_EQ(page.picker.geometry(), QRect(place.topLeft(), expected.size));
    EXPECT_EQ(page.picker.ArrowRect(), expected.arrowRect);

    // Four dialog units cannot hold the arrow, so the width has to grow. The height matches the
    // first page's because it comes from the arrow and not from the template.
    CPickerPage narrow(ThemeLibrary(), QRect(7, 7, 4, 14));
    EXPECT_GT(narrow.picker.width(), narrow.units.MapRect(QRect(7, 7, 4, 14)).width())
        << "grows to hold the arrow";
    EXPECT_EQ(narrow.picker.height(), expected.size.height());
}

TEST_F(ColorPickerTest, SwatchColors)
{
    CPickerPage page;
    page.show();
    ASSERT_TRUE(page.UpdateData(false));
    // The button face is what the default marker and a disabled picker are expected to show, taken
    // from the active palette group in both cases.
    const QRgb face = page.picker.palette().color(QPalette::Active, QPalette::Button).rgb();
    struct Row
    {
        const char* name;
        COLORREF color;
        bool enabled;
        QRgb shown;
    };
    // COLORREF has red in its low byte and blue in the third, the reverse of QRgb, so 0x00FF0000
    // is qRgb(0, 0, 255). The disabled row still expects GetColor() to return blue: disabling
    // changes what is painted, not what is stored.
    const Row rows[] = {
        {"blue", 0x00FF0000, true, qRgb(0, 0, 255)},
        {"red", 0x000000FF, true, qRgb(255, 0, 0)},
        {"default marker", CColorPicker::defaultColor, true, face},
        {"disabled", 0x00FF0000, false, face},
    };
    for (const Row& row : rows) {
        page.picker.setEnabled(row.enabled);
        page.picker.SetColor(row.color);
        EXPECT_EQ(page.picker.GetColor(), row.color) << row.name;
        EXPECT_EQ(SwatchPixel(page.picker), row.shown) << row.name;
    }
    // The last row left the picker disabled, which would paint the swatch in the face color.
    page.picker.setEnabled(true);
    page.picker.SetColor(0x00FF0000);
    const RECT arrow = page.picker.ArrowRect();
    const QImage image = page.picker.grab().toImage();
    EXPECT_EQ(image.pixel(3, 3), qRgb(0, 0, 255)) << "the swatch starts 3 pixels in";
    EXPECT_NE(image.pixel(2, 2), qRgb(0, 0, 255));
    // The swatch's last column is arrow.left - 3. With an arrow starting at 124 that is column
    // 121, and column 122 already belongs to the gap.
    EXPECT_NE(image.pixel(arrow.left - 2, 8), qRgb(0, 0, 255)) << "a gap before the arrow";
    EXPECT_EQ(image.pixel(arrow.left - 3, 8), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(0, 0),
              page.picker.palette().color(QPalette::Active, QPalette::Dark).rgb())
        << "the frame";
}

TEST_F(ColorPickerTest, ThemedArrowOpensThemeOnceClassicWithoutIt)
{
    struct Row
    {
        const char* name;
        bool themed;
        std::vector<std::string> missing;
        int expectedDraws;
    };
    // The draw count covers two paints: a themed arrow is drawn once in each, a classic one never
    // goes through the library. A missing entry point has the same effect as visual styles being
    // off.
    const Row rows[] = {
        {"visual styles on", true, {}, 2},
        {"visual styles off: classic arrow", false, {}, 0},
        {"no IsAppThemed entry point: classic arrow", true, {"IsAppThemed"}, 0},
    };
    for (const Row& row : rows) {
        // Lives outside the inner block so that it outlasts the page; the theme is closed when the
        // page is destroyed, and `closes` is read after that.
        CFakeThemeLibrary library;
        library.themed = row.themed;
        library.missing = row.missing;
        {
            CPickerPage page(&library);
            page.show();
            ASSERT_TRUE(page.UpdateData(false));
            // Showing the page may already have painted, so the draws start again from zero.
            // `opens` is not reset and must still be 1 after all paints so far.
            library.draws = 0;
            library.drawnStates.clear();
            page.picker.grab();
            page.picker.grab();
            EXPECT_EQ(library.draws, row.expectedDraws) << row.name;
            EXPECT_EQ(library.opens, row.expectedDraws ? 1 : 0) << row.name;
            EXPECT_EQ(library.closes, 0) << row.name << ": kept open between paints";
            if (row.expectedDraws) {
                const RECT arrow = page.picker.ArrowRect();
                EXPECT_EQ(PixelAt(&page.picker, QPoint(arrow.left + 2, arrow.top + 2)),
                          QColor(Qt::green).rgb())
                    << "drawn into the arrow box";
                // The theme is opened for the window that holds the picker, not for the picker
                // itself.
                EXPECT_EQ(library.openedFor.back().first, page.window());
                EXPECT_EQ(library.openedFor.back().second, QStringLiteral("COMBOBOX"));
                EXPECT_EQ(library.drawnStates.back(), 1) << "normal state";
            }
        }
        EXPECT_EQ(library.closes, row.expectedDraws ? 1 : 0) << row.name << ": closed once";
    }

    // No library at all: the classic arrow, and the picker still paints its swatch.
    CPickerPage page(nullptr);
    page.show();
    ASSERT_TRUE(page.UpdateData(false));
    page.picker.SetColor(0x00FF0000);
    EXPECT_EQ(SwatchPixel(page.picker), qRgb(0, 0, 255));
}

TEST_F(ColorPickerTest, ClassicArrowShowsDisabledThemedArrowDoesNot)
{
    // Cuts out the arrow box alone. The swatch changes when the picker is disabled, so whole
    // images would differ with either kind of arrow and prove nothing.
    auto arrowImage = [](CColorPicker& picker) {
        const RECT a = picker.ArrowRect();
        return picker.grab().toImage().copy(a.left, a.top, a.right - a.left, a.bottom - a.top);
    };
    for (const bool themed : {false, true}) {
        CFakeThemeLibrary library;
        library.themed = themed;
        CPickerPage page(&library);
        page.show();
        ASSERT_TRUE(page.UpdateData(false));
        const QImage enabled = arrowImage(page.picker);
        page.picker.setEnabled(false);
        const QImage disabled = arrowImage(page.picker);
        // The comparison is itself the expectation: equal images when themed, different ones when
        // classic.
        EXPECT_EQ(enabled == disabled, themed) << (themed ? "themed" : "classic");
    }
}

TEST_F(ColorPickerTest, PressedArrowWhileDropped)
{
    CFakeThemeLibrary library;
    CPickerPage page(&library);
    page.show();
    ASSERT_TRUE(page.UpdateData(false));
    CColorPopup* popup = OpenPopup(page.picker);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(page.picker.IsDropped());
    // Painted while the palette is still open, so the last state drawn is 3 for a pressed arrow,
    // where a closed picker gives 1.
    page.picker.grab();
    EXPECT_EQ(library.drawnStates.back(), 3);
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_FALSE(page.picker.IsDropped());
}

TEST_F(ColorPickerTest, NotificationsInOrder)
{
    const COLORREF initial = 0x00FF0000;
    struct Row
    {
        const char* name;
        std::vector<Qt::Key> keys;
        COLORREF result;
        std::vector<Notification> expected;
    };
    // Nothing is highlighted at first, so the first Down or Up lands on the custom entry, which
    // reports the initial color. A second Down goes on to Black, the first cell. The close-up
    // precedes the final OK or cancel and already carries the final color: 0 after Enter, the
    // initial one after Escape.
    const Row rows[] = {
        {"Enter on Black",
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return},
         0x00000000,
         {{COLORN_DROPDOWN, initial, pickerId},
          {COLORN_SELCHANGE, initial, pickerId},
          {COLORN_SELCHANGE, 0x00000000, pickerId},
          {COLORN_CLOSEUP, 0x00000000, pickerId},
          {COLORN_SELENDOK, 0x00000000, pickerId}}},
        {"Escape restores",
         {Qt::Key_Up, Qt::Key_Escape},
         initial,
         {{COLORN_DROPDOWN, initial, pickerId},
          {COLORN_SELCHANGE, initial, pickerId},
          {COLORN_CLOSEUP, initial, pickerId},
          {COLORN_SELENDCANCEL, initial, pickerId}}},
    };
    for (const Row& row : rows) {
        CPickerPage page;
        page.move(30, 40);
        ASSERT_TRUE(ShowAndWait(page)) << "the popup's place is read off the window's";
        page.color = initial;
        ASSERT_TRUE(page.UpdateData(false));
        CColorPopup* popup = OpenPopup(page.picker);
        ASSERT_NE(popup, nullptr) << row.name;
        EXPECT_EQ(popup->geometry().topLeft(),
                  page.picker.mapToGlobal(QPoint(0, page.picker.height())))
            << row.name << ": opens under the picker";
        for (Qt::Key key : row.keys) {
            QTest::keyClick(popup, key);
            // The closing key hides the popup, but the object lives until deferred deletes run, so
            // it can still be asked. That key may also store a new color, so the check applies
            // only while the palette is open.
            if (popup->isVisible()) {
                EXPECT_EQ(page.picker.GetColor(), initial) << "moving over the palette";
            }
        }
        EXPECT_EQ(page.notifications, row.expected) << row.name;
        EXPECT_EQ(page.picker.GetColor(), row.result) << row.name;

        ASSERT_TRUE(page.UpdateData(true));
        EXPECT_EQ(page.color, row.result) << row.name << ": saved through the exchange";
        FlushDeferredDeletes();
        EXPECT_EQ(page.picker.findChild<CColorPopup*>(), nullptr) << "the popup is gone";
    }
}

// A click while the palette is open opens no second one, which would stay
// behind the first holding the input after the first closes.
TEST_F(ColorPickerTest, AClickWhileDroppedOpensNoSecondPalette)
{
    CPickerPage page;
    page.show();
    ASSERT_TRUE(page.UpdateData(false));
    CColorPopup* popup = OpenPopup(page.picker);
    ASSERT_NE(popup, nullptr);
    // click() activates the button directly, whereas a mouse press from the system would go to the
    // open popup and not reach the picker.
    page.picker.click();
    EXPECT_EQ(page.picker.findChildren<CColorPopup*>().size(), 1);
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_FALSE(page.picker.IsDropped());
    FlushDeferredDeletes();
    EXPECT_TRUE(page.picker.findChildren<CColorPopup*>().isEmpty());
    EXPECT_EQ(
        std::count_if(page.notifications.begin(), page.notifications.end(),
                      [](const Notification& n) { return std::get<0>(n) == COLORN_DROPDOWN; }),
        1);
}

TEST_F(ColorPickerTest, DestroyedWhilePickingTakesThePopupAlong)
{
    struct Row
    {
        const char* name;
        bool inColorDialog;
    };
    for (const Row& row : {Row{"palette open", false}, Row{"color dialog open", true}}) {
        auto* page = new CPickerPage;
        page->show();
        ASSERT_TRUE(page->UpdateData(false));
        // QPointer becomes null when the popup is destroyed, so the later check does not touch a
        // dead object.
        QPointer<CColorPopup> popup = OpenPopup(page->picker);
        ASSERT_FALSE(popup.isNull()) << row.name;
        if (row.inColorDialog) {
            // Has to be queued before the keys, because the Return key does not come back until
            // the dialog's event loop ends. The timer fires inside that loop and deletes the page,
            // with picker and popup, while the pick is still running.
            QTimer::singleShot(0, [page] { delete page; });
            QTest::keyClick(popup.data(), Qt::Key_Down);
            QTest::keyClick(popup.data(), Qt::Key_Return); // runs the dialog until the timer
        } else {
            delete page;
        }
        FlushDeferredDeletes();
        EXPECT_TRUE(popup.isNull()) << row.name;
        // A dialog left modal would block input to the tests that follow.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << row.name;
    }
}

// The same open and cancel that makes a page's picker report is silent here, yet the dropped state
// is still cleared.
TEST_F(ColorPickerTest, WithoutParentNothingIsSent)
{
    CColorPicker picker;
    std::vector<Notification> seen;
    QObject::connect(&picker, &CColorPicker::colorNotify,
                     [&](int code, uint c, int id) { seen.emplace_back(code, c, id); });
    picker.resize(80, 20);
    picker.show();
    CColorPopup* popup = OpenPopup(picker);
    ASSERT_NE(popup, nullptr);
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(picker.IsDropped());
}

TEST_F(ColorPickerTest, CreatedAtRunTimeAdjustsItself)
{
    QWidget parent;
    auto* picker = new CColorPicker;
    // Create() makes `parent` the owner, so the picker needs no delete here. The requested 90 x 40
    // goes through the same fitting as a template rectangle, so the height of 40 is not kept.
    picker->Create(QRect(5, 5, 90, 40), &parent, 77);
    EXPECT_EQ(picker->parentWidget(), &parent);
    EXPECT_EQ(picker->ControlId(), 77);
    EXPECT_EQ(picker->size(), CColorPicker::ComputeGeometry(
                                  QSize(90, 40), CColorPicker::StyleMetrics(qApp->style()))
                                  .size);
}

TEST_F(ColorPickerTest, DataExchangeLoadsTheMember)
{
    CPickerPage page;
    page.color = 0x0000FFFF;
    ASSERT_TRUE(page.UpdateData(false));
    EXPECT_EQ(page.picker.GetColor(), 0x0000FFFFu);
    // Moves the picker away from the loaded color, so the save is seen to read the control. The
    // marker is not turned into the face color it is painted with.
    page.picker.SetColor(CColorPicker::defaultColor);
    ASSERT_TRUE(page.UpdateData(true));
    EXPECT_EQ(page.color, CColorPicker::defaultColor) << "the marker itself is stored";
}

} // namespace
