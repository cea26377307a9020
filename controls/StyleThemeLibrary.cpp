/*
 * Implements the theme entry points on top of QStyle and hands them out by name as untyped
 * function pointers. Opening creates a small QObject parented to the window, and its address
 * serves as the handle. The window may delete that object before the caller closes it, so close
 * and draw first look the handle up in a shared set of live objects. Drawing translates a part and
 * state into a combo box option and lets the style paint it.
 */
#include "controls/StyleThemeLibrary.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QSet>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <cstring>

namespace {

constexpr int comboDropDownButton = 1;
constexpr int stateHot = 2;
constexpr int statePressed = 3;
constexpr int stateDisabled = 4;

// Open themes, so that a handle whose window already took it along is recognised
// (windows delete their children in any order).
QSet<const void*>& LiveThemes()
{
    static QSet<const void*> themes;
    return themes;
}

// Constructor and destructor keep the set in step with the object's life, so an explicit close and
// deletion by the parent window both take the handle out.
class CStyleTheme : public QObject
{
public:
    explicit CStyleTheme(QWidget* owner) : QObject(owner), window(owner)
    {
        LiveThemes().insert(this);
    }
    ~CStyleTheme() override { LiveThemes().remove(this); }
    QPointer<QWidget> window;
};

CStyleTheme* LiveTheme(HTHEME handle)
{
    // Compares addresses without dereferencing the handle; null or one no longer in the set gives
    // null.
    return LiveThemes().contains(handle) ? static_cast<CStyleTheme*>(handle) : nullptr;
}

bool StyleIsAppThemed()
{
    // The "Windows" style is the classic look; every other style draws its own.
    const QStyle* style = QApplication::style();
    return style && style->name().compare(u"windows", Qt::CaseInsensitive) != 0;
}

HTHEME StyleOpenThemeData(QWidget* window, const QString& classList)
{
    bool known = false;
    // One matching entry is enough: "Button; combobox" opens a theme, as entries are trimmed and
    // compared without case.
    for (const QString& name : classList.split(u';', Qt::SkipEmptyParts))
        known = known || name.trimmed().compare(u"COMBOBOX", Qt::CaseInsensitive) == 0;
    if (!known)
        return nullptr;
    return new CStyleTheme(window);
}

long StyleCloseThemeData(HTHEME handle)
{
    // Deleting null does nothing, so closing a handle that is already gone still returns 0.
    delete LiveTheme(handle);
    return 0;
}

long StyleDrawThemeBackground(HTHEME handle, QPainter* painter, int part, int state,
                              const QRect* rect, const QRect* clip)
{
    CStyleTheme* theme = LiveTheme(handle);
    if (!theme || !painter || !rect || part != comboDropDownButton)
        return 1;
    QWidget* window = theme->window;
    QStyle* style = window ? window->style() : QApplication::style();

    QStyleOptionComboBox option;
    if (window)
        option.initFrom(window);
    option.rect = *rect;
    // Replaces the state initFrom took from the window, so its own hover or focus does not show.
    option.state = QStyle::State_Enabled;
    if (state == stateHot)
        option.state |= QStyle::State_MouseOver;
    if (state == statePressed)
        option.state |= QStyle::State_Sunken | QStyle::State_On;
    if (state == stateDisabled)
        option.state &= ~QStyle::State_Enabled;
    option.subControls = QStyle::SC_ComboBoxArrow | QStyle::SC_ComboBoxFrame;
    option.activeSubControls = state == statePressed ? QStyle::SC_ComboBoxArrow : QStyle::SC_None;
    option.editable = false;
    option.frame = true;

    painter->save();
    // Intersecting narrows a clip the painter already has instead of replacing it.
    if (clip)
        painter->setClipRect(*clip, Qt::IntersectClip);
    style->drawComplexControl(QStyle::CC_ComboBox, &option, painter, nullptr);
    painter->restore();
    return 0;
}

} // namespace

QFunctionPointer CStyleThemeLibrary::Resolve(const char* name) const
{
    if (std::strcmp(name, "OpenThemeData") == 0)
        return reinterpret_cast<QFunctionPointer>(&StyleOpenThemeData);
    if (std::strcmp(name, "CloseThemeData") == 0)
        return reinterpret_cast<QFunctionPointer>(&StyleCloseThemeData);
    if (std::strcmp(name, "DrawThemeBackground") == 0)
        return reinterpret_cast<QFunctionPointer>(&StyleDrawThemeBackground);
    if (std::strcmp(name, "IsAppThemed") == 0)
        return reinterpret_cast<QFunctionPointer>(&StyleIsAppThemed);
    return nullptr;
}
