#pragma once

struct DialogTemplate;

// Template 31277: the dialog that adds or edits one menu item.
const DialogTemplate& MenuItemTemplate();
