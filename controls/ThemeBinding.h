#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class QPainter;

// A theme handle is opaque: only the library that opened it knows what it is.
using HTHEME = void*;

// Entry points of a visual-styles library, looked up by name ("OpenThemeData",
// "CloseThemeData", "DrawThemeBackground", "IsAppThemed"). Results are 0 for success.
using PfnOpenThemeData = HTHEME (*)(QWidget* window, const QString& classList);
using PfnCloseThemeData = long (*)(HTHEME theme);
using PfnDrawThemeBackground = long (*)(HTHEME theme, QPainter* painter, int part, int state,
                                        const QRect* rect, const QRect* clip);
using PfnIsAppThemed = bool (*)();

// A drawing library found at run time, the way a DLL is: it may be present already,
// loadable, or missing, and any of its entry points may be absent.
class CThemeLibrary
{
public:
    virtual ~CThemeLibrary() = default;
    // Present in the process already: used without taking a reference.
    virtual bool IsLoaded() const = 0;
    // Brings it in; false when it is not available.
    virtual bool Load() = 0;
    // Releases what Load took.
    virtual void Unload() = 0;
    // The entry point of that name, or null.
    virtual QFunctionPointer Resolve(const char* name) const = 0;
};

// The library bindings use by default: one that draws with the application's
// QStyle. A binding given null has none and falls back to the classic look.
CThemeLibrary* ThemeLibrary();

// One picker's access to the visual-styles library, with the theme it opened last
// kept open so that repeated paints reuse it.
class CThemeBinding
{
public:
    explicit CThemeBinding(CThemeLibrary* library = ThemeLibrary());
    ~CThemeBinding();
    CThemeBinding(const CThemeBinding&) = delete;
    CThemeBinding& operator=(const CThemeBinding&) = delete;

    bool IsAppThemed() const;
    // Reuses the cached theme while the window and the class list are the same.
    HTHEME OpenThemeData(QWidget* window, const QString& classList);
    // keep = true leaves the cached theme open (the usual release after a paint).
    long CloseThemeData(bool keep);
    // Draws a part of the cached theme; 1 without drawing when the entry point is missing.
    long DrawThemeBackground(QPainter* painter, int part, int state, const QRect& rect,
                             const QRect* clip);

    static constexpr int maxClassLength = 259;

private:
    long GuardedClose(HTHEME handle) const;
    bool ThemeWindowGone() const;

    HTHEME theme = nullptr;
    CThemeLibrary* module = nullptr;
    bool ownsModule = false;
    QString themeClass;
    QPointer<QWidget> themeWindow;
    // Tells "opened for no window" apart from "its window was destroyed".
    bool themeHasWindow = false;
    PfnOpenThemeData pfnOpenThemeData = nullptr;
    PfnCloseThemeData pfnCloseThemeData = nullptr;
    PfnDrawThemeBackground pfnDrawThemeBackground = nullptr;
    PfnIsAppThemed pfnIsAppThemed = nullptr;
};
