/*
 * Describes the Select Page dialog as one constant that is built on the first call and shared by
 * reference afterwards.
 */
#include "resources/SelectPageTemplate.h"

#include "platform/DialogTemplate.h"

const DialogTemplate& SelectPageTemplate()
{
    using namespace ControlStyle;
    // Each rectangle is x, y, width and height. Right edges line up at 292: tree 7 + 285, filter
    // box 37 + 255, Cancel 242 + 50; keep that when moving one.
    static const DialogTemplate t{
        31716,
        u"Select Page"_s,
        {300, 254},
        u"MS Shell Dlg"_s,
        8,
        DialogStyle::SystemMenu | DialogStyle::MaximizeBox | DialogStyle::SizingBorder,
        {
            // A site of hundreds of pages is searched by typing, not scrolling.
            {-1, ControlKind::Label, u"&Filter:"_s, {7, 10, 28, 8}},
            {SelectPageId::filter, ControlKind::Edit, {}, {37, 8, 255, 12}, Border | AutoHScroll},
            {SelectPageId::tree,
             ControlKind::TreeView,
             u"Tree1"_s,
             {7, 25, 285, 204},
             Border | TreeButtons | TreeLines | TreeLinesAtRoot | TreeShowSelAlways},
            {SelectPageId::ok, ControlKind::DefPushButton, u"OK"_s, {187, 234, 50, 14}},
            {SelectPageId::cancel, ControlKind::PushButton, u"Cancel"_s, {242, 234, 50, 14}},
        }};
    return t;
}
