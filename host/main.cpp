#include "host/HostCommandLine.h"

#include <QApplication>
#include <QByteArray>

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

    QApplication app(argc, argv);
    // The registry key and profile names the module reads its settings under.
    QCoreApplication::setOrganizationName(QStringLiteral("Tessaly"));
    QCoreApplication::setApplicationName(QStringLiteral("tessaly-host"));

    return RunHostCommandLine(QCoreApplication::arguments().mid(1));
}
