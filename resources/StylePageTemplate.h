#pragma once

struct DialogTemplate;

// Template 31275: the style page ("Style").
const DialogTemplate& StylePageTemplate();
