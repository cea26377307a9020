/*
 * Builds data file paths from the executable's directory, so an application object must exist
 * first.
 */
#include "host/HostData.h"

#include <QCoreApplication>
#include <QDir>

QString HostDataPath(const QString& fileName)
{
    const QDir dataDir(QCoreApplication::applicationDirPath() +
                       QStringLiteral("/../share/orvalle"));
    return QDir::cleanPath(dataDir.filePath(fileName));
}
