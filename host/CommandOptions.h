#pragma once

#include "platform/Rect.h"

#include <QString>

#include <optional>

// Large enough for any design surface, small enough not to exhaust memory:
// the most pixels a side of a picture preview and Draw paint.
inline constexpr int maxImageSide = 16384;

// "L,T,R,B" with R >= L and B >= T.
std::optional<RECT> ParseRectArgument(const QString& text);

// A menu element's id as --id takes it: it stands in CSS and jQuery
// selectors unquoted.
bool IsElementId(const QString& text);
QString ElementIdError(const QString& text);
