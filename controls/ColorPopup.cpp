/*
 * Shows a grid of named colors with a custom entry below it and reports the pick to its owner
 * through colorMessage. Create sets the starting color, lays the window out near the given point
 * and shows it. Mouse moves and arrow keys go through HighlightCell, which records the hot entry
 * and sends a preview; releases, Enter, Escape, deactivation and outside closing end in
 * FinishPick. That method may run the color dialog, sends the final message, then closes and
 * deletes the popup, so callers must not use the object afterwards.
 */
#include "controls/ColorPopup.h"

#include <QApplication>
#include <QColorDialog>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QToolTip>

namespace {

QRect ToQRect(const RECT& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Left and top belong to the area, right and bottom do not, so a point on the border of two
// neighboring cells falls in one of them.
bool Contains(const RECT& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void Offset(RECT& r, int dx, int dy)
{
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
}

// A 1-pixel frame just inside r.
void FrameRect(QPainter& painter, const QRect& r, const QColor& color)
{
    // QRect's right() and bottom() are the last pixels inside, so the four strips stay within r.
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), color);
    painter.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), color);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), color);
    painter.fillRect(QRect(r.right(), r.top(), 1, r.height()), color);
}

QRect ScreenFor(QPoint point)
{
    if (QScreen* screen = QGuiApplication::screenAt(point))
        return screen->geometry();
    if (QScreen* primary = QGuiApplication::primaryScreen())
        return primary->geometry();
    // With no screen known, an area this large keeps ComputeLayout from shifting a popup at
    // ordinary coordinates.
    return QRect(0, 0, 1 << 15, 1 << 15);
}

} // namespace

// PaintCell insets the swatch by edge + 1 on both sides, and this keeps at least 5 pixels of it.
// An edge of 2 leaves 12 of 18, so the cell stays 18; an edge of 6 would leave 4, so the cell
// becomes 19.
int CColorPopup::CellSizeFor(int edge)
{
    return 18 - (2 * edge + 2) < 5 ? 2 * edge + 7 : 18;
}

// windowRect is in screen coordinates, customRect in the popup's own. With 14 columns, 10 rows,
// edge 2, cell 18 and a text of 80 by 15, the grid part is 256 by 184, customRect is {2, 184, 254,
// 211} and the window ends up 215 high.
CColorPopup::Layout CColorPopup::ComputeLayout(QPoint topLeft, QSize textSize, int edge, int cell,
                                               const QRect& screen, int pickerHeight)
{
    const int textWidth = textSize.width() + 2 * edge;
    const int textHeight = textSize.height() + 4 * edge + 2;
    const int left = topLeft.x();
    const int top = topLeft.y();

    Layout layout;
    RECT& window = layout.windowRect;
    window = {left, top, left + columnCount * cell + 2 * edge, top + rowCount * cell + 2 * edge};
    if (window.right - window.left < textWidth)
        window.right = left + textWidth;

    // Taken before the window grows for the custom entry: height is where the grid ends and that
    // entry begins.
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    layout.customRect = {edge, height, width - edge, height + edge + textHeight};
    window.bottom += (layout.customRect.bottom - layout.customRect.top) + 2 * edge;

    // Not QRect's right() and bottom(), which are one pixel less than the exclusive edges a RECT
    // uses.
    const int screenRight = screen.x() + screen.width();
    const int screenBottom = screen.y() + screen.height();
    // The right edge is handled before the left, so a popup wider than the screen keeps its left
    // side visible.
    if (window.right > screenRight)
        Offset(window, screenRight - window.right, 0);
    if (window.left < screen.x())
        Offset(window, screen.x() - window.left, 0);
    // Moves the popup above the picker. Opened at y 700 under a 20-pixel button, a popup 215 high
    // moves up 235 and ends at 680, the button's top.
    if (window.bottom > screenBottom)
        Offset(window, 0, -((window.bottom - window.top) + pickerHeight));
    return layout;
}

CColorPopup::CColorPopup(QWidget* owner) : QWidget(owner, Qt::Popup)
{
    // The press that closes the popup must not also reach the control below
    // (a click on the picker would open it again at once).
    setAttribute(Qt::WA_NoMouseReplay);
    // The 3-D edge width; at least the classic desktop's 2 so swatches keep their gap.
    margin = qMax(2, style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this));
    cellSize = CellSizeFor(margin);
    // The message font, not the dialog font the picker may carry.
    setFont(QApplication::font("QMessageBox"));
    // Without tracking, moves would arrive only while a button is held and hovering would not
    // highlight.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background, so paintEvent has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    ConnectSignals();
}

CColorPopup::~CColorPopup() = default;

void CColorPopup::ConnectSignals()
{
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            &CColorPopup::OnApplicationStateChanged);
}

// Returns whether the popup became visible; on false the owner gets no message and must delete it.
// Until something is highlighted, currentColor equals the starting color, so accepting at once
// hands that color back.
bool CColorPopup::Create(QPoint topLeft, COLORREF color, const QString& text)
{
    initialColor = currentColor = color;
    customText = text;

    // Measured with the font set in the constructor, which is also the one PaintCell draws with.
    const QSize textSize = fontMetrics().size(Qt::TextSingleLine, customText);
    const QWidget* owner = parentWidget();
    const Layout layout = ComputeLayout(topLeft, textSize, margin, cellSize, ScreenFor(topLeft),
                                        owner ? owner->height() : 0);
    windowRect = layout.windowRect;
    customRect = layout.customRect;
    setGeometry(ToQRect(windowRect));
    // A color outside the palette marks the custom entry instead of a cell.
    chosenIndex = IndexOfColor(initialColor);

    show();
    activateWindow();
    setFocus(Qt::PopupFocusReason);
    return isVisible();
}

int CColorPopup::IndexOfColor(COLORREF color)
{
    for (int i = 0; i < colorCount; ++i) {
        if (namedColors[i].color == color)
            return i;
    }
    return customIndex;
}

// Turns a grid position into a palette index: with 14 columns, row 2 and column 3 give 31.
// Positions off the grid, or past the last color in it, give noIndex, which keyPressEvent turns
// into a step to the custom entry.
int CColorPopup::CellAt(int row, int column)
{
    if (row == customIndex || column == customIndex)
        return customIndex;
    if (row < 0 || row >= rowCount || column < 0 || column >= columnCount)
        return noIndex;
    const int index = row * columnCount + column;
    return index < colorCount ? index : noIndex;
}

// RowOf and ColumnOf undo CellAt: with 14 columns, index 31 is row 2 and column 3. The custom
// entry has no grid position and stands for itself in both.
int CColorPopup::RowOf(int index)
{
    if (index == customIndex)
        return customIndex;
    return index >= 0 && index < colorCount ? index / columnCount : noIndex;
}

int CColorPopup::ColumnOf(int index)
{
    if (index == customIndex)
        return customIndex;
    return index >= 0 && index < colorCount ? index % columnCount : noIndex;
}

// In the popup's own coordinates. Index 31 with 14 columns, cell 18 and margin 2 gives {56, 38,
// 74, 56}. On false, rect is left untouched.
bool CColorPopup::CellBounds(int index, RECT& rect) const
{
    if (index == customIndex) {
        rect = customRect;
        return true;
    }
    if (index < 0 || index >= colorCount)
        return false;
    const int left = (index % columnCount) * cellSize + margin;
    const int top = (index / columnCount) * cellSize + margin;
    rect = {left, top, left + cellSize, top + cellSize};
    return true;
}

// Asks CellBounds for the real cell areas, so the margin and the custom entry give noIndex, unlike
// the rounding in mouseMoveEvent.
int CColorPopup::ToolCellAt(QPoint point) const
{
    for (int i = 0; i < colorCount; ++i) {
        RECT r;
        if (CellBounds(i, r) && Contains(r, point.x(), point.y()))
            return i;
    }
    return noIndex;
}

QString CColorPopup::ToolTipAt(QPoint point) const
{
    const int index = ToolCellAt(point);
    return index >= 0 ? namedColors[index].Name() : QString();
}

void CColorPopup::paintEvent(QPaintEvent*)
{
    // The backing store double-buffers: the whole picture reaches the screen at once.
    QPainter painter(this);
    const QPalette& colors = palette();
    painter.fillRect(rect(), colors.color(QPalette::Base));
    for (int i = 0; i < colorCount; ++i)
        PaintCell(painter, i);
    PaintCell(painter, customIndex);
    FrameRect(painter, rect(), colors.color(QPalette::Dark));
}

// The hot entry and the one matching the starting color are marked alike, so two entries can be
// marked at once.
void CColorPopup::PaintCell(QPainter& painter, int index) const
{
    const QPalette& colors = palette();
    const QColor windowColor = colors.color(QPalette::Base);
    const QColor shadow = colors.color(QPalette::Dark);
    const bool marked = index == hotIndex || index == chosenIndex;

    if (index == customIndex) {
        const RECT& c = customRect;
        const QRect body = ToQRect({c.left, c.top + 2 * margin, c.right, c.bottom});
        painter.fillRect(body, windowColor);
        const int lineLength = (c.right - c.left) - 4 * margin;
        painter.fillRect(QRect(c.left + 2 * margin, c.top, lineLength, 1), shadow);
        painter.fillRect(QRect(c.left + 2 * margin, c.top + 1, lineLength, 1),
                         colors.color(QPalette::Light));
        const QRect inner = body.adjusted(1, 1, -1, -1);
        painter.fillRect(inner, marked ? ToQColor(hotFillColor) : windowColor);
        if (marked)
            FrameRect(painter, inner, ToQColor(hotFrameColor));
        painter.setPen(colors.color(QPalette::Text));
        painter.setFont(font());
        painter.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, customText);
        return;
    }

    RECT r;
    if (!CellBounds(index, r))
        return;
    const QRect cell = ToQRect(r);
    painter.fillRect(cell, marked ? ToQColor(hotFillColor) : windowColor);
    if (marked)
        FrameRect(painter, cell, ToQColor(hotFrameColor));
    // An 18-pixel cell with margin 2 leaves a swatch of 12 by 12, with the highlight visible
    // around it.
    const QRect swatch = cell.adjusted(margin + 1, margin + 1, -(margin + 1), -(margin + 1));
    painter.fillRect(swatch, ToQColor(namedColors[index].color));
    FrameRect(painter, swatch, shadow);
}

// Just schedules a repaint; an index without bounds is ignored.
void CColorPopup::RepaintEntry(int index)
{
    RECT r;
    if (CellBounds(index, r))
        update(ToQRect(r));
}

// Makes index the hot entry and previews it. The repaints are deferred, so the old and new entries
// are both drawn with the final hotIndex.
void CColorPopup::HighlightCell(int index)
{
    if (hotIndex == customIndex || (hotIndex >= 0 && hotIndex < colorCount)) {
        const int previous = hotIndex;
        hotIndex = noIndex;
        RepaintEntry(previous);
    }
    hotIndex = index;
    RepaintEntry(index);

    if (index == customIndex) {
        // The custom entry has no color yet, so the preview goes back to the starting color.
        // currentColor is left alone; FinishPick replaces it after the dialog.
        emit colorMessage(COLORN_SELCHANGE, initialColor);
    } else if (index >= 0 && index < colorCount) {
        currentColor = namedColors[index].color;
        emit colorMessage(COLORN_SELCHANGE, currentColor);
    }
}

void CColorPopup::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const int x = p.x() - margin;
    const int y = p.y() - margin;
    int candidate;
    if (Contains(customRect, x, y)) {
        candidate = customIndex;
    } else {
        // Division truncates toward zero, so the margin strips count as row and column 0.
        candidate = CellAt(y / cellSize, x / cellSize);
        // Off the grid the last highlight stays, so a later release inside the popup still picks
        // that entry.
        if (candidate < 0)
            return;
    }
    // Without this test, each pixel of movement within a cell would send another preview.
    if (candidate != hotIndex)
        HighlightCell(candidate);
}

void CColorPopup::mousePressEvent(QMouseEvent* event)
{
    // A press outside a popup goes to the popup; it ends the pick instead of closing
    // the window behind the picker's back.
    if (!rect().contains(event->position().toPoint()))
        FinishPick(COLORN_SELENDCANCEL);
}

void CColorPopup::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the left button picks; other buttons inside do nothing.
    if (event->button() != Qt::LeftButton)
        return;
    // The release point decides between accept and cancel; the color itself comes from the last
    // highlight.
    FinishPick(rect().contains(event->position().toPoint()) ? COLORN_SELENDOK
                                                            : COLORN_SELENDCANCEL);
}

// Arrow keys walk the cells in reading order, with the custom entry joining the end to the start.
// With 14 columns, Right from 13 goes to 14 and Left from 14 back to 13; Right from the last cell
// reaches the custom entry, and Right again reaches cell 0.
void CColorPopup::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        FinishPick(COLORN_SELENDOK);
        return;
    }
    if (key == Qt::Key_Escape) {
        currentColor = initialColor;
        FinishPick(COLORN_SELENDCANCEL);
        return;
    }
    if (key != Qt::Key_Down && key != Qt::Key_Up && key != Qt::Key_Left && key != Qt::Key_Right) {
        QWidget::keyPressEvent(event);
        return;
    }

    const int lastCell = colorCount - 1;
    const int lastColumn = columnCount - 1;
    const int row = RowOf(hotIndex);
    const int column = ColumnOf(hotIndex);
    const bool onCustom = hotIndex == customIndex;
    int target = customIndex;
    switch (key) {
    case Qt::Key_Down:
        target = onCustom ? 0 : CellAt(row + 1, column);
        break;
    case Qt::Key_Up:
        target = onCustom ? lastCell : (row > 0 ? CellAt(row - 1, column) : customIndex);
        break;
    case Qt::Key_Right:
        if (onCustom)
            target = 0;
        else
            target = column < lastColumn ? CellAt(row, column + 1) : CellAt(row + 1, 0);
        break;
    case Qt::Key_Left:
        if (onCustom)
            target = lastCell;
        else if (column > 0)
            target = CellAt(row, column - 1);
        else
            target = row > 0 ? CellAt(row - 1, lastColumn) : customIndex;
        break;
    }
    // Stepping below the last row gives a negative target, which becomes the custom entry.
    HighlightCell(target < 0 ? customIndex : target);
    event->accept();
}

// finished is set before FinishPick calls close, so its own closing is not reported again as a
// cancel; dialogOpen does the same for a close while the color dialog runs.
void CColorPopup::closeEvent(QCloseEvent* event)
{
    // Closed by someone else (another popup, the window system): that is a cancel.
    if (!finished && !dialogOpen)
        FinishPick(COLORN_SELENDCANCEL);
    QWidget::closeEvent(event);
}

bool CColorPopup::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // One tool per cell; the custom entry has none.
        auto* help = static_cast<QHelpEvent*>(event);
        RECT r;
        const int index = ToolCellAt(help->pos());
        if (index >= 0 && CellBounds(index, r)) {
            // Passing the cell's rectangle makes Qt hide the tip once the mouse leaves that cell.
            QToolTip::showText(help->globalPos(), namedColors[index].Name(), this, ToQRect(r));
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

// Switching to another application counts as a cancel.
void CColorPopup::OnApplicationStateChanged(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationActive)
        FinishPick(COLORN_SELENDCANCEL);
}

bool CColorPopup::RunColorDialog(COLORREF& color)
{
    // Heap and guarded: the window behind may go away while the dialog runs.
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    QPointer<QColorDialog> dialog = new QColorDialog(ToQColor(initialColor), owner);
    dialog->setWindowModality(Qt::ApplicationModal);
    // The popup itself may be destroyed while exec runs, so the code after it uses locals and the
    // caller's variable, no members.
    const int result = dialog->exec();
    if (!dialog)
        return false;
    // Read before the dialog is deleted. It is written on a rejected dialog too, so the caller
    // must check the result before using it.
    color = ToColorRef(dialog->currentColor());
    delete dialog;
    return result == QDialog::Accepted;
}

// Ends the pick with COLORN_SELENDOK or COLORN_SELENDCANCEL. Choosing the custom entry first runs
// the dialog, and rejecting that turns the accept into a cancel. A cancel reports the starting
// color, whatever was highlighted last.
void CColorPopup::FinishPick(int message)
{
    if (finished)
        return;
    // Both the dialog's event loop and the slots on colorMessage can destroy this popup, so alive
    // is tested after each before a member is touched.
    QPointer<CColorPopup> alive(this);
    // Let go of mouse and keyboard: the popup is done, and a dialog opened now must
    // be able to take the input.
    hide();

    if (message == COLORN_SELENDOK && hotIndex == customIndex) {
        dialogOpen = true;
        COLORREF picked = initialColor;
        const bool accepted = RunColorDialog(picked);
        if (!alive)
            return;
        dialogOpen = false;
        if (accepted)
            currentColor = picked;
        else
            message = COLORN_SELENDCANCEL;
    }
    if (message == COLORN_SELENDCANCEL)
        currentColor = initialColor;

    emit colorMessage(message, currentColor);
    // A call that arrives while the dialog is open stops here; closing and deletion are left to
    // the outer call still waiting for the dialog.
    if (!alive || dialogOpen)
        return;
    finished = true;
    close();
    // Deferred because this usually runs inside one of the popup's own event handlers, which still
    // needs the object when it returns.
    deleteLater();
}
