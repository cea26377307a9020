#include "host/ObjectFile.h"

#include "module/TessalyExtension.h"
#include "platform/Archive.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

bool Fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

bool LoadObjectFile(CTessalyExtension& object, const QString& path, QString* error)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Fail(error, QStringLiteral("%1: no such file").arg(path));
    if (info.isDir())
        return Fail(error, QStringLiteral("%1: is a directory").arg(path));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(error, QStringLiteral("%1: cannot open: %2").arg(path, file.errorString()));

    qint64 trailing = 0;
    try {
        CArchive ar(&file, CArchive::load);
        object.Serialize(ar);
        trailing = ar.BytesRemaining();
        ar.Close();
    } catch (const CArchiveException& e) {
        return Fail(error, QStringLiteral("%1: %2").arg(path, e.Message()));
    }
    if (file.error() != QFileDevice::NoError)
        return Fail(error, QStringLiteral("%1: read error: %2").arg(path, file.errorString()));
    // Anything after the object means the file is not what Serialize wrote.
    if (trailing > 0)
        return Fail(
            error,
            QStringLiteral("%1: %2 unexpected bytes after the object").arg(path).arg(trailing));
    return true;
}

bool SaveObjectFile(CTessalyExtension& object, const QString& path, QString* error)
{
    if (QFileInfo(path).isDir())
        return Fail(error, QStringLiteral("%1: is a directory").arg(path));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Fail(error, QStringLiteral("%1: cannot write: %2").arg(path, file.errorString()));
    try {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        ar.Close();
    } catch (const CArchiveException& e) {
        file.cancelWriting();
        return Fail(error, QStringLiteral("%1: %2").arg(path, e.Message()));
    }
    if (!file.commit())
        return Fail(error, QStringLiteral("%1: cannot write: %2").arg(path, file.errorString()));
    return true;
}

CModuleLoader::ExtensionPtr OpenObject(const CModuleLoader& module, const QString& path,
                                       QString* error)
{
    auto object = module.Create();
    if (!object) {
        Fail(error, QStringLiteral("the module could not create an object"));
        return object;
    }
    if (!path.isEmpty() && !LoadObjectFile(*object, path, error))
        object.reset();
    return object;
}
