#pragma once

#include "publish/PublishReport.h"

#include <QString>

// The folder a run writes into (OUT), made when missing, as its canonical
// path. A wrong site folder (`siteDir`, empty for none) leaves no empty OUT
// behind, and an OUT that holds the site is refused, since it would take the
// site as part of what it writes. Empty, with the line in the report,
// otherwise; `action` names the run in that line ("publish", "write").
QString PrepareOutFolder(const QString& siteDir, const QString& outDir, const QString& action,
                         CPublishReport& report);
