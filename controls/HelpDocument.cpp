/*
 * Finds the manual by rewriting the module's path and shows it through a replaceable opener or,
 * without one, through the desktop. Failure can surface in two ways: a false result makes
 * OpenHelpDocumentAt show the message at once, while a launcher that fails after being started
 * reports through its process signals. The two must stay exclusive, or the user would see the
 * message twice.
 */
#include "controls/HelpDocument.h"

#include "platform/ModuleInstance.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

HelpDocumentOpener& HelpOpener()
{
    static HelpDocumentOpener opener;
    return opener;
}

void ShowNotOpened(const QString& path, QWidget* owner)
{
    const bool missing = !QFileInfo::exists(path);
    auto* box = new QMessageBox(QMessageBox::Information, u"Orvalle Help"_s,
                                missing ? u"The manual is not installed."_s
                                        : u"No program to show PDF files was found."_s,
                                QMessageBox::Ok, owner);
    box->setObjectName(QString::fromLatin1(helpMessageName));
    box->setInformativeText(missing ? u"It belongs at %1"_s.arg(QDir::toNativeSeparators(path))
                                    : u"The manual is at %1"_s.arg(QDir::toNativeSeparators(path)));
    // The path is there to be copied into another program.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // This returns at once, so the box has to be on the heap; WA_DeleteOnClose frees it when the
    // user dismisses it.
    box->open();
}

// xdg-open starts whatever the desktop has for PDF files; without one it
// ends with a failure some time later, which the desktop does not show.
// It may also run as long as the viewer it started, so nothing waits for it.
bool OpenOnTheDesktop(const QString& path, QWidget* owner)
{
    const QString launcher = QStandardPaths::findExecutable(u"xdg-open"_s);
    if (launcher.isEmpty())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    // The application is the parent, not the owner widget, because destroying a QProcess kills its
    // running program, and closing a dialog must not do that.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // The owner may be destroyed before the launcher ends; the pointer then reads null and the
    // message opens without a parent.
    const QPointer<QWidget> over(owner);
    QObject::connect(process, &QProcess::finished, process,
                     [process, path, over](int exitCode, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || exitCode != 0)
                             ShowNotOpened(path, over);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, path, over](QProcess::ProcessError error) {
                         // A crash also emits finished, which reports and cleans up there. Only a
                         // failed start never reaches finished, so this handler must do both
                         // itself.
                         if (error != QProcess::FailedToStart)
                             return;
                         ShowNotOpened(path, over);
                         process->deleteLater();
                     });
    process->start(launcher, {path});
    // True means only that the launch was requested; returning false as well as reporting through
    // a signal would show two messages.
    return true;
}

} // namespace

QString HelpDocumentPath()
{
    return HelpDocumentPathFor(GetExtensionInstance());
}

QString HelpDocumentPathFor(const QString& modulePath)
{
    QString path = modulePath;
    // The longer extension goes first: replacing ".qvx" first would turn "a.qvx64" into "a.pdf64".
    path.replace(QStringLiteral(".qvx64"), QStringLiteral(".pdf"));
    path.replace(QStringLiteral(".qvx"), QStringLiteral(".pdf"));
    path.replace(QStringLiteral(".uqvx"), QStringLiteral(".pdf"));
    return path;
}

void OpenHelpDocument(QWidget* owner)
{
    OpenHelpDocumentAt(HelpDocumentPath(), owner);
}

void OpenHelpDocumentAt(const QString& path, QWidget* owner)
{
    bool opened = false;
    // A replacement opener receives the path unchecked; the test for an existing file applies only
    // to the desktop route.
    if (const HelpDocumentOpener& opener = HelpOpener())
        opened = opener(path);
    else
        opened = QFileInfo(path).isFile() && OpenOnTheDesktop(path, owner);
    if (!opened)
        ShowNotOpened(path, owner);
}

HelpDocumentOpener SetHelpDocumentOpener(HelpDocumentOpener opener)
{
    return std::exchange(HelpOpener(), std::move(opener));
}
