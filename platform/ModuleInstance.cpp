/*
 * Asks the dynamic linker which binary holds this function's address; empty on failure.
 */
#include "platform/ModuleInstance.h"

#include <QFile>

#include <dlfcn.h>

QString GetExtensionInstance()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&GetExtensionInstance), &info) == 0 || !info.dli_fname)
        return QString();
    return QFile::decodeName(info.dli_fname);
}
