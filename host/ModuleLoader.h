#pragma once

#include "module/TessalyExtension.h"

#include <QLibrary>
#include <QString>

#include <memory>

class QImage;

// The interface version this host was built for: what GetVersion returns
// for the slot table of module/TessalyExtension.h. A module answering
// anything else lays out its objects differently, and calling into them
// would call the wrong code.
inline constexpr int hostInterfaceVersion = 10;

// A module file loaded with QLibrary and its five exports. The host reaches
// the module only through these and the extension interface. The library
// stays loaded for the life of the process: objects and images the module
// handed out must never outlive its code.
class CModuleLoader
{
public:
    using GetToolbarBitmapFn = QImage* (*)();
    using GetTextFn = unsigned (*)(char16_t* buffer, unsigned maxLength);
    using CreateFn = CTessalyExtension* (*)();
    using DeleteFn = void (*)(CTessalyExtension*);

    struct Deleter
    {
        DeleteFn destroy = nullptr;
        void operator()(CTessalyExtension* object) const
        {
            if (destroy)
                destroy(object);
        }
    };
    using ExtensionPtr = std::unique_ptr<CTessalyExtension, Deleter>;

    CModuleLoader();
    ~CModuleLoader();
    CModuleLoader(const CModuleLoader&) = delete;
    CModuleLoader& operator=(const CModuleLoader&) = delete;

    // Loads the module, resolves all five exports and checks that its
    // objects speak hostInterfaceVersion; false with a message for people
    // when the file or an export is missing or the version differs.
    bool Load(const QString& path, QString* error);
    bool IsLoaded() const { return createExtensionObject != nullptr; }

    // A new object owned by the returned pointer (deleted through the
    // module), or null when the module could not make one.
    ExtensionPtr Create() const;

    // The module beside the host binary, else the installed one.
    static QString DefaultModulePath();

    GetToolbarBitmapFn getToolbarBitmap = nullptr;
    GetTextFn getToolbarText = nullptr;
    CreateFn createExtensionObject = nullptr;
    DeleteFn deleteExtensionObject = nullptr;
    GetTextFn getDescription = nullptr;

private:
    QLibrary library;
};
