/*
 * Stands in for the visual-styles library, so that a test can choose whether it is there, which
 * entry points it has and how it behaves, and then read back what was called. Resolve hands out
 * plain function pointers, which carry no object, so the static functions behind them find their
 * counters through the pointer to the current instance. One living instance at a time is therefore
 * the rule: a second one takes the pointer over, and destroying either clears it.
 */
#pragma once

#include "controls/ThemeBinding.h"

#include <QPainter>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

// A visual-styles library that counts what its bindings do with it.
class CFakeThemeLibrary : public CThemeLibrary
{
public:
    bool present = true;  // in the process before any binding looks
    bool loadable = true; // can be brought in when not present
    bool themed = true;
    bool throwOnClose = false;
    std::vector<std::string> missing; // entry points it lacks
    int loads = 0, unloads = 0, opens = 0, closes = 0, draws = 0;
    std::vector<std::pair<QWidget*, QString>> openedFor;
    std::vector<int> drawnStates;

    CFakeThemeLibrary() { current = this; }
    ~CFakeThemeLibrary() override { current = nullptr; }

    bool IsLoaded() const override { return present; }
    bool Load() override
    {
        if (!loadable)
            return false;
        // Reached only when loading succeeds, so a refused load leaves the count alone.
        ++loads;
        return true;
    }
    void Unload() override { ++unloads; }
    QFunctionPointer Resolve(const char* name) const override
    {
        for (const std::string& gone : missing) {
            if (gone == name)
                return nullptr;
        }
        if (std::strcmp(name, "OpenThemeData") == 0)
            return reinterpret_cast<QFunctionPointer>(&Open);
        if (std::strcmp(name, "CloseThemeData") == 0)
            return reinterpret_cast<QFunctionPointer>(&Close);
        if (std::strcmp(name, "DrawThemeBackground") == 0)
            return reinterpret_cast<QFunctionPointer>(&Draw);
        if (std::strcmp(name, "IsAppThemed") == 0)
            return reinterpret_cast<QFunctionPointer>(&IsThemed);
        return nullptr;
    }

private:
    static inline CFakeThemeLibrary* current = nullptr;

    static HTHEME Open(QWidget* window, const QString& classList)
    {
        current->openedFor.emplace_back(window, classList);
        // The handle is the running number of the open, 1 for the first. It is not null and
        // differs from call to call, but points at no memory.
        return reinterpret_cast<HTHEME>(std::intptr_t(++current->opens));
    }
    static long Close(HTHEME)
    {
        // Counted before the throw, so a close that fails still shows.
        ++current->closes;
        if (current->throwOnClose)
            throw std::runtime_error("fault inside the library");
        return 0;
    }
    static long Draw(HTHEME, QPainter* painter, int, int state, const QRect* rect, const QRect*)
    {
        ++current->draws;
        current->drawnStates.push_back(state);
        painter->fillRect(*rect, Qt::green);
        return 0;
    }
    static bool IsThemed() { return current->themed; }
};
