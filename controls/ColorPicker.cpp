/*
 * Draws a button with a color swatch and a drop-down arrow, and runs the palette popup a click
 * opens. OnClicked creates a CColorPopup under the button and sets dropped; the popup answers
 * through OnPopupMessage, which passes hover colors on and, at the end, stores the final color and
 * clears dropped. Painting works from arrowRect, so AdjustSize or a resize has to come first.
 * COLORREF values go out through colorNotify, tagged with the control id kept in the object name.
 */
#include "controls/ColorPicker.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {

// Part and state numbers for the COMBOBOX theme class that DrawArrow opens.
constexpr int comboDropDownButton = 1;
constexpr int stateNormal = 1;
constexpr int statePressed = 3;

// RECT's right and bottom lie just outside the area, while QRect wants a size: {82, 2, 98, 18}
// becomes 16 by 16 at (82, 2).
QRect ToQRect(const RECT& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

} // namespace

// The arrow box is a square of the larger thumb size, at least five edges wide. With edges of 2
// and thumbs of 16, a button 100 wide becomes 100 by 20 with the arrow at {82, 2, 98, 18}; a
// narrower one grows to at least 36.
CColorPicker::Geometry CColorPicker::ComputeGeometry(QSize current, const Metrics& m)
{
    const int arrowWidth = qMax(m.horizontalThumb, 5 * m.edgeX);
    const int arrowHeight = qMax(m.verticalThumb, 5 * m.edgeY);
    const int arrow = qMax(arrowWidth, arrowHeight);
    const int width = qMax(current.width(), 2 * (arrow + m.edgeX));
    const int height = arrow + 2 * m.edgeY;
    return {QSize(width, height),
            RECT{width - arrow - m.edgeX, m.edgeY, width - m.edgeX, height - m.edgeY}};
}

CColorPicker::Metrics CColorPicker::StyleMetrics(const QStyle* style)
{
    // The style's frame and scroll bar sizes, but never below the classic desktop's
    // (2 and 16): thinner styles would shrink the button below the edits beside it.
    Metrics m;
    m.edgeX = m.edgeY = qMax(2, style->pixelMetric(QStyle::PM_DefaultFrameWidth));
    m.horizontalThumb = m.verticalThumb = qMax(16, style->pixelMetric(QStyle::PM_ScrollBarExtent));
    return m;
}

CColorPicker::CColorPicker(QWidget* parent, CThemeLibrary* library)
    : QPushButton(parent), themeBinding(library), customText(QStringLiteral("More Colors..."))
{
    selectedColor = ToColorRef(ButtonFace());
    ConnectSignals();
}

CColorPicker::~CColorPicker() = default;

void CColorPicker::ConnectSignals()
{
    connect(this, &QPushButton::clicked, this, &CColorPicker::OnClicked);
}

// The given height is replaced by the one AdjustSize computes. setParent hides a widget, so show
// has to come last.
void CColorPicker::Create(const QRect& rect, QWidget* parent, int controlId)
{
    setParent(parent);
    setObjectName(QString::number(controlId));
    setGeometry(rect);
    AdjustSize();
    show();
}

// Reads back the number Create stored as the object name; a name that is not a number gives 0.
int CColorPicker::ControlId() const
{
    return objectName().toInt();
}

// The Active group keeps the face the same when the window loses activation or the button is
// disabled.
QColor CColorPicker::ButtonFace() const
{
    return palette().color(QPalette::Active, QPalette::Button);
}

// Stores the color without notifying anyone. A visible button repaints before this returns, so the
// new swatch is drawn before OnPopupMessage sends its closing notifications.
void CColorPicker::SetColor(COLORREF color)
{
    selectedColor = color;
    if (isVisible())
        repaint();
    else
        update();
}

void CColorPicker::TemplateApplied()
{
    AdjustSize();
}

void CColorPicker::AdjustSize()
{
    const Metrics metrics = StyleMetrics(style());
    const Geometry geometry = ComputeGeometry(size(), metrics);
    // These must be stored before setGeometry, which can call resizeEvent at once, and that reads
    // them.
    edgeWidth = metrics.edgeX;
    edgeHeight = metrics.edgeY;
    arrowSize = geometry.arrowRect.right - geometry.arrowRect.left;
    setGeometry(QRect(pos(), geometry.size));
    // Set here as well because an unchanged size or a hidden widget brings no immediate
    // resizeEvent.
    arrowRect = geometry.arrowRect;
    update();
}

// The arrow keeps its width but follows the height: at 150 by 30 with the default metrics it is
// {132, 2, 148, 28}.
void CColorPicker::resizeEvent(QResizeEvent* event)
{
    // Keep the arrow at the right end when a layout stretches the button.
    arrowRect = {width() - arrowSize - edgeWidth, edgeHeight, width() - edgeWidth,
                 height() - edgeHeight};
    QPushButton::resizeEvent(event);
}

void CColorPicker::DrawArrow(QPainter& painter, bool selected, bool disabled)
{
    const QRect arrow = ToQRect(arrowRect);
    if (themeBinding.IsAppThemed()) {
        // The themed arrow does not show the disabled state, as a themed combo box part.
        if (themeBinding.OpenThemeData(window(), QStringLiteral("COMBOBOX"))) {
            themeBinding.DrawThemeBackground(&painter, comboDropDownButton,
                                             selected ? statePressed : stateNormal, arrow, &arrow);
            themeBinding.CloseThemeData(true);
        }
        return;
    }
    // The classic scroll-bar down arrow.
    QStyleOption option;
    // Start from the widget's own state, then drop focus and hover so that the bevel shows just
    // pressed or raised.
    option.initFrom(this);
    option.rect = arrow;
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    if (disabled)
        option.state &= ~QStyle::State_Enabled;
    option.state |= selected ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
    // A 16-pixel box gets an inset of 4, leaving an 8-pixel arrow; the pressed arrow moves a pixel
    // down and right with the bevel.
    const int inset = qMax(2, arrow.width() / 4);
    option.rect = arrow.adjusted(inset, inset, -inset, -inset);
    if (selected)
        option.rect.translate(1, 1);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, this);
}

void CColorPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect bounds = rect();
    const QColor face = ButtonFace();
    // dropped keeps the button looking pressed after the mouse is released, for as long as the
    // palette is open.
    const bool selected = dropped || isDown();
    const bool disabled = !isEnabled();

    painter.fillRect(bounds, face);
    DrawArrow(painter, selected, disabled);

    const QColor shadow = palette().color(QPalette::Active, QPalette::Dark);
    painter.fillRect(QRect(0, 0, bounds.width(), 1), shadow);
    painter.fillRect(QRect(0, bounds.height() - 1, bounds.width(), 1), shadow);
    painter.fillRect(QRect(0, 0, 1, bounds.height()), shadow);
    painter.fillRect(QRect(bounds.width() - 1, 0, 1, bounds.height()), shadow);

    // At 100 by 20 with a 16-pixel arrow the swatch becomes {3, 3, 81, 18}, and the fill below
    // covers x 3 to 79 and y 3 to 16, clear of the arrow at 82.
    RECT swatch{3, 3, bounds.width() - 3, bounds.height() - 3};
    swatch.right -= arrowRect.right - arrowRect.left;
    swatch.bottom += 1;
    const QColor fill =
        (disabled || selectedColor == defaultColor) ? face : ToQColor(selectedColor);
    // Filled without an outline, which leaves the right and bottom edge line unpainted.
    const QRect filled(swatch.left, swatch.top, swatch.right - swatch.left - 1,
                       swatch.bottom - swatch.top - 1);
    if (filled.isValid())
        painter.fillRect(filled, fill);

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = QRect(swatch.left + 1, swatch.top + 1, swatch.right - swatch.left - 2,
                           swatch.bottom - swatch.top - 2);
        focus.backgroundColor = fill;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void CColorPicker::OnClicked()
{
    // A click can still arrive while the palette is open (a label's shortcut
    // clicks its button a moment later, after a Space may have opened it); a
    // second palette would stay behind the first, holding the input.
    if (dropped)
        return;
    dropped = true;
    update();
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    // The popup deletes itself once it has reported its result; just the one that fails to open is
    // deleted here.
    auto* popup = new CColorPopup(this);
    connect(popup, &CColorPopup::colorMessage, this, &CColorPicker::OnPopupMessage);
    if (!popup->Create(QPoint(topLeft.x(), topLeft.y() + height()), GetColor(), customText)) {
        // Nothing will report back: do not stay pressed.
        delete popup;
        dropped = false;
        update();
        return;
    }
    NotifyParent(COLORN_DROPDOWN, GetColor());
}

void CColorPicker::OnPopupMessage(int code, uint color)
{
    switch (code) {
    // A hover color is passed on but not stored, so GetColor keeps the old value until the pick
    // ends.
    case COLORN_SELCHANGE:
        NotifyParent(COLORN_SELCHANGE, color);
        break;
    case COLORN_SELENDOK:
    case COLORN_SELENDCANCEL:
        // State and color are updated before the notifications, so a listener reading IsDropped or
        // GetColor sees the final values. A cancel carries the color the popup started with, so
        // the same path serves both endings.
        dropped = false;
        SetColor(color);
        NotifyParent(COLORN_CLOSEUP, color);
        NotifyParent(code, color);
        break;
    default:
        break;
    }
}

void CColorPicker::NotifyParent(int code, COLORREF color)
{
    // A picker without a parent stays silent.
    if (parentWidget())
        emit colorNotify(code, color, ControlId());
}

void DDX_ColorPicker(CDataExchange* pDX, int controlId, COLORREF& value)
{
    // Turns the id into its widget, so both overloads share one exchange.
    DDX_ColorPicker(pDX, pDX->PrepareCtrl(controlId), value);
}

void DDX_ColorPicker(CDataExchange* pDX, QWidget* control, COLORREF& value)
{
    DDX_Value(pDX, control, value, "color picker");
}
