#pragma once

struct DialogTemplate;

// Control ids of the Select Page dialog, shared by its template, the dialog
// and the tests.
namespace SelectPageId {
enum Id : int
{
    tree = 1006,
    filter = 1007,
    ok = 1,
    cancel = 2,
};
}

// Template 31716: the Select Page dialog.
const DialogTemplate& SelectPageTemplate();
