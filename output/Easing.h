#pragma once

#include <QString>

// The CSS timing function for an easing index (0 … 14, the order of the
// Style page's list); empty when the index is outside.
QString GetEasing(int easing);
