// tessaly-host site: the site description of a folder of pages, exactly as
// edit and publish hand it to the module.
#include "host/CommandOptions.h"
#include "host/Commands.h"
#include "host/HostCommandLine.h"
#include "host/SiteFolder.h"

namespace {

constexpr auto usage = u"usage: tessaly-host site DIR [--page PAGE]";

int UsageError(const QString& message)
{
    PrintError(message);
    PrintError(QString::fromUtf16(usage));
    return 2;
}

} // namespace

int RunSite(CModuleLoader&, const QStringList& args)
{
    CCommandArguments parsed;
    QString error;
    if (!SplitCommandArguments(args, parsed, &error))
        return UsageError(error);
    if (parsed.words.size() != 1)
        return UsageError(parsed.words.isEmpty() ? QStringLiteral("no folder given")
                                                 : QStringLiteral("more than one folder given"));
    QString currentPage = QStringLiteral("index.html");
    for (const auto& [name, value] : parsed.options) {
        if (name == u"--page")
            currentPage = value;
        else
            return UsageError(QStringLiteral("unknown option %1").arg(name));
    }

    CSiteFolder site;
    if (!site.Scan(parsed.words[0], &error)) {
        PrintError(error);
        return 1;
    }
    PrintOutput(site.Description(currentPage).toUtf8());
    for (const QString& problem : site.Problems())
        PrintError(problem);
    return site.Problems().isEmpty() ? 0 : 1;
}
