#pragma once

struct CMenuSettings;

// The menu's measures in px (and the delay step in ms), derived from the
// object's bounds, the top-level item count and the style. Arithmetic wraps
// at 32 bits the way the generated numbers always have, so absurd settings
// give absurd but defined text.
struct CMenuMeasures
{
    explicit CMenuMeasures(const CMenuSettings& settings);

    int width = 0;      // rect right − left
    int height = 0;     // rect bottom − top
    int side = 0;       // the smaller of the two
    int r = 0;          // button radius
    int itemCount = 0;  // N
    int R = 0;          // container radius, r × (N + 1)
    int t = 0;          // edge offset, about (N + 1 − 2.2) × r
    int X = 0;          // container offset, t − extraOffset
    int step = 0;       // delay step, duration / (N + 1); 0 without items
    int d = 0;          // symbol bar thickness, iconSize / 5
    int s = 0;          // symbol bar travel, 2 × d
    int m = 0;          // first bar's top margin, (2 × r − iconSize) / 2
    int half = 0;       // r / 2
    int lineHeight = 0; // (4 × r) / 5
    int paddingTop = 0; // r / 5
};

// (N + 1 − 2.2f) × r in double, rounded to float and truncated; the float
// detour makes some exact products come out one lower, which published pages
// depend on.
int EdgeOffset(int itemCount, int r);
