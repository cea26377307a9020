/*
 * Builds a dialog from a template and moves or stretches its controls when the window changes
 * size. InitResizing records the starting size and each tied control's rectangle; every later
 * resize computes the tied edges from that record, not from the previous layout, so errors do not
 * add up. Until InitResizing has run there are no anchors and a resize moves nothing.
 */
#include "site/ResizableDialog.h"

#include "platform/DialogTemplate.h"

#include <QEvent>
#include <QResizeEvent>
#include <QSizeGrip>

namespace {

// Holds just the end marker, so a dialog that does not override GetLayoutTable has at most its
// size grip anchored.
const LayoutItem baseLayout[] = {{-1, 0}};

constexpr std::uint32_t allLayoutFlags =
    LAYOUT_SIZE_X | LAYOUT_SIZE_Y | LAYOUT_MOVE_X | LAYOUT_MOVE_Y | LAYOUT_REPAINT;

} // namespace

// The layout table is not read here: a virtual call in a constructor would not reach the derived
// class's override. That is left to InitResizing.
CResizableDialog::CResizableDialog(const DialogTemplate& dialogTemplate, QWidget* parent)
    : CDialog(parent)
{
    CDialogBuilder().Build(dialogTemplate, this);
}

const LayoutItem* CResizableDialog::GetLayoutTable() const
{
    return baseLayout;
}

void CResizableDialog::InitResizing(bool sizeGrip, bool minimumSize, unsigned windowStyle)
{
    // Lifts any fixed size set earlier, which would otherwise keep the user from resizing.
    if (windowStyle & DialogStyle::SizingBorder) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    // Changing window flags re-creates the window; leave a shown one alone.
    Qt::WindowFlags wanted = windowFlags();
    if (windowStyle & DialogStyle::MaximizeBox)
        wanted |= Qt::WindowMaximizeButtonHint;
    if (windowStyle & DialogStyle::MinimizeBox)
        wanted |= Qt::WindowMinimizeButtonHint;
    if (wanted != windowFlags() && !isVisible())
        setWindowFlags(wanted);

    anchors.clear();
    // These sizes and the rectangles below form one baseline, so they must be taken together,
    // before the dialog is resized.
    initialClientWidth = width();
    initialClientHeight = height();
    gripPresent = false;

    if (sizeGrip && !FindControl(this, sizeGripId)) {
        grip = new QSizeGrip(this);
        grip->setObjectName(ControlName(sizeGripId));
        const QSize gripSize = grip->sizeHint();
        grip->setGeometry(width() - gripSize.width(), height() - gripSize.height(),
                          gripSize.width(), gripSize.height());
        gripPresent = true;
        const QRect r = grip->geometry();
        // Right and bottom are x + width and y + height, because QRect::right() is one less: 59
        // for x 10 and width 50, not 60.
        anchors.append({sizeGripId, LAYOUT_MOVE_X | LAYOUT_MOVE_Y | LAYOUT_REPAINT, r.x(), r.y(),
                        r.x() + r.width(), r.y() + r.height()});
    }

    if (minimumSize) {
        // Qt bounds the client area; the frame comes on top of it, as it did
        // when the size was recorded.
        minTrackWidth = width();
        minTrackHeight = height();
        setMinimumSize(minTrackWidth, minTrackHeight);
    }

    // The -1 entry ends the loop, so a table without it would be read past its end. Controls with
    // id -1, such as captions, therefore cannot be anchored.
    for (const LayoutItem* item = GetLayoutTable(); item && item->id != -1; ++item) {
        const QWidget* control = FindControl(this, item->id);
        if (!control)
            continue;
        const QRect r = control->geometry();
        anchors.append(
            {item->id, item->flags, r.x(), r.y(), r.x() + r.width(), r.y() + r.height()});
    }
}

void CResizableDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    UpdateGripVisibility();
    // A minimized window's size is no basis for a layout.
    if (windowState() & Qt::WindowMinimized)
        return;
    LayoutControls(event->size().width(), event->size().height());
}

void CResizableDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        UpdateGripVisibility();
}

void CResizableDialog::UpdateGripVisibility()
{
    // A maximized window cannot be dragged by its corner.
    if (!gripPresent || !grip)
        return;
    if (windowState() & Qt::WindowMaximized)
        grip->hide();
    else if (!(windowState() & Qt::WindowMinimized))
        grip->show();
}

void CResizableDialog::LayoutControls(int cx, int cy)
{
    if (anchors.isEmpty())
        return;
    for (const AnchorItem& anchor : anchors)
        PositionControl(cx, cy, anchor);
    update();
}

// Example: edges 10 and 60 were recorded at width 300 and the dialog is now 340 wide, so dx is 40.
// SIZE_X gives 10 to 100, MOVE_X gives 50 to 100.
void CResizableDialog::PositionControl(int cx, int cy, const AnchorItem& anchor)
{
    QWidget* control = FindControl(this, anchor.id);
    if (!control || !(anchor.flags & allLayoutFlags))
        return;
    const int dx = cx - initialClientWidth;
    const int dy = cy - initialClientHeight;
    // An edge that no flag ties keeps its present place.
    const QRect current = control->geometry();
    int left = current.x();
    int top = current.y();
    int right = current.x() + current.width();
    int bottom = current.y() + current.height();
    if (anchor.flags & (LAYOUT_SIZE_X | LAYOUT_MOVE_X)) {
        right = anchor.right + dx;
        if (anchor.flags & LAYOUT_MOVE_X)
            left = anchor.left + dx;
    }
    if (anchor.flags & (LAYOUT_SIZE_Y | LAYOUT_MOVE_Y)) {
        bottom = anchor.bottom + dy;
        if (anchor.flags & LAYOUT_MOVE_Y)
            top = anchor.top + dy;
    }
    // A control squeezed past its own left or top edge gets size 0 instead of a negative one.
    control->setGeometry(left, top, std::max(0, right - left), std::max(0, bottom - top));
    if (anchor.flags & LAYOUT_REPAINT)
        control->update();
}
