#pragma once

#include "controls/ThemeBinding.h"

// The visual-styles library of this platform: the application's QStyle. It is part of
// the framework, so it is always loaded. Themes are open for the class list
// "COMBOBOX" only (part 1 the drop-down button, states 1 normal, 2 hot, 3 pressed,
// 4 disabled); a theme object is a child of its window and goes with it.
class CStyleThemeLibrary : public CThemeLibrary
{
public:
    bool IsLoaded() const override { return true; }
    bool Load() override { return true; }
    void Unload() override {}
    QFunctionPointer Resolve(const char* name) const override;
};
