#include "host/CommandOptions.h"
#include "host/Commands.h"
#include "host/HostCommandLine.h"
#include "host/ModuleLoader.h"
#include "host/ObjectFile.h"
#include "host/SiteFolder.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>

namespace {

constexpr auto usage = u"usage: tessaly-host edit FILE.orv [--site-dir DIR [--page PAGE]]";

int UsageError(const QString& message)
{
    PrintError(message);
    PrintError(QString::fromUtf16(usage));
    return 2;
}

struct EditOptions
{
    QString objectFile;
    QString siteDir;
    QString page = QStringLiteral("index.html");
};

// Returns 0 when the options are complete, else the exit status.
int ParseOptions(const QStringList& args, EditOptions& options)
{
    CCommandArguments parsed;
    QString error;
    if (!SplitCommandArguments(args, parsed, &error))
        return UsageError(error);
    if (parsed.words.isEmpty()) {
        PrintError(QString::fromUtf16(usage));
        return 2;
    }
    if (parsed.words.size() > 1)
        return UsageError(QStringLiteral("more than one object file given"));
    options.objectFile = parsed.words[0];
    bool pageGiven = false;
    for (const auto& [name, value] : parsed.options) {
        if (name == u"--site-dir") {
            options.siteDir = value;
        } else if (name == u"--page") {
            options.page = value;
            pageGiven = true;
        } else {
            return UsageError(QStringLiteral("unknown option %1").arg(name));
        }
    }
    if (pageGiven && options.siteDir.isEmpty())
        return UsageError(QStringLiteral("--page needs --site-dir"));
    return 0;
}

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
    EditOptions options;
    if (const int status = ParseOptions(args, options))
        return status;
    const QString& path = options.objectFile;
    QString error;
    QString siteText;
    if (!options.siteDir.isEmpty()) {
        CSiteFolder site;
        if (!site.Scan(options.siteDir, &error)) {
            PrintError(error);
            return 1;
        }
        for (const QString& problem : site.Problems())
            PrintError(problem);
        siteText = site.Description(options.page);
    }
    auto object = OpenObject(module, path, &error);
    if (!object) {
        PrintError(error);
        return 1;
    }
    if (!options.siteDir.isEmpty())
        object->SetSiteStructure(reinterpret_cast<const char16_t*>(siteText.utf16()));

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
