/*
 * Binds to a theme library by looking up its entry points once, then keeps at most one theme open
 * between calls. Opening returns the cached theme when the request matches it and otherwise closes
 * it and opens another. A weak pointer to the window plus a flag tell whether the theme died with
 * its window, which decides both reuse and closing.
 */
#include "controls/ThemeBinding.h"

#include "controls/StyleThemeLibrary.h"

namespace {

template<class Pfn> Pfn Lookup(const CThemeLibrary* library, const char* name)
{
    return reinterpret_cast<Pfn>(library->Resolve(name));
}

} // namespace

CThemeLibrary* ThemeLibrary()
{
    static CStyleThemeLibrary styleLibrary;
    return &styleLibrary;
}

CThemeBinding::CThemeBinding(CThemeLibrary* library)
{
    if (library) {
        // A library that was already loaded is not owned, so the destructor leaves it loaded.
        if (library->IsLoaded()) {
            module = library;
        } else if (library->Load()) {
            module = library;
            ownsModule = true;
        }
    }
    if (module) {
        pfnOpenThemeData = Lookup<PfnOpenThemeData>(module, "OpenThemeData");
        pfnCloseThemeData = Lookup<PfnCloseThemeData>(module, "CloseThemeData");
        pfnDrawThemeBackground = Lookup<PfnDrawThemeBackground>(module, "DrawThemeBackground");
        pfnIsAppThemed = Lookup<PfnIsAppThemed>(module, "IsAppThemed");
    }
}

CThemeBinding::~CThemeBinding()
{
    // Must come before Unload, because closing calls into the library.
    CloseThemeData(false);
    if (module && ownsModule)
        module->Unload();
    module = nullptr;
}

bool CThemeBinding::IsAppThemed() const
{
    return module && pfnIsAppThemed && pfnIsAppThemed();
}

HTHEME CThemeBinding::OpenThemeData(QWidget* window, const QString& classList)
{
    if (!pfnOpenThemeData)
        return nullptr;
    // Cut before the comparison, so an overlong list is matched in the same shortened form in
    // which it is stored.
    QString name = classList.left(maxClassLength);
    if (name.isEmpty() && window)
        name = QString::fromLatin1(window->metaObject()->className()).left(maxClassLength);

    // A destroyed window leaves themeWindow null, which would equal a null window argument; the
    // last test keeps the dead theme from being returned then.
    if (theme && themeClass.startsWith(name, Qt::CaseInsensitive) && window == themeWindow &&
        !ThemeWindowGone())
        return theme;

    CloseThemeData(false);
    theme = pfnOpenThemeData(window, name);
    themeClass.clear();
    themeWindow = nullptr;
    themeHasWindow = false;
    if (theme) {
        themeClass = name;
        themeWindow = window;
        themeHasWindow = window != nullptr;
    }
    return theme;
}

long CThemeBinding::CloseThemeData(bool keep)
{
    if (!theme || keep)
        return 0;
    // Runs before the fields are reset, since ThemeWindowGone reads them.
    const long result = GuardedClose(theme);
    theme = nullptr;
    themeClass.clear();
    themeWindow = nullptr;
    themeHasWindow = false;
    return result;
}

long CThemeBinding::DrawThemeBackground(QPainter* painter, int part, int state, const QRect& rect,
                                        const QRect* clip)
{
    if (!pfnDrawThemeBackground)
        return 1;
    return pfnDrawThemeBackground(theme, painter, part, state, &rect, clip);
}

bool CThemeBinding::ThemeWindowGone() const
{
    return themeHasWindow && !themeWindow;
}

long CThemeBinding::GuardedClose(HTHEME handle) const
{
    // A theme whose window is gone went with it: closing it again would touch freed data.
    if (!handle || !pfnCloseThemeData || ThemeWindowGone())
        return 0;
    // The destructor closes through here, so an exception becomes the result 1 instead of
    // escaping.
    try {
        return pfnCloseThemeData(handle);
    } catch (...) {
        return 1;
    }
}
