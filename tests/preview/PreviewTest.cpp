/*
 * Draws menus into small in-memory images and checks the result pixel by pixel. Render gives a
 * transparent image with the preview painted on it, and PaintAt sorts a pixel into nothing,
 * background or icon by exact color, so a blended pixel counts as a failure. The table of cases
 * sets bounds, shape and icon size against the expected bars and some probe pixels on the edges.
 * The separate tests after it cover the trigger text, the painter's own pen and brush, and the
 * look of a new menu.
 */
#include "model/MenuSettings.h"
#include "preview/PreviewDrawing.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The three channels differ, so a mix-up of red and blue between COLORREF and QColor would give a
// color that PaintAt does not know.
constexpr COLORREF backgroundColor = RGB(0x10, 0x80, 0xF0);
constexpr COLORREF iconColor = RGB(0xFF, 0xEE, 0x01);

enum class Paint
{
    None,
    Background,
    Icon
};

struct Probe
{
    int x;
    int y;
    Paint paint;
};

struct PreviewCase
{
    const char* name;
    RECT bounds;
    int shape;
    int iconSize;
    std::vector<QRect> bars;   // exactly these pixels get the icon color
    std::vector<Probe> probes; // pixels of the shape and around it
};

// Transparency is tested first, since a pixel with no alpha has no color worth comparing. A color
// that is neither of the two is recorded as a failure and then counted as None, so the caller can
// carry on with the next pixel.
Paint PaintAt(const QImage& image, int x, int y)
{
    const QColor pixel = image.pixelColor(x, y);
    if (pixel.alpha() == 0)
        return Paint::None;
    if (pixel == QColor(0x10, 0x80, 0xF0))
        return Paint::Background;
    if (pixel == QColor(0xFF, 0xEE, 0x01))
        return Paint::Icon;
    ADD_FAILURE() << "unexpected color " << qPrintable(pixel.name(QColor::HexArgb)) << " at " << x
                  << "," << y;
    return Paint::None;
}

QImage Render(CMenuSettings& menu, const RECT& bounds, QSize size = QSize(100, 100))
{
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds arbitrary bytes. Without this fill, pixels the drawing leaves alone could
    // not be told from painted ones.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    DrawPreview(painter, bounds, menu);
    return image;
}

class PreviewPixels : public testing::TestWithParam<PreviewCase>
{
};

// Bars are compared over the whole image, the button's shape just at the probes, because the
// outline of a circle is awkward to list pixel by pixel.
TEST_P(PreviewPixels, DrawsTheTriggerButton)
{
    CMenuSettings menu = NewMenuSettings();
    menu.style.shape = GetParam().shape;
    menu.style.iconSize = GetParam().iconSize;
    menu.style.backgroundColor = backgroundColor;
    menu.style.iconColor = iconColor;
    const QImage image = Render(menu, GetParam().bounds);

    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            bool inBar = false;
            for (const QRect& bar : GetParam().bars)
                inBar = inBar || bar.contains(x, y);
            // Fails both ways: a bar pixel without the icon color and an icon-colored pixel
            // outside the bars. With an empty list of bars, no pixel may have the icon color. FAIL
            // leaves the test at the first difference instead of reporting thousands.
            if (inBar != (PaintAt(image, x, y) == Paint::Icon))
                FAIL() << "bar pixels differ at " << x << "," << y;
        }
    }
    for (const Probe& probe : GetParam().probes) {
        EXPECT_EQ(int(PaintAt(image, probe.x, probe.y)), int(probe.paint))
            << "at " << probe.x << "," << probe.y;
    }
}

constexpr Paint none = Paint::None;
constexpr Paint back = Paint::Background;

// The button's side is the shorter side of the bounds, set at their top left corner; right and
// bottom are exclusive, so {10, 20, 74, 84} paints columns 10 to 73. The icon is centered in that
// square: 10 + (64 - 32) / 2 = 26. An icon larger than the square gets a negative offset: 20 + (16
// - 32) / 2 = 12. Bar heights fit a fifth of the icon size rounded down, with gaps as high as the
// bars: 32 gives 6, 20 gives 4, and 4 gives 0, hence no bars.
const PreviewCase previewCases[] = {
    {"CircleInSquareBounds",
     {10, 20, 74, 84},
     0,
     32,
     {QRect(26, 36, 32, 6), QRect(26, 48, 32, 6), QRect(26, 60, 32, 6)},
     {{10, 20, none},
      {73, 83, none},
      {73, 20, none},
      {10, 83, none}, // corners stay empty
      {10, 52, back},
      {9, 52, none},
      {73, 52, back},
      {74, 52, none}, // left and right
      {42, 20, back},
      {42, 19, none},
      {42, 83, back},
      {42, 84, none}, // top and bottom
      {42, 45, back},
      {25, 40, back},
      {58, 40, back}}},
    {"SquareOfTheSameSize",
     {10, 20, 74, 84},
     1,
     32,
     {QRect(26, 36, 32, 6), QRect(26, 48, 32, 6), QRect(26, 60, 32, 6)},
     {{10, 20, back},
      {73, 83, back},
      {73, 20, back},
      {10, 83, back},
      {9, 20, none},
      {10, 19, none},
      {74, 83, none},
      {73, 84, none}}},
    {"WideBoundsAnchorTheSquareTopLeft",
     {0, 0, 100, 40},
     1,
     32,
     {QRect(4, 4, 32, 6), QRect(4, 16, 32, 6), QRect(4, 28, 32, 6)},
     {{0, 0, back}, {39, 39, back}, {40, 0, none}, {40, 20, none}, {70, 20, none}}},
    {"TallBoundsUseTheWidth",
     {0, 0, 40, 100},
     0,
     20,
     {QRect(10, 10, 20, 4), QRect(10, 18, 20, 4), QRect(10, 26, 20, 4)},
     {{20, 39, back}, {20, 40, none}, {20, 70, none}}},
    {"IconLargerThanTheSquareSticksOut",
     {20, 20, 36, 36},
     1,
     32,
     {QRect(12, 12, 32, 6), QRect(12, 24, 32, 6), QRect(12, 36, 32, 6)},
     {{20, 20, back}, {19, 20, none}, {35, 35, back}, {36, 35, none}}},
    {"TinyIconHasNoBars", {0, 0, 20, 20}, 1, 4, {}, {{0, 0, back}, {19, 19, back}}},
    {"OnePixelSquareIsThatPixel",
     {5, 5, 6, 6},
     1,
     0,
     {},
     {{5, 5, back}, {4, 5, none}, {6, 5, none}, {5, 6, none}}},
};

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PreviewPixels, testing::ValuesIn(previewCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(Preview, TriggerTextDoesNotChangeThePicture)
{
    CMenuSettings menu = NewMenuSettings();
    const RECT bounds{0, 0, 64, 64};
    const QImage bars = Render(menu, bounds);
    // The null text comes last, which also covers going back from a text to none.
    for (const QString& text : {u"x"_qs, u"Menu"_qs, QString()}) {
        menu.style.triggerText = text;
        EXPECT_EQ(Render(menu, bounds), bars) << qPrintable(text);
    }
}

TEST(Preview, LeavesThePaintersPenAndBrush)
{
    CMenuSettings menu = NewMenuSettings();
    QImage image(64, 64, QImage::Format_ARGB32);
    QPainter painter(&image);
    // Width, style and color all differ from a new painter's pen, so a drawing that resets the pen
    // to the default is noticed as well as one that leaves its own behind.
    const QPen pen(QColor(1, 2, 3), 3, Qt::DashLine);
    const QBrush brush(QColor(4, 5, 6), Qt::CrossPattern);
    painter.setPen(pen);
    painter.setBrush(brush);
    const RECT bounds{0, 0, 64, 64};
    // Both shapes are drawn with the same painter, one after the other, as each may set the pen
    // and brush in its own way.
    for (const auto& [name, shape] : {std::pair{"circle", 0}, std::pair{"square", 1}}) {
        SCOPED_TRACE(name);
        menu.style.shape = shape;
        DrawPreview(painter, bounds, menu);
        EXPECT_EQ(painter.pen(), pen);
        EXPECT_EQ(painter.brush(), brush);
    }
}

TEST(Preview, DefaultObjectIsTheGreyButtonWithWhiteBars)
{
    CMenuSettings menu = NewMenuSettings();
    const QImage image = Render(menu, RECT{0, 0, 64, 64}, QSize(64, 64));
    // Row 2 is above the bars and shows the background; row 18 in the middle column falls on a
    // bar.
    EXPECT_EQ(image.pixelColor(32, 2), QColor(0x42, 0x42, 0x42));
    EXPECT_EQ(image.pixelColor(32, 18), QColor(0xFF, 0xFF, 0xFF));
}

} // namespace
