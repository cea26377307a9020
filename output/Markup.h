#pragma once

#include <QString>
#include <QStringList>

struct CMenuSettings;

// The page side of a menu: the container with one anchor per top-level item
// and the trigger anchor, the click handler that toggles "open", and the names
// of the script file and font the page has to provide. The stylesheet selects
// the classes written here.
class CMarkup
{
public:
    static QString Html(const CMenuSettings& settings);
    static QString DocumentReadyScript();
    static void IncludeResource(QStringList& resources);
    static void IncludeFonts(QStringList& fonts, const CMenuSettings& settings);

    // The jQuery file the script is written for; the host supplies it.
    static const QString jQueryFileName;

private:
    static void AppendTrigger(QString& out, const QString& triggerText);
};
