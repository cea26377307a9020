#pragma once

#include "module/TessalyExtension.h"

#include <QLibrary>
#include <QString>

#include <memory>

class QImage;

// A module file loaded with QLibrary and its five exports. The host reaches
// the module only through these and the extension interface.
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

    // Loads the module and resolves all five exports; false with a message
    // for people when the file or an export is missing.
    bool Load(const QString& path, QString* error);
    QString FileName() const;

    // A new object owned by the returned pointer (deleted through the module).
    ExtensionPtr Create() const;

    // The module built beside the host binary.
    static QString DefaultModulePath();

    GetToolbarBitmapFn getToolbarBitmap = nullptr;
    GetTextFn getToolbarText = nullptr;
    CreateFn createExtensionObject = nullptr;
    DeleteFn deleteExtensionObject = nullptr;
    GetTextFn getDescription = nullptr;

private:
    QLibrary library;
};
