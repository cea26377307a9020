#pragma once

#include "platform/Dialog.h"

#include <QDialog>
#include <QPointer>
#include <QSizeGrip>
#include <QVector>

#include <cstdint>

struct DialogTemplate;

// How a control follows a change of the dialog's size (dx, dy).
enum : std::uint32_t
{
    LAYOUT_SIZE_X = 0x1,  // the right edge follows dx
    LAYOUT_SIZE_Y = 0x2,  // the bottom edge follows dy
    LAYOUT_MOVE_X = 0x4,  // left and right edges follow dx
    LAYOUT_MOVE_Y = 0x8,  // top and bottom edges follow dy
    LAYOUT_REPAINT = 0x10 // repainted after every layout
};

// One entry of a dialog's layout table; the table ends with {-1, 0}.
struct LayoutItem
{
    std::int32_t id;
    std::uint32_t flags;
};

// A laid-out control with its rectangle (client coordinates, right and bottom
// exclusive) as it was when resizing began.
struct AnchorItem
{
    int id = 0;
    std::uint32_t flags = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// A dialog built from a fixed template that the user may resize: controls keep
// their distances to the edges the layout table ties them to, a size grip sits
// in the corner, and the dialog cannot become smaller than it started.
class CResizableDialog : public CDialog
{
    Q_OBJECT

public:
    static constexpr int sizeGripId = 0xE801;

    CResizableDialog(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);

    virtual const LayoutItem* GetLayoutTable() const;

    // Records every control's rectangle once, at the template size; all later
    // layouts start from these. windowStyle: DialogStyle bits the dialog must have.
    void InitResizing(bool sizeGrip, bool minimumSize, unsigned windowStyle);

    const QVector<AnchorItem>& Anchors() const { return anchors; }
    QSizeGrip* Grip() const { return grip; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

    void LayoutControls(int cx, int cy);
    void PositionControl(int cx, int cy, const AnchorItem& anchor);

    QVector<AnchorItem> anchors;
    int initialClientWidth = 0;
    int initialClientHeight = 0;
    int minTrackWidth = -1;
    int minTrackHeight = -1;
    bool gripPresent = false;
    QPointer<QSizeGrip> grip;

private:
    void UpdateGripVisibility();
};
