#include "host/Commands.h"
#include "host/HostApplication.h"
#include "host/HostOutput.h"
#include "host/MenuFileDialog.h"
#include "host/ModuleLoader.h"
#include "host/ObjectFile.h"
#include "platform/ObjectBytes.h"
#include "platform/SafeFiles.h"
#include "publish/SiteFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>

namespace {

// The desktop matches the windows to the installed entry and its icon; a
// tree that is not installed in the icon theme's search path still shows
// its own icon.
void UseDesktopIdentity()
{
    const QString appId = QStringLiteral(ORVALLE_APP_ID);
    QGuiApplication::setDesktopFileName(appId);
    const QIcon fallback(QCoreApplication::applicationDirPath() +
                         QStringLiteral("/../share/icons/hicolor/256x256/apps/%1.png").arg(appId));
    QGuiApplication::setWindowIcon(QIcon::fromTheme(appId, fallback));
}

// The file the user picked or named in the file dialog; a new name gets a
// new object's bytes first, so that the sheet edits a file that exists.
// Empty when the user cancelled or the file could not be made.
QString ChooseFile(CModuleLoader& module, int* status)
{
    const QString path = AskForMenuFile();
    *status = 0;
    if (path.isEmpty() || QFileInfo::exists(path))
        return path;
    QString error;
    auto object = OpenObject(module, QString(), &error);
    if (!object || !SaveObjectFile(*object, path, &error)) {
        PrintError(error);
        *status = 1;
        return QString();
    }
    return path;
}

// Properties reports nothing, so OK and Cancel look alike through the
// interface. A Cancel changes nothing, and an OK that changed nothing needs no
// write: the file is saved exactly when the stored bytes differ afterwards.
int RunEditParsed(CModuleLoader& module, const CCommandParser& arguments)
{
    const QStringList files = arguments.Positional();
    if (files.size() > 1)
        return arguments.UsageError(QStringLiteral("one object file only"));
    const QString siteDir = arguments.Value(QStringLiteral("site-dir"));
    if (arguments.IsSet(QStringLiteral("page")) && siteDir.isEmpty())
        return arguments.UsageError(QStringLiteral("--page needs --site-dir"));
    QString error;
    // Without a display the sheet would wait, unseen, for ever.
    if (!CHostApplication::RequireWindows(&error)) {
        PrintError(error);
        return 1;
    }
    QString siteText;
    if (!siteDir.isEmpty()) {
        CSiteFolder site;
        if (!site.Scan(siteDir, &error)) {
            PrintError(error);
            return 1;
        }
        for (const QString& problem : site.Problems())
            PrintError(problem);
        if (arguments.IsSet(QStringLiteral("page")) &&
            !site.HasPage(arguments.Value(QStringLiteral("page")))) {
            PrintError(QStringLiteral("%1: no such page in %2")
                           .arg(arguments.Value(QStringLiteral("page")), siteDir));
            return 1;
        }
        siteText = site.Description(arguments.IsSet(QStringLiteral("page"))
                                        ? arguments.Value(QStringLiteral("page"))
                                        : QStringLiteral("index.html"));
    }
    UseDesktopIdentity();
    QString path = files.value(0);
    if (path.isEmpty()) {
        int status = 0;
        path = ChooseFile(module, &status);
        if (path.isEmpty())
            return status;
    }
    auto object = OpenObject(module, path, &error);
    if (!object) {
        PrintError(error);
        return 1;
    }
    // The folder's pages, for the item dialog's Select Page.
    if (!siteDir.isEmpty())
        object->SetSiteStructure(reinterpret_cast<const char16_t*>(siteText.utf16()));

    QByteArray before;
    try {
        before = StoreToBytes(*object);
    } catch (const CArchiveException& e) {
        PrintError(QStringLiteral("%1: %2").arg(path, e.Message()));
        return 1;
    }
    // A JSON menu is saved back in the form it had: short when export
    // --short wrote it, every setting otherwise.
    bool shortJson = false;
    if (IsJsonMenuPath(path)) {
        QByteArray text;
        shortJson =
            ReadFileBounded(path, textFileLimit, text, nullptr) && IsShortJsonOf(text, before);
    }

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("%1 - tessaly-host").arg(QFileInfo(path).fileName()));
    // The sheet names the file it edits from this.
    window.setWindowFilePath(QFileInfo(path).absoluteFilePath());
    auto* label = new QLabel(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), &window);
    label->setMargin(12);
    window.setCentralWidget(label);
    window.show();

    object->Properties(&window);

    try {
        if (StoreToBytes(*object) == before)
            return 0;
    } catch (const CArchiveException& e) {
        PrintError(QStringLiteral("%1: not saved: %2").arg(path, e.Message()));
        return 1;
    }
    if (!SaveObjectFile(*object, path, &error, shortJson)) {
        PrintError(QStringLiteral("not saved, the file is unchanged: %1").arg(error));
        return 1;
    }
    return 0;
}

} // namespace

const CHostCommand& EditCommand()
{
    static const CHostCommand command{
        {QStringLiteral("edit"),
         QStringLiteral("edit [FILE.orv] [--site-dir DIR [--page PAGE]]"),
         QStringLiteral("open the property sheet; OK saves the file, a JSON menu as JSON (no "
                        "file: choose or name one in a dialog)"),
         {
             {QStringLiteral("site-dir"), QStringLiteral("DIR"),
              QStringLiteral("a folder of pages whose pages and bookmarks items can link to")},
             {QStringLiteral("page"), QStringLiteral("PAGE"),
              QStringLiteral("the page being edited, from the folder's top (default "
                             "index.html)")},
         }},
        true,
        RunEditParsed,
    };
    return command;
}
