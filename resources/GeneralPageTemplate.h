#pragma once

struct DialogTemplate;

// Control ids of the menu items page, shared by its template, the page and
// the tests.
namespace GeneralPageId {
enum Id : int
{
    tree = 345,
    add = 5027,
    edit = 5028,
    remove = 5029, // "Delete"
    copy = 606,
    paste = 1182,
    moveUp = 5037,
    moveDown = 5038,
};
}

// Template 31516: the menu items page ("General").
const DialogTemplate& GeneralPageTemplate();
