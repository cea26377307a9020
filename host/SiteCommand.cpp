// tessaly-host site: the site description of a folder of pages, exactly as
// edit and publish hand it to the module.
#include "host/Commands.h"
#include "host/HostOutput.h"
#include "publish/SiteFolder.h"

namespace {

// Returns the exit status. Usage faults end the run before the folder is scanned.
int RunSite(CModuleLoader&, const CCommandParser& arguments)
{
    const QStringList folders = arguments.Positional();
    if (folders.size() != 1)
        return arguments.UsageError(folders.isEmpty() ? QStringLiteral("no folder given")
                                                      : QStringLiteral("one folder only"));
    const QString currentPage = arguments.IsSet(QStringLiteral("page"))
                                    ? arguments.Value(QStringLiteral("page"))
                                    : QStringLiteral("index.html");
    // The scan has to come first: the page check, the description and both lists of messages are
    // about what it found.
    CSiteFolder site;
    QString error;
    if (!site.Scan(folders[0], &error)) {
        PrintError(error);
        return 1;
    }
    // Only a page named by the user must exist; the default index.html is not checked, so a folder
    // without it is still described.
    if (arguments.IsSet(QStringLiteral("page")) && !site.HasPage(currentPage)) {
        PrintError(QStringLiteral("%1: no such page in %2").arg(currentPage, folders[0]));
        return 1;
    }
    // The description is printed even when problems follow, so output alone does not mean success;
    // the exit status tells.
    PrintOutput(site.Description(currentPage).toUtf8());
    // Still a page of the site: told, but no failure.
    for (const QString& line : site.Unparsed())
        PrintError(line);
    for (const QString& problem : site.Problems())
        PrintError(problem);
    return site.Problems().isEmpty() ? 0 : 1;
}

} // namespace

const CHostCommand& SiteCommand()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const CHostCommand command{
        {QStringLiteral("site"),
         QStringLiteral("site DIR [--page PAGE]"),
         QStringLiteral("print the site description of a folder of pages, as edit and publish "
                        "hand it to the module"),
         {
             {QStringLiteral("page"), QStringLiteral("PAGE"),
              QStringLiteral("the page being edited, from the folder's top (default "
                             "index.html)")},
         }},
        false,
        RunSite,
    };
    return command;
}
