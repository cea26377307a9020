#pragma once

#include <QString>

struct CMenuSettings;
struct CMenuMeasures;

// The menu section of the stylesheet: the container, its open state, the
// rules every circle shares and three rules per top-level item.
class CMenuStylesheet
{
public:
    static void Append(QString& out, const CMenuSettings& settings, const CMenuMeasures& measures);

    // The whole stylesheet: this section, then the trigger's. Built in one
    // buffer, reserved up front for typical menus and grown as needed.
    static QString Generate(const CMenuSettings& settings);

    // The least length, in UTF-16 units, of Generate's text for these
    // settings, known without building it: every item's open rule repeats
    // the end scale three times. Far below the real length for common
    // settings, and exact in what grows with a hostile object.
    static qint64 MinimumLength(const CMenuSettings& settings);

private:
    static void AppendContainer(QString& out, const CMenuSettings& settings,
                                const CMenuMeasures& measures);
    static void AppendSharedCircleRules(QString& out, const CMenuSettings& settings,
                                        const CMenuMeasures& measures, const QString& easing);
    static void AppendItemRules(QString& out, const CMenuSettings& settings,
                                const CMenuMeasures& measures);
};
