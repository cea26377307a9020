#pragma once

#include "platform/Rect.h"

struct CMenuSettings;
class QPainter;

// The design-time picture of a menu: its closed trigger button, a circle or
// square in the background color anchored at the bounds' top-left corner,
// with the three bars of "=" in the icon color. The painter is left with the
// pen and brush it had.
void DrawPreview(QPainter& painter, const RECT& bounds, const CMenuSettings& settings);
