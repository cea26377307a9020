#pragma once

struct DialogTemplate;

// Control ids of the menu item dialog, shared by its template, the dialog and
// the tests. Several inputs share the address place; the dialog shows one.
namespace MenuItemId {
enum Id : int
{
    text = 142,
    color = 5074,
    linkType = 148,
    addressLabel = 5051,
    urlBox = 5040,
    pageField = 434,
    fileField = 127,
    smartLink = 692,
    bookmark = 265,
    select = 192,
    browse = 128,
    targetLabel = 427,
    target = 689,
    valueLabel = 688,
    value = 5018,
    ok = 1,
    cancel = 2,
};
}

// Template 31277: the dialog that adds or edits one menu item.
const DialogTemplate& MenuItemTemplate();
