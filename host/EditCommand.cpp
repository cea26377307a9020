#include "host/Commands.h"
#include "host/HostCommandLine.h"
#include "host/ModuleLoader.h"
#include "host/ObjectFile.h"
#include "platform/Archive.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>

namespace {

// The object's archive bytes, as the file would hold them.
QByteArray StoredBytes(CTessalyExtension& object)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(&buffer, CArchive::store);
    object.Serialize(ar);
    ar.Close();
    return bytes;
}

} // namespace

// Properties reports nothing, so OK and Cancel look alike through the
// interface. A Cancel changes nothing, and an OK that changed nothing needs no
// write: the file is saved exactly when the stored bytes differ afterwards.
int RunEdit(CModuleLoader& module, const QStringList& args)
{
    if (args.size() != 1 || args[0].startsWith(u'-')) {
        PrintError(QStringLiteral("usage: tessaly-host edit FILE.orv"));
        return 2;
    }
    const QString& path = args[0];
    QString error;
    auto object = OpenObject(module, path, &error);
    if (!object) {
        PrintError(error);
        return 1;
    }

    QByteArray before;
    try {
        before = StoredBytes(*object);
    } catch (const CArchiveException& e) {
        PrintError(QStringLiteral("%1: %2").arg(path, e.Message()));
        return 1;
    }

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("%1 - tessaly-host").arg(QFileInfo(path).fileName()));
    auto* label = new QLabel(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), &window);
    label->setMargin(12);
    window.setCentralWidget(label);
    window.show();

    object->Properties(&window);

    try {
        if (StoredBytes(*object) == before)
            return 0;
    } catch (const CArchiveException& e) {
        PrintError(QStringLiteral("%1: not saved: %2").arg(path, e.Message()));
        return 1;
    }
    if (!SaveObjectFile(*object, path, &error)) {
        PrintError(QStringLiteral("not saved, the file is unchanged: %1").arg(error));
        return 1;
    }
    return 0;
}
