/*
 * Runs every check on the site and output folders before creating anything, so a rejected pair
 * leaves the disk unchanged; each failure reports one line and returns an empty string.
 */
#include "publish/OutFolder.h"

#include "platform/SafeFiles.h"

#include <QFileInfo>

QString PrepareOutFolder(const QString& siteDir, const QString& outDir, const QString& action,
                         CPublishReport& report)
{
    const QFileInfo siteInfo(siteDir);
    if (!siteDir.isEmpty() && !siteInfo.isDir()) {
        report.Error(QStringLiteral("%1: %2").arg(siteDir, siteInfo.exists()
                                                               ? QStringLiteral("not a folder")
                                                               : QStringLiteral("no such folder")));
        return QString();
    }
    const QFileInfo outInfo(outDir);
    // The isDir test matters: a missing OUT has an empty canonical path, and the bare "/" would
    // prefix any Unix path. The added slash lets OUT equal the site and keeps /w/si from matching
    // /w/site.
    if (!siteDir.isEmpty() && outInfo.isDir() &&
        siteInfo.canonicalFilePath().startsWith(outInfo.canonicalFilePath() + u'/')) {
        report.Error(QStringLiteral("cannot %1 %2 into %3: the site is inside it; choose an OUT "
                                    "outside the site, or the site itself")
                         .arg(action, siteDir, outDir));
        return QString();
    }
    if (outInfo.exists() && !outInfo.isDir()) {
        report.Error(QStringLiteral("cannot %1 into %2: it is not a folder").arg(action, outDir));
        return QString();
    }
    if (QString error; !MakeFolderPath(outDir, &error)) {
        report.Error(error);
        return QString();
    }
    // Asked afresh after creation, since a missing path has no canonical form and outInfo may hold
    // cached state.
    return QFileInfo(outDir).canonicalFilePath();
}
