#pragma once

#include <QString>
#include <QStringList>

struct GumboInternalNode;

// The page's own links and buttons that a menu pinned to a top corner of the
// window may lie over: those of its top bar, which a page shows before its
// first heading (or its main content), outside its footer. The host lays no
// page out, so this is where such controls usually are, not where they are.
// Each is named as a visitor reads it (its label, else its text), in page order.
QStringList TopBarControls(const GumboInternalNode* document);

// Which corner of the window the menu of `id` is pinned to by the module's
// stylesheet (placeholders replaced): "top right", "top left" or "top
// center"; empty for a menu placed on the page, which scrolls with it.
QString PinnedCorner(const QString& css, const QString& id);

// publish's line for a page whose top bar may lie under the menu's button,
// or nothing when it has no link or button there.
QString CoveredControlsWarning(const QString& page, const QString& corner,
                               const QStringList& controls);
