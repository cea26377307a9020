#include "host/ModuleLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <vector>

CModuleLoader::CModuleLoader() = default;

// The library is deliberately left loaded (QLibrary does not unload on
// destruction): an object deleted after this loader would otherwise call
// into unmapped code.
CModuleLoader::~CModuleLoader() = default;

bool CModuleLoader::Load(const QString& path, QString* error)
{
    auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };

    const QFileInfo info(path);
    if (!info.exists())
        return fail(QStringLiteral("module %1 not found").arg(path));
    if (!info.isFile())
        return fail(QStringLiteral("module %1 is not a file").arg(path));

    // QLibrary would try other names (prefixes, suffixes) for a relative
    // name; the absolute path pins it to this very file.
    library.setFileName(info.absoluteFilePath());
    if (!library.load())
        return fail(QStringLiteral("cannot load module %1: %2").arg(path, library.errorString()));

    struct Export
    {
        const char* name;
        QFunctionPointer* slot;
    };
    QFunctionPointer resolved[5] = {};
    const Export exports[] = {
        {"GetToolbarBitmap", &resolved[0]},      {"GetToolbarText", &resolved[1]},
        {"CreateExtensionObject", &resolved[2]}, {"DeleteExtensionObject", &resolved[3]},
        {"GetDescription", &resolved[4]},
    };
    for (const Export& e : exports) {
        *e.slot = library.resolve(e.name);
        if (!*e.slot) {
            library.unload();
            return fail(QStringLiteral("module %1 does not export %2")
                            .arg(path, QString::fromLatin1(e.name)));
        }
    }
    getToolbarBitmap = reinterpret_cast<GetToolbarBitmapFn>(resolved[0]);
    getToolbarText = reinterpret_cast<GetTextFn>(resolved[1]);
    createExtensionObject = reinterpret_cast<CreateFn>(resolved[2]);
    deleteExtensionObject = reinterpret_cast<DeleteFn>(resolved[3]);
    getDescription = reinterpret_cast<GetTextFn>(resolved[4]);

    // Only the first slots after the destructor are safe to call before the
    // version is known; GetVersion is slot 1 in every version.
    const int version = [this] {
        const ExtensionPtr probe = Create();
        return probe ? probe->GetVersion() : -1;
    }();
    if (version != hostInterfaceVersion) {
        getToolbarBitmap = nullptr;
        getToolbarText = nullptr;
        createExtensionObject = nullptr;
        deleteExtensionObject = nullptr;
        getDescription = nullptr;
        if (version < 0)
            return fail(QStringLiteral("module %1 could not create an object").arg(path));
        return fail(QStringLiteral("module %1 speaks interface version %2; this host needs %3")
                        .arg(path)
                        .arg(version)
                        .arg(hostInterfaceVersion));
    }
    return true;
}

CModuleLoader::ExtensionPtr CModuleLoader::Create() const
{
    if (!createExtensionObject)
        return ExtensionPtr(nullptr, Deleter{deleteExtensionObject});
    return ExtensionPtr(createExtensionObject(), Deleter{deleteExtensionObject});
}

// A build keeps the module beside the host (build/bin/); an install keeps it,
// with its help document, in PREFIX/lib/orvalle/ while the host is in
// PREFIX/bin/.
QString CModuleLoader::DefaultModulePath()
{
    const QDir hostDir(QCoreApplication::applicationDirPath());
    const QString beside = hostDir.filePath(QStringLiteral(ORVALLE_MODULE_NAME));
    if (QFileInfo::exists(beside))
        return beside;
    return QDir::cleanPath(
        hostDir.filePath(QStringLiteral("../" ORVALLE_MODULE_DIR "/" ORVALLE_MODULE_NAME)));
}
