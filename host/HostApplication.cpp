/*
 * Owns the Qt application, starting with a plain QCoreApplication and swapping it for a
 * QApplication once windows are asked for. The constructor records the object in a static pointer,
 * through which the static RequireWindows reaches it. While the QApplication is being constructed,
 * a message handler turns Qt's fatal abort into one error line and status 1.
 */
#include "host/HostApplication.h"

#include "host/HostOutput.h"

#include <QApplication>
#include <QVariant>

#include <cstdlib>
#include <utility>

CHostApplication* CHostApplication::current = nullptr;

namespace {

// Qt ends the process with a core dump when no window system can be reached
// (a stale DISPLAY); say so in one line and exit with status 1 instead.
QtMessageHandler previousHandler = nullptr;
QString startupWarning;

void StartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        // The first line of the earliest warning is preferred as the cause; the fatal message
        // itself serves when none came before.
        const QString cause =
            startupWarning.isEmpty() ? message.section(u'\n', 0, 0) : startupWarning;
        PrintError(QStringLiteral("cannot open a window: %1").arg(cause));
        // _Exit runs no destructors or atexit handlers, since the QApplication is only half
        // constructed here.
        std::_Exit(1);
    }
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtInfoMsg) {
        if (startupWarning.isEmpty())
            startupWarning = message.section(u'\n', 0, 0);
        return;
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

CHostApplication::CHostApplication(int& count, char** values) : argc(count), argv(values)
{
    current = this;
}

CHostApplication::~CHostApplication()
{
    current = nullptr;
}

void CHostApplication::StartPlain()
{
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(argc, argv);
}

bool CHostApplication::RequireWindows(QString* error)
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    // An application that exists while app is empty was made by other code, so it is not replaced.
    if (!current || (QCoreApplication::instance() && !current->app)) {
        *error = QStringLiteral("cannot open a window: this program has no widget application");
        return false;
    }
    return current->StartWindows(error);
}

bool CHostApplication::StartWindows(QString* error)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        *error = QStringLiteral("cannot open a window: a display is needed (DISPLAY and "
                                "WAYLAND_DISPLAY are unset)");
        return false;
    }
    // Qt allows one application object at a time, so the old one is destroyed before the new one
    // is built, and its properties must be read before that.
    QList<std::pair<QByteArray, QVariant>> properties;
    if (app) {
        for (const QByteArray& name : app->dynamicPropertyNames())
            properties.append({name, app->property(name.constData())});
        app.reset();
    }
    previousHandler = qInstallMessageHandler(StartupMessage);
    app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previousHandler);
    for (const auto& [name, value] : properties)
        app->setProperty(name.constData(), value);
    return true;
}
