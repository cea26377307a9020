#include "host/HostData.h"

#include <QCoreApplication>
#include <QDir>

QString HostDataPath(const QString& fileName)
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../share/orvalle/") + fileName);
}
