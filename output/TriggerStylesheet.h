#pragma once

#include <QString>

struct CMenuSettings;
struct CMenuMeasures;

// The trigger section of the stylesheet: the button in the middle, its states
// and, for the twelve symbols, the three bars and how the open state moves them.
class CTriggerStylesheet
{
public:
    static void Append(QString& out, const CMenuSettings& settings, const CMenuMeasures& measures);

private:
    static void AppendButtonRules(QString& out, const CMenuSettings& settings,
                                  const CMenuMeasures& measures);
    static void AppendBarRules(QString& out, const CMenuSettings& settings,
                               const CMenuMeasures& measures);
    static void AppendGroupRules(QString& out, char16_t symbol);
    static void AppendOpenBars(QString& out, char16_t symbol, const CMenuMeasures& measures);
};
