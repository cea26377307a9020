#include "host/ObjectFile.h"

#include "host/HostOutput.h"
#include "module/TessalyExtension.h"
#include "platform/ObjectBytes.h"
#include "platform/SafeFiles.h"

#include <QFileInfo>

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
    // The whole file first: a pipe then tells its end as a file does, so
    // bytes after the object are found on both.
    if (!QFileInfo::exists(path))
        return Fail(error, QStringLiteral("%1: no such file (tessaly-host new %2 makes a new menu)")
                               .arg(path, ShellWord(path)));
    QByteArray bytes;
    if (!ReadFileBounded(path, objectFileLimit, bytes, error))
        return false;
    qint64 trailing = 0;
    try {
        trailing = LoadFromBytes(bytes, object);
    } catch (const CArchiveException& e) {
        return Fail(error, QStringLiteral("%1: %2").arg(path, e.Message()));
    }
    // Anything after the object means the file is not what Serialize wrote.
    if (trailing > 0)
        return Fail(
            error,
            QStringLiteral("%1: %2 unexpected bytes after the object").arg(path).arg(trailing));
    return true;
}

bool SaveObjectFile(CTessalyExtension& object, const QString& path, QString* error)
{
    QByteArray bytes;
    try {
        bytes = StoreToBytes(object);
    } catch (const CArchiveException& e) {
        return Fail(error, QStringLiteral("%1: %2").arg(path, e.Message()));
    }
    return WriteFileWhole(path, bytes, error);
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
