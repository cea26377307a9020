/*
 * Describes the style page as a constant table of controls in four group boxes, from general
 * settings down to the animation. The table is built on the first call, and later calls return the
 * same object. Controls are found by number, so the numbers here must match StylePageId: 5078 is
 * iconSize and 5079 its spin.
 */
#include "resources/StylePageTemplate.h"

#include "platform/DialogTemplate.h"

// Ids need to be unique within one dialog, not across dialogs: 5074 is the start scale here and a
// different control in MenuItemId. Captions and group boxes carry -1 because nothing looks them
// up.
const DialogTemplate& StylePageTemplate()
{
    using namespace ControlStyle;
    // Shared by the plain number fields. AutoHScroll lets a value longer than the narrow box be
    // typed.
    constexpr unsigned edit = Border | AutoHScroll;
    // With automatic buddying, as in Win32, a spin attaches to the control just before it in the
    // table, so each UpDown entry must directly follow its edit. A control put between the two
    // would become the buddy instead. The spin writes its position into that edit as an integer.
    constexpr unsigned spin = UpDownAutoBuddy | UpDownAlignRight | UpDownSetBuddyInt | UpDownArrowKeys;
    // The groups stack with gaps of 4 or 5 units: the first ends at 4 + 68 = 72 and the next
    // starts at 77. A taller group means shifting all rows below it. Combo heights such as 108
    // exceed the row because a Win32 template counts the opened list in them. Drop lists accept
    // just their entries, while the button text 5085 is a drop-down that also takes typed text.
    // The font and size lists start empty here, and the font list is sorted, so a position in it
    // does not follow insertion order.
    static const DialogTemplate t{
        31275,
        u"Style"_s,
        {350, 262},
        u"MS Sans Serif"_s,
        8,
        0,
        {
            {-1, ControlKind::GroupBox, u"General"_s, {6, 4, 338, 68}},
            {-1, ControlKind::Label, u"Icon size:"_s, {12, 16, 44, 12}},
            {5078, ControlKind::Edit, {}, {65, 16, 40, 12}, edit},
            {5079, ControlKind::UpDown, {}, {101, 16, 11, 14}, spin},
            {-1, ControlKind::Label, u"Start angle:"_s, {182, 16, 44, 12}},
            {5072, ControlKind::Edit, {}, {245, 16, 40, 12}, edit},
            {5073, ControlKind::UpDown, {}, {279, 16, 11, 14}, spin},
            {-1, ControlKind::Label, u"Alignment:"_s, {12, 34, 44, 12}},
            {5084, ControlKind::ComboDropList, {}, {65, 33, 48, 30}, 0,
             {u"left"_s, u"center"_s, u"right"_s, u"none"_s}},
            {-1, ControlKind::Label, u"Start scale:"_s, {182, 33, 44, 12}},
            {5074, ControlKind::Edit, {}, {245, 33, 40, 12}, edit},
            {-1, ControlKind::Label, u"Extra offset:"_s, {12, 50, 44, 12}},
            {5075, ControlKind::Edit, {}, {65, 50, 40, 12}, edit},
            {5076, ControlKind::UpDown, {}, {100, 49, 11, 14}, spin},
            {-1, ControlKind::Label, u"End scale:"_s, {182, 50, 44, 12}},
            {5077, ControlKind::Edit, {}, {245, 50, 40, 12}, edit},

            {-1, ControlKind::GroupBox, u"Main Button"_s, {6, 77, 338, 68}},
            {-1, ControlKind::Label, u"Background:"_s, {12, 89, 51, 14}},
            {154, ControlKind::PushButton, u"Background"_s, {65, 89, 85, 14}},
            {-1, ControlKind::Label, u"Background hover:"_s, {182, 89, 61, 14}},
            {156, ControlKind::PushButton, u"Background hover"_s, {245, 89, 85, 14}},
            {-1, ControlKind::Label, u"Icon:"_s, {12, 106, 51, 14}},
            {152, ControlKind::PushButton, u"Icon"_s, {65, 106, 85, 14}},
            {-1, ControlKind::Label, u"Icon hover:"_s, {182, 106, 51, 14}},
            {157, ControlKind::PushButton, u"Icon hover"_s, {245, 106, 85, 14}},
            {-1, ControlKind::Label, u"Text:"_s, {12, 126, 44, 12}},
            {5085, ControlKind::ComboDropDown, {}, {65, 126, 85, 108}, AutoHScroll,
             {u"="_s, u"_"_s, u"@"_s, u"*"_s, u"|"_s, u"<"_s, u">"_s, u"^"_s, u"v"_s, u"-"_s, u"+"_s,
              u"x"_s}},
            {-1, ControlKind::Label, u"Shape:"_s, {182, 126, 44, 12}},
            {5086, ControlKind::ComboDropList, {}, {245, 126, 48, 30}, 0, {u"circle"_s, u"square"_s}},

            {-1, ControlKind::GroupBox, u"Menu Items"_s, {6, 149, 338, 68}},
            {-1, ControlKind::Label, u"Font:"_s, {12, 162, 44, 12}},
            {5043, ControlKind::ComboDropList, {}, {65, 162, 85, 99}, Sorted},
            {-1, ControlKind::Label, u"Size:"_s, {182, 162, 40, 12}},
            {5042, ControlKind::ComboDropList, {}, {245, 162, 40, 99}},
            {-1, ControlKind::Label, u"Style:"_s, {12, 179, 44, 12}},
            {276, ControlKind::ComboDropList, {}, {65, 179, 85, 51}, 0,
             {u"normal"_s, u"italic"_s, u"bold"_s, u"bold italic"_s}},
            {-1, ControlKind::Label, u"Text:"_s, {12, 196, 51, 14}},
            {149, ControlKind::PushButton, u"Text"_s, {65, 196, 85, 14}},
            {-1, ControlKind::Label, u"Text hover:"_s, {182, 196, 61, 14}},
            {151, ControlKind::PushButton, u"Text Hover"_s, {245, 196, 85, 14}},

            {-1, ControlKind::GroupBox, u"Animation"_s, {6, 222, 338, 34}},
            {-1, ControlKind::Label, u"Easing:"_s, {12, 235, 46, 12}},
            {1129, ControlKind::ComboDropList, {}, {65, 235, 85, 80}, 0,
             {u"linear"_s, u"ease"_s, u"ease-in"_s, u"ease-out"_s, u"ease-in-out"_s, u"cubic-bezier 1"_s,
              u"cubic-bezier 2"_s, u"cubic-bezier 3"_s, u"cubic-bezier 4"_s, u"cubic-bezier 5"_s,
              u"cubic-bezier 6"_s, u"cubic-bezier 7"_s, u"cubic-bezier 8"_s, u"cubic-bezier 9"_s,
              u"cubic-bezier 10"_s}},
            {-1, ControlKind::Label, u"Duration:"_s, {182, 235, 42, 12}},
            {320, ControlKind::Edit, {}, {245, 235, 40, 12}, edit},
            {324, ControlKind::UpDown, {}, {283, 236, 11, 14}, spin},
        }};
    return t;
}
