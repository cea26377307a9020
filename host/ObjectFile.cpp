#include "host/ObjectFile.h"

#include "host/HostOutput.h"
#include "host/HostData.h"
#include "model/MenuJsonForm.h"
#include "module/TessalyExtension.h"
#include "platform/ObjectBytes.h"
#include "platform/SafeFiles.h"

#include <QFileInfo>
#include <QUrl>

namespace {

bool Fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

// JSON takes about three times the bytes of the archive, and a short text
// can stand for many items ("{}," is one): the bound keeps what a hostile
// file makes the host build to a few GiB, and lies far above any real menu
// (100,000 items with every field written take about 30 MB).
constexpr CReadLimit jsonMenuLimit{"a JSON menu", 64 * mebibyte, true};

} // namespace

bool IsJsonMenuPath(const QString& path)
{
    return path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive);
}

QString MenuJsonSchemaUrl()
{
    return QUrl::fromLocalFile(HostDataPath(QString::fromLatin1(menuJsonSchemaFileName)))
        .toString();
}

bool ReadJsonMenuFile(const QString& path, QByteArray& bytes, QString* error)
{
    if (!QFileInfo::exists(path))
        return Fail(error, QStringLiteral("%1: no such file").arg(path));
    QByteArray text;
    if (!ReadFileBounded(path, jsonMenuLimit, text, error))
        return false;
    CJsonError fault;
    if (!ObjectBytesFromMenuJson(text, bytes, fault))
        return Fail(error, fault.Format(path));
    return true;
}

bool LoadObjectFile(CTessalyExtension& object, const QString& path, QString* error)
{
    // The whole file first: a pipe then tells its end as a file does, so
    // bytes after the object are found on both.
    QByteArray bytes;
    if (IsJsonMenuPath(path)) {
        if (!ReadJsonMenuFile(path, bytes, error))
            return false;
    } else {
        if (!QFileInfo::exists(path))
            return Fail(error,
                        QStringLiteral("%1: no such file (tessaly-host new %2 makes a new menu)")
                            .arg(path, ShellWord(path)));
        if (!ReadFileBounded(path, objectFileLimit, bytes, error))
            return false;
    }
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

bool IsShortJsonOf(const QByteArray& text, const QByteArray& bytes)
{
    try {
        return MenuJsonFromObjectBytes(bytes, CMenuJsonOptions{true, MenuJsonSchemaUrl()}) == text;
    } catch (const CArchiveException&) {
        return false;
    }
}

bool SaveObjectFile(CTessalyExtension& object, const QString& path, QString* error, bool shortJson)
{
    QByteArray bytes;
    try {
        bytes = StoreToBytes(object);
        if (IsJsonMenuPath(path))
            bytes =
                MenuJsonFromObjectBytes(bytes, CMenuJsonOptions{shortJson, MenuJsonSchemaUrl()});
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
