/*
 * Describes the menu items page as constant data: a tree with a column of buttons to its right,
 * inside one group box.
 */
#include "resources/GeneralPageTemplate.h"

#include "platform/DialogTemplate.h"

const DialogTemplate& GeneralPageTemplate()
{
    using namespace ControlStyle;
    // Built on the first call and shared by later ones, so the returned reference stays valid. The
    // tree spans 17 to 264 from the top; the editing buttons start at its upper edge in steps of
    // 18, and the two move buttons end at 263, level with its lower edge.
    static const DialogTemplate t{
        31516,
        u"General"_s,
        {350, 279},
        u"MS Sans Serif"_s,
        8,
        0,
        {
            {-1, ControlKind::GroupBox, u"Menu Items"_s, {6, 4, 338, 269}},
            {GeneralPageId::tree,
             ControlKind::TreeView,
             {},
             {14, 17, 264, 247},
             TreeLines | TreeButtons | TreeShowSelAlways | TreeFullRowSelect | Border},
            {GeneralPageId::add, ControlKind::PushButton, u"&Add..."_s, {285, 17, 50, 14}},
            {GeneralPageId::edit, ControlKind::PushButton, u"&Edit..."_s, {285, 35, 50, 14}},
            {GeneralPageId::remove, ControlKind::PushButton, u"&Delete"_s, {285, 53, 50, 14}},
            {GeneralPageId::copy, ControlKind::PushButton, u"&Copy"_s, {285, 71, 50, 14}},
            {GeneralPageId::paste, ControlKind::PushButton, u"&Paste"_s, {285, 89, 50, 14}},
            {GeneralPageId::moveUp, ControlKind::PushButton, u"Move &Up"_s, {285, 231, 50, 14}},
            {GeneralPageId::moveDown, ControlKind::PushButton, u"Move &Down"_s, {285, 249, 50, 14}},
        }};
    return t;
}
