/*
 * Checks how a resizable dialog moves and stretches its controls, on a small dialog built from a
 * template and resized as a real window. The layout table pairs control ids with flags, and the
 * dialog turns it into anchors while it initialises, so a test shows the dialog before it reads
 * anchors or start geometry. Expected positions are always computed from that recorded start. A
 * second test covers a size grip that is there before the dialog opens.
 */
#include "site/ResizableDialog.h"

#include "platform/DialogTemplate.h"
#include "tests/support/WindowSize.h"

#include <QSizeGrip>

#include <gtest/gtest.h>

namespace {

// Built on first use and kept for the whole run, so the returned reference stays valid after the
// call.
const DialogTemplate& LayoutTemplate()
{
    static const DialogTemplate t{
        100,
        u"Layout"_s,
        {200, 100},
        u"MS Shell Dlg"_s,
        8,
        DialogStyle::SizingBorder,
        {
            {1, ControlKind::Edit, {}, {10, 10, 50, 12}}, // stretches right
            {2, ControlKind::Edit, {}, {10, 30, 50, 12}}, // moves right
            {3, ControlKind::Edit, {}, {10, 50, 50, 12}}, // stretches down, moves right
            {4, ControlKind::Edit, {}, {10, 70, 50, 12}}, // not in the table
            {5, ControlKind::Edit, {}, {70, 70, 50, 12}}, // repaint only
        }};
    return t;
}

class CLayoutDialog : public CResizableDialog
{
public:
    explicit CLayoutDialog(bool sizeGrip) : CResizableDialog(LayoutTemplate()), withGrip(sizeGrip)
    {
    }

protected:
    // The entry with id -1 ends the table. The array is static because the caller receives a bare
    // pointer into it.
    const LayoutItem* GetLayoutTable() const override
    {
        static const LayoutItem table[] = {
            {1, LAYOUT_SIZE_X}, {77, LAYOUT_MOVE_X | LAYOUT_MOVE_Y}, // no such control
            {2, LAYOUT_MOVE_X}, {3, LAYOUT_SIZE_Y | LAYOUT_MOVE_X},  {5, LAYOUT_REPAINT}, {-1, 0},
        };
        return table;
    }
    // The second argument is false, so no minimum size is set and the test may shrink the dialog
    // below its opening size.
    void OnInitDialog() override { InitResizing(withGrip, false, DialogStyle::SizingBorder); }

private:
    bool withGrip;
};

TEST(ResizableDialogTest, EachFlagMovesItsOwnEdges)
{
    CLayoutDialog dialog(false);
    ASSERT_TRUE(ShowAndWait(dialog));
    EXPECT_EQ(dialog.Grip(), nullptr);
    ASSERT_EQ(dialog.Anchors().size(), 4); // the missing control is skipped
    // Indexed by control id, so slot 0 stays unused.
    QRect start[6];
    for (int id = 1; id <= 5; ++id)
        start[id] = FindControl(&dialog, id)->geometry();

    const QSize size = dialog.size();
    // Deltas are added to the opening size, not to the previous one. Going from +40 to -20 and
    // then to 0 would therefore reveal any rounding or drift that builds up between resizes.
    for (const QSize delta : {QSize(40, 30), QSize(-20, -10), QSize(0, 0)}) {
        SCOPED_TRACE(delta.width());
        ASSERT_TRUE(ResizeAndWait(dialog, size + delta)) << "no minimum was asked for";
        const int dx = delta.width();
        const int dy = delta.height();
        EXPECT_EQ(FindControl(&dialog, 1)->geometry(), start[1].adjusted(0, 0, dx, 0));
        EXPECT_EQ(FindControl(&dialog, 2)->geometry(), start[2].translated(dx, 0));
        // Moving shifts both vertical edges, stretching down shifts the bottom alone: for (40, 30)
        // left and right go by 40, the bottom by 30, and the top stays.
        EXPECT_EQ(FindControl(&dialog, 3)->geometry(), start[3].adjusted(dx, 0, dx, dy));
        EXPECT_EQ(FindControl(&dialog, 4)->geometry(), start[4]);
        EXPECT_EQ(FindControl(&dialog, 5)->geometry(), start[5]);
    }
}

TEST(ResizableDialogTest, AnExistingGripIsNotDuplicated)
{
    CLayoutDialog dialog(true);
    auto* own = new QSizeGrip(&dialog);
    // The name is the one the dialog looks for, and it is set before show(). Initialisation then
    // finds this grip and adds none, which leaves Grip() null.
    own->setObjectName(ControlName(CResizableDialog::sizeGripId));
    dialog.show();
    EXPECT_EQ(dialog.Grip(), nullptr);
    EXPECT_EQ(dialog.findChildren<QSizeGrip*>().size(), 1);
}

} // namespace
