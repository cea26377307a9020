#pragma once

struct DialogTemplate;

// Control ids of the style page, shared by its template, the page and the
// tests.
namespace StylePageId {
enum Id : int
{
    iconSize = 5078,
    iconSizeSpin = 5079,
    startAngle = 5072,
    startAngleSpin = 5073,
    alignment = 5084,
    startScale = 5074,
    extraOffset = 5075,
    extraOffsetSpin = 5076,
    endScale = 5077,
    background = 154,
    backgroundHover = 156,
    icon = 152,
    iconHover = 157,
    triggerText = 5085,
    shape = 5086,
    face = 5043,
    size = 5042,
    fontStyle = 276,
    text = 149,
    textHover = 151,
    easing = 1129,
    duration = 320,
    durationSpin = 324,
};
}

// Template 31275: the style page ("Style").
const DialogTemplate& StylePageTemplate();
