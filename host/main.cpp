#include "host/HostApplication.h"
#include "host/HostCommandLine.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>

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

} // namespace

int main(int argc, char** argv)
{
    EnsureRuntimeDirectory();
    // The registry key and profile names the module reads its settings under.
    QCoreApplication::setOrganizationName(QStringLiteral("Tessaly"));
    QCoreApplication::setApplicationName(QStringLiteral("tessaly-host"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVALLE_VERSION));

    // The command line is read before any application exists: its words
    // decide which kind the run needs.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    CHostApplication application(argc, argv);
    return RunHostCommandLine(application, arguments);
}
