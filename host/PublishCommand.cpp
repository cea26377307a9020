// tessaly-host publish: the options and the report; the pages are the
// publisher's (publish/Publisher).
#include "host/CommandOptions.h"
#include "host/Commands.h"
#include "host/HostData.h"
#include "host/HostOutput.h"
#include "host/ModuleLoader.h"
#include "host/ObjectFile.h"
#include "publish/PageEnhancement.h"
#include "publish/Publisher.h"

#include <QFileInfo>

#include <optional>

namespace {

// ReadOptions fills this. The request is later moved into the publisher, while the other two stay
// with RunPublish. jQueryFile is just the option's text; FindJQuery turns it into the request's
// jQuerySource.
struct PublishOptions
{
    CPublishRequest request;
    QString jQueryFile;
    bool verbose = false;
};

// Surrounding white space is accepted, so " 480 " gives 480. Empty text, trailing letters and
// values outside the int range give nullopt, which keeps a real 0 apart from a failure.
std::optional<int> ParseInt(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// One bad entry rejects the whole list. "1:480,2:768" gives {1, 480} and {2, 768} in that order;
// "1:0", "1" and "1:2:3" are refused. Empty entries are skipped, so "1:480,," is one breakpoint
// and empty text is an empty list, not an error. Breakpoint numbers are not checked for range or
// duplicates.
std::optional<QList<CBreakpointWidth>> ParseBreakpoints(const QString& text)
{
    QList<CBreakpointWidth> result;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList fields = part.split(u':');
        if (fields.size() != 2)
            return std::nullopt;
        const auto number = ParseInt(fields[0]);
        const auto width = ParseInt(fields[1]);
        if (!number || !width || *width <= 0)
            return std::nullopt;
        result.append({*number, *width});
    }
    return result;
}

// Returns 0 when the options are complete, else the exit status.
int ReadOptions(const CCommandParser& arguments, PublishOptions& options)
{
    // The checks run in order and the first failure is the one reported. Options tested with IsSet
    // overwrite the request's initial value only when given, so an absent one keeps its default,
    // while one given with an empty value still reaches its check.
    CPublishRequest& request = options.request;
    const QStringList files = arguments.Positional();
    if (files.size() > 1)
        return arguments.UsageError(QStringLiteral("more than one object file given"));
    // No file is allowed here, unlike in preview: value(0) is then empty, and OpenObject answers
    // an empty path with a new object, the default menu.
    request.objectFile = files.value(0);
    request.outDir = arguments.Value(QStringLiteral("out"));
    if (request.outDir.isEmpty())
        return arguments.UsageError(QStringLiteral("--out DIR is required"));
    if (arguments.IsSet(QStringLiteral("rect"))) {
        const QString value = arguments.Value(QStringLiteral("rect"));
        const auto rect = ParseRectArgument(value);
        if (!rect)
            return arguments.ValueError(
                QStringLiteral("--rect wants L,T,R,B with R >= L and B >= T, not \"%1\"")
                    .arg(value));
        request.rect = *rect;
    }
    request.siteFile = arguments.Value(QStringLiteral("site"));
    // Only the commas are split here; each EXT|FOLDER pair goes on as one string. An absent option
    // leaves an empty list.
    request.publishFolders =
        arguments.Value(QStringLiteral("publish-folders")).split(u',', Qt::SkipEmptyParts);
    if (arguments.IsSet(QStringLiteral("breakpoints"))) {
        const QString value = arguments.Value(QStringLiteral("breakpoints"));
        const auto breakpoints = ParseBreakpoints(value);
        if (!breakpoints)
            return arguments.ValueError(
                QStringLiteral("--breakpoints wants N:WIDTH,... with WIDTH > 0, not \"%1\"")
                    .arg(value));
        request.breakpoints = *breakpoints;
    }
    if (arguments.IsSet(QStringLiteral("id"))) {
        const QString value = arguments.Value(QStringLiteral("id"));
        // The id is checked here so that a bad one stops the command before anything is loaded or
        // written.
        if (!IsElementId(value))
            return arguments.ValueError(ElementIdError(value));
        request.elementId = value;
    }
    request.driveRoot = arguments.Value(QStringLiteral("drive-root"));
    options.jQueryFile = arguments.Value(QStringLiteral("jquery"));
    request.plain = arguments.IsSet(QStringLiteral("plain"));
    request.light = arguments.IsSet(QStringLiteral("light"));
    if (request.plain && request.light)
        return arguments.UsageError(
            QStringLiteral("--light runs the menu on the page enhancement, which --plain leaves "
                           "out; give one"));
    if (arguments.IsSet(QStringLiteral("menu-label"))) {
        const QString value = arguments.Value(QStringLiteral("menu-label"));
        // A label of white space alone would leave the menu without a usable name. The text is
        // stored as given, not trimmed.
        if (value.trimmed().isEmpty())
            return arguments.ValueError(
                QStringLiteral("--menu-label wants a text to name the menu"));
        request.menuLabel = value;
    }
    request.siteDir = arguments.Value(QStringLiteral("site-dir"));
    request.pageGlobs = arguments.Value(QStringLiteral("pages")).split(u',', Qt::SkipEmptyParts);
    if (!request.siteDir.isEmpty() && !request.siteFile.isEmpty())
        return arguments.UsageError(
            QStringLiteral("--site and --site-dir both describe the site; give one"));
    // Page globs select among the pages of a site folder, so without one they would silently do
    // nothing.
    if (arguments.IsSet(QStringLiteral("pages")) && request.siteDir.isEmpty())
        return arguments.UsageError(QStringLiteral("--pages needs --site-dir"));
    options.verbose = arguments.IsSet(QStringLiteral("verbose"));
    return 0;
}

// The jQuery file: the option, then ORVALLE_JQUERY, then the host's own copy
// among its data files.
QString FindJQuery(const PublishOptions& options, QString* error)
{
    // The first name that is not empty decides, and only that one is tested. If --jquery names a
    // missing file, the environment variable and the host's own copy are not tried, so a mistyped
    // option is reported instead of another file being published.
    QString candidate = options.jQueryFile;
    if (candidate.isEmpty())
        candidate = qEnvironmentVariable("ORVALLE_JQUERY");
    if (candidate.isEmpty())
        candidate = HostDataPath(CPageBuilder::JQueryName());
    // A folder of that name does not count. On failure the function returns an empty string and
    // writes to error without a null test, so callers must pass a valid pointer.
    if (QFileInfo(candidate).isFile())
        return candidate;
    *error = QStringLiteral("cannot find the jQuery 1.12.4 file %1; name it with --jquery FILE "
                            "or ORVALLE_JQUERY (a build gets it from scripts/bootstrap)")
                 .arg(candidate);
    return QString();
}

int RunPublish(CModuleLoader& module, const CCommandParser& arguments)
{
    PublishOptions options;
    // A status other than 0 means ReadOptions has already reported the problem, so it is passed on
    // as the exit status without another message.
    if (const int status = ReadOptions(arguments, options))
        return status;
    CPublishRequest& request = options.request;

    QString error;
    // A light page needs no jQuery file, so a host without one still publishes it.
    if (!request.light)
        request.jQuerySource = FindJQuery(options, &error);
    // An empty source is the sign that FindJQuery failed. With --light the search is skipped and
    // the source stays empty on purpose, hence the second condition.
    if (request.jQuerySource.isEmpty() && !request.light) {
        PrintError(error);
        return 1;
    }
    // The enhancement is read before the object is opened, so a missing data file ends the command
    // before any page is written. --plain never needs those files.
    if (!request.plain && !ReadPageEnhancement(HostDataPath, request.enhancement, &error)) {
        PrintError(error);
        return 1;
    }
    auto object = OpenObject(module, request.objectFile, &error);
    if (!object) {
        PrintError(error);
        return 1;
    }
    request.progress = PrintProgress;
    // -1 lifts the limit, as --verbose promises. The option's help text spells the usual limit out
    // as a number, so it has to change along with shownPerSort.
    request.linesPerSort = options.verbose ? -1 : CPublishReport::shownPerSort;
    // The request is moved from here on and must not be read again; options.verbose is a separate
    // field and stays valid. The object is declared before the publisher and so outlives it.
    CPublisher publisher(*object, std::move(request));
    const int status = publisher.Run();
    // The report is printed whatever the status, so a failed run still shows what it recorded. It
    // has to follow Run.
    PrintReport(publisher.Report(), options.verbose);
    return status;
}

} // namespace

const CHostCommand& PublishCommand()
{
    // Built on the first call and kept for the life of the program, so the reference stays valid.
    // The defaults named in the option texts are only text: ReadOptions leaves an absent option to
    // the request's own initial value, and the two must be kept in step.
    static const CHostCommand command{
        {QStringLiteral("publish"),
         QStringLiteral("publish [FILE.orv] --out DIR [OPTIONS]"),
         QStringLiteral("write DIR/index.html with the menu (the default menu when no file is "
                        "given), the jQuery file, the page enhancement and the linked files; "
                        "with --site-dir, the folder's pages with the menu in each"),
         {
             {QStringLiteral("out"), QStringLiteral("DIR"),
              QStringLiteral("the folder to publish into (required)")},
             {QStringLiteral("rect"), QStringLiteral("L,T,R,B"),
              QStringLiteral("the menu's bounds on the page (default 192,192,256,256)")},
             {QStringLiteral("site"), QStringLiteral("FILE"),
              QStringLiteral("the site description the menu's links refer to")},
             {QStringLiteral("publish-folders"), QStringLiteral("EXT|FOLDER,..."),
              QStringLiteral("the subfolder each kind of linked file is copied to")},
             {QStringLiteral("breakpoints"), QStringLiteral("N:WIDTH,..."),
              QStringLiteral("breakpoint N's rules for viewports up to WIDTH pixels")},
             {QStringLiteral("id"), QStringLiteral("ID"),
              QStringLiteral("the menu element's id (default menu1)")},
             {QStringLiteral("drive-root"), QStringLiteral("DIR"),
              QStringLiteral("the folder that stands for a drive in linked file paths")},
             {QStringLiteral("jquery"), QStringLiteral("FILE"),
              QStringLiteral("the jQuery 1.12.4 file to copy (default: ORVALLE_JQUERY, then "
                             "the one among the host's data files, ../share/orvalle/)")},
             {QStringLiteral("site-dir"), QStringLiteral("DIR"),
              QStringLiteral("a folder of pages: its whole tree goes into --out (which may be "
                             "DIR), the menu into every page")},
             {QStringLiteral("pages"), QStringLiteral("GLOB,..."),
              QStringLiteral("with --site-dir, only the pages these match get the menu (a glob "
                             "without / matches file names, one with / the path)")},
             // The page enhancement's options.
             {QStringLiteral("plain"), QString(),
              QStringLiteral("leave the host's page enhancement out: only what the module's "
                             "operations return")},
             {QStringLiteral("light"), QString(),
              QStringLiteral("no jQuery file: the menu's script runs on the page enhancement's "
                             "own few calls")},
             {QStringLiteral("menu-label"), QStringLiteral("TEXT"),
              QStringLiteral("the menu's name for assistive technology (default Menu)")},
             {QStringLiteral("verbose"), QString(),
              QStringLiteral("print every line of the report, not the first 20 of each sort")},
         }},
        false,
        RunPublish,
    };
    return command;
}
