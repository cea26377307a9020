#pragma once

struct DialogTemplate;

// Template 31516: the menu items page ("General").
const DialogTemplate& GeneralPageTemplate();
