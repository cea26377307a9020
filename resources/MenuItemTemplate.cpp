/*
 * Describes the dialog for one menu item as constant data, built on the first call and returned by
 * reference from then on. From top to bottom it holds the text and color, the link with its type,
 * address and bookmark, the target, and the closing buttons.
 */
#include "resources/MenuItemTemplate.h"

#include "platform/DialogTemplate.h"

// Several inputs share the address place (62, 87) and the button place
// (237, 104); the dialog shows one of each per link type.
const DialogTemplate& MenuItemTemplate()
{
    using namespace ControlStyle;
    // Of the inputs that share the address place, only 5040 starts visible, and both buttons at
    // the button place start hidden; another control put there needs Hidden too, or it would
    // overlap at the start. The id -1 is used by several labels and group boxes, so it cannot
    // single one out; labels 5051, 427 and 688 have ids of their own. Fields go by position, so a
    // list of strings without a style needs the 0 before it. The strings' order sets their
    // indexes: in 148, "External web address" is 0 and "Smart link" is 4.
    static const DialogTemplate t{
        31277,
        u"Add Menu Item"_s,
        {300, 210},
        u"MS Shell Dlg"_s,
        8,
        DialogStyle::SystemMenu,
        {
            {-1, ControlKind::GroupBox, u"General"_s, {6, 3, 288, 51}},
            {-1, ControlKind::Label, u"Te&xt:"_s, {12, 16, 49, 12}},
            {142, ControlKind::Edit, {}, {62, 16, 225, 12}, Border | AutoHScroll},
            {-1, ControlKind::Label, u"&Color:"_s, {12, 33, 49, 14}},
            {5074, ControlKind::PushButton, u"Color"_s, {62, 33, 100, 14}},
            {-1, ControlKind::GroupBox, u"Link"_s, {6, 57, 288, 67}},
            {-1, ControlKind::Label, u"&Link To:"_s, {12, 70, 49, 12}},
            {148,
             ControlKind::ComboDropList,
             {},
             {62, 70, 100, 80},
             0,
             {u"External web address"_s, u"Page in this project"_s, u"Email address"_s, u"File"_s,
              u"Smart link"_s}},
            {5051, ControlKind::Label, u"&URL:"_s, {12, 87, 49, 12}},
            {5040, ControlKind::ComboDropDown, {}, {62, 87, 225, 100}, AutoHScroll},
            {434, ControlKind::Edit, {}, {62, 87, 225, 12}, Border | ReadOnly | Hidden},
            {127, ControlKind::Edit, {}, {62, 87, 225, 12}, Border | AutoHScroll | Hidden},
            {692,
             ControlKind::ComboDropList,
             {},
             {62, 87, 225, 100},
             Hidden,
             {u"Parent Page"_s, u"Child Page"_s, u"Next Page"_s, u"Previous Page "_s, u"Back"_s,
              u"Close the current browser window"_s, u"Print the current page"_s,
              u"Reload Page"_s}},
            {-1, ControlKind::Label, u"Book&mark:"_s, {12, 104, 49, 12}},
            {265, ControlKind::ComboDropList, {}, {62, 104, 100, 80}, Sorted},
            {192, ControlKind::PushButton, u"&Select..."_s, {237, 104, 50, 14}, Hidden},
            {128, ControlKind::PushButton, u"&Browse..."_s, {237, 104, 50, 14}, Hidden},
            {-1, ControlKind::GroupBox, u"Target Window or Frame"_s, {6, 128, 288, 54}},
            {427, ControlKind::Label, u"&Target:"_s, {12, 142, 49, 12}},
            {689,
             ControlKind::ComboDropList,
             {},
             {62, 142, 140, 60},
             0,
             {u"Open in the same browser window"_s, u"Open in a new browser window"_s,
              u"Open in another window or frame"_s}},
            {688, ControlKind::Label, u"&Value:"_s, {210, 142, 26, 12}},
            {5018,
             ControlKind::ComboDropDown,
             {},
             {237, 142, 50, 60},
             AutoHScroll,
             {u"_blank"_s, u"_self"_s, u"_parent"_s, u"_top"_s}},
            {1, ControlKind::DefPushButton, u"OK"_s, {189, 190, 50, 14}},
            {2, ControlKind::PushButton, u"Cancel"_s, {244, 190, 50, 14}},
        }};
    return t;
}
