// tessaly-host unpublish: a menu taken out of a folder of pages again.
#include "host/CommandOptions.h"
#include "host/Commands.h"
#include "host/HostData.h"
#include "host/HostOutput.h"
#include "platform/SafeFiles.h"
#include "publish/PageBuilder.h"
#include "publish/SiteUnpublisher.h"

namespace {

// Gathers the options into one request, then lets the unpublisher do the work. The usage and id
// checks return before that, so a bad command line changes no page.
int RunUnpublish(CModuleLoader&, const CCommandParser& arguments)
{
    if (!arguments.Positional().isEmpty())
        return arguments.UsageError(QStringLiteral("unpublish takes no file; name the folder "
                                                   "with --site-dir"));
    CSiteUnpublishRequest request;
    request.siteDir = arguments.Value(QStringLiteral("site-dir"));
    // Tests the value rather than IsSet, so an empty --site-dir is refused as well.
    if (request.siteDir.isEmpty())
        return arguments.UsageError(QStringLiteral("--site-dir is required"));
    // Without --out the pages are written back into the folder they are read from.
    request.outDir = arguments.IsSet(QStringLiteral("out")) ? arguments.Value(QStringLiteral("out"))
                                                            : request.siteDir;
    request.elementId = QStringLiteral("menu1");
    if (arguments.IsSet(QStringLiteral("id"))) {
        const QString value = arguments.Value(QStringLiteral("id"));
        // The default menu1 is set above without this check; only an id from the command line goes
        // through it.
        if (!IsElementId(value))
            return arguments.ValueError(ElementIdError(value));
        request.elementId = value;
    }
    // What this host writes beside the pages; a missing data file only
    // means that file is never taken for the host's.
    QStringList names = PageEnhancementFiles();
    // The jQuery file is not in the enhancement list, so it is added here to be recognised too.
    names.prepend(CPageBuilder::JQueryName());
    for (const QString& name : names) {
        QByteArray bytes;
        // Name and contents are handed over together. The null error argument keeps an unreadable
        // file quiet, and the loop goes on with the next one.
        if (ReadFileBounded(HostDataPath(name), textFileLimit, bytes, nullptr))
            request.sharedFiles.append({name, bytes});
    }
    request.progress = PrintProgress;
    // The request is moved away here, so everything in it must be set before this line.
    CSiteUnpublisher unpublisher(std::move(request));
    // The report is read after the run and printed whatever the status is, so a failed run still
    // tells what happened.
    const int status = unpublisher.Run();
    // Every line: a run names each page it could not give back.
    PrintReport(unpublisher.Report(), true);
    return status;
}

} // namespace

const CHostCommand& UnpublishCommand()
{
    // One shared instance, made at the first call; callers get a reference to it.
    static const CHostCommand command{
        {QStringLiteral("unpublish"),
         QStringLiteral("unpublish --site-dir DIR [--out DIR] [--id ID]"),
         QStringLiteral("take a menu out of a folder of pages again: every page as it was "
                        "before, and the host's files removed once no page needs them"),
         {
             {QStringLiteral("site-dir"), QStringLiteral("DIR"),
              QStringLiteral("the folder the menu was published into (required)")},
             {QStringLiteral("out"), QStringLiteral("DIR"),
              QStringLiteral("the folder to write the pages without the menu into (default: "
                             "the --site-dir folder itself)")},
             {QStringLiteral("id"), QStringLiteral("ID"),
              QStringLiteral("the menu to take out (default menu1)")},
         }},
        false,
        RunUnpublish,
    };
    return command;
}
