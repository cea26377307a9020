#include "host/HostCommandLine.h"

#include <QApplication>
#include <QByteArray>

#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Qt falls back to /tmp/runtime-USER with a warning on stderr when the
// session has no runtime directory (CI, cron, ssh); pick such a private
// directory ourselves so errors stay the only lines there.
void EnsureRuntimeDirectory()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QByteArray dir = "/tmp/runtime-" + QByteArray::number(getuid());
    struct stat info
    {
    };
    if (mkdir(dir.constData(), 0700) != 0 &&
        (stat(dir.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
         (info.st_mode & 0077) != 0))
        return;
    qputenv("XDG_RUNTIME_DIR", dir);
}

// Qt ends the process with a core dump when no window system can be reached
// (a stale DISPLAY); say so in one line and exit with status 1 instead.
QtMessageHandler previousHandler = nullptr;
QString startupWarning;

void StartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        const QString cause =
            startupWarning.isEmpty() ? message.section(u'\n', 0, 0) : startupWarning;
        std::fprintf(stderr, "tessaly-host: cannot open a window: %s\n",
                     cause.toLocal8Bit().constData());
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

// The command word: the first argument that is neither an option nor the
// value of --module.
QByteArray CommandWord(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--module") {
            ++i;
            continue;
        }
        if (!arg.startsWith('-'))
            return arg;
    }
    return QByteArray();
}

} // namespace

int main(int argc, char** argv)
{
    // Only edit shows a window. Every other command runs on the offscreen
    // platform, so a missing or unreachable display never stops it.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        const bool haveDisplay = !qEnvironmentVariableIsEmpty("DISPLAY") ||
                                 !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
        if (CommandWord(argc, argv) != "edit" || !haveDisplay)
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    EnsureRuntimeDirectory();

    previousHandler = qInstallMessageHandler(StartupMessage);
    QApplication app(argc, argv);
    qInstallMessageHandler(previousHandler);
    // The registry key and profile names the module reads its settings under.
    QCoreApplication::setOrganizationName(QStringLiteral("Tessaly"));
    QCoreApplication::setApplicationName(QStringLiteral("tessaly-host"));

    return RunHostCommandLine(QCoreApplication::arguments().mid(1));
}
