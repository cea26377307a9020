#pragma once

struct DialogTemplate;

// Template 31716: the Select Page dialog.
const DialogTemplate& SelectPageTemplate();
