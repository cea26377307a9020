// tessaly-host publish: one page holding one menu, with the jQuery file the
// script needs, the host's page enhancement and the files its items link to.
#include "host/CommandOptions.h"
#include "host/Commands.h"
#include "host/HostData.h"
#include "host/HostOutput.h"
#include "host/ModuleLoader.h"
#include "host/ObjectFile.h"
#include "platform/SafeFiles.h"
#include "platform/StoredPath.h"
#include "publish/LocalFileLinks.h"
#include "publish/MenuContrast.h"
#include "publish/MenuGeometry.h"
#include "publish/PageEnhancement.h"
#include "publish/PublishedLinks.h"
#include "publish/SitePublisher.h"
#include "publish/SubMenus.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {

const QString jQueryName = QStringLiteral("jquery-1.12.4.min.js");
const QString pageName = QStringLiteral("index.html");
// Where the page of a menu without a file of its own sits: the objects of a
// design surface are 64 × 64 when dropped, and far enough from the corner
// that a menu placed freely (alignment none) keeps its rings on the page.
const RECT defaultRect{192, 192, 256, 256};

// Far above any real page (5,000 items make a few MiB), and a bound on what
// a hostile file can make the host build and write.
constexpr qint64 maxPageBytes = 64 * mebibyte;

struct Breakpoint
{
    int number = 0;
    int width = 0;
};

struct PublishOptions
{
    QString objectFile;
    QString outDir;
    RECT rect = defaultRect;
    QString siteFile;
    QStringList publishFolders;
    QList<Breakpoint> breakpoints;
    QString elementId = QStringLiteral("menu1");
    QString driveRoot;
    QString jQueryFile;
    // Only what the module's operations return, as a Tessaly host writes it.
    bool plain = false;
    // The menu's ready script on the enhancement's own calls: no jQuery file.
    bool light = false;
    QString menuLabel = DefaultMenuLabel();
    QString siteDir;
    QStringList pageGlobs;
};

std::optional<int> ParseInt(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<QList<Breakpoint>> ParseBreakpoints(const QString& text)
{
    QList<Breakpoint> result;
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
    const QStringList files = arguments.Positional();
    if (files.size() > 1)
        return arguments.UsageError(QStringLiteral("more than one object file given"));
    options.objectFile = files.value(0);
    options.outDir = arguments.Value(QStringLiteral("out"));
    if (options.outDir.isEmpty())
        return arguments.UsageError(QStringLiteral("--out DIR is required"));
    if (arguments.IsSet(QStringLiteral("rect"))) {
        const QString value = arguments.Value(QStringLiteral("rect"));
        const auto rect = ParseRectArgument(value);
        if (!rect)
            return arguments.ValueError(
                QStringLiteral("--rect wants L,T,R,B with R >= L and B >= T, not \"%1\"")
                    .arg(value));
        options.rect = *rect;
    }
    options.siteFile = arguments.Value(QStringLiteral("site"));
    options.publishFolders =
        arguments.Value(QStringLiteral("publish-folders")).split(u',', Qt::SkipEmptyParts);
    if (arguments.IsSet(QStringLiteral("breakpoints"))) {
        const QString value = arguments.Value(QStringLiteral("breakpoints"));
        const auto breakpoints = ParseBreakpoints(value);
        if (!breakpoints)
            return arguments.ValueError(
                QStringLiteral("--breakpoints wants N:WIDTH,... with WIDTH > 0, not \"%1\"")
                    .arg(value));
        options.breakpoints = *breakpoints;
    }
    if (arguments.IsSet(QStringLiteral("id"))) {
        const QString value = arguments.Value(QStringLiteral("id"));
        if (!IsElementId(value))
            return arguments.ValueError(ElementIdError(value));
        options.elementId = value;
    }
    options.driveRoot = arguments.Value(QStringLiteral("drive-root"));
    options.jQueryFile = arguments.Value(QStringLiteral("jquery"));
    options.plain = arguments.IsSet(QStringLiteral("plain"));
    options.light = arguments.IsSet(QStringLiteral("light"));
    if (options.plain && options.light)
        return arguments.UsageError(
            QStringLiteral("--light runs the menu on the page enhancement, which --plain leaves "
                           "out; give one"));
    if (arguments.IsSet(QStringLiteral("menu-label"))) {
        const QString value = arguments.Value(QStringLiteral("menu-label"));
        if (value.trimmed().isEmpty())
            return arguments.ValueError(
                QStringLiteral("--menu-label wants a text to name the menu"));
        options.menuLabel = value;
    }
    options.siteDir = arguments.Value(QStringLiteral("site-dir"));
    options.pageGlobs = arguments.Value(QStringLiteral("pages")).split(u',', Qt::SkipEmptyParts);
    if (!options.siteDir.isEmpty() && !options.siteFile.isEmpty())
        return arguments.UsageError(
            QStringLiteral("--site and --site-dir both describe the site; give one"));
    if (arguments.IsSet(QStringLiteral("pages")) && options.siteDir.isEmpty())
        return arguments.UsageError(QStringLiteral("--pages needs --site-dir"));
    return 0;
}

// The jQuery file: the option, then ORVALLE_JQUERY, then the host's own copy
// among its data files.
QString FindJQuery(const PublishOptions& options, QString* error)
{
    QString candidate = options.jQueryFile;
    if (candidate.isEmpty())
        candidate = qEnvironmentVariable("ORVALLE_JQUERY");
    if (candidate.isEmpty())
        candidate = HostDataPath(jQueryName);
    if (QFileInfo(candidate).isFile())
        return candidate;
    *error = QStringLiteral("cannot find the jQuery 1.12.4 file %1; name it with --jquery FILE "
                            "or ORVALLE_JQUERY (a build gets it from scripts/bootstrap)")
                 .arg(candidate);
    return QString();
}

bool CopyJQuery(const QString& source, const QString& target, QString* error)
{
    QByteArray bytes;
    if (!ReadFileBounded(source, textFileLimit, bytes, error))
        return false;
    // The page names the file by its version; another version under that
    // name would break the menu in ways hard to trace.
    if (!bytes.left(200).contains("v1.12.4")) {
        *error = QStringLiteral("%1 is not jQuery 1.12.4").arg(source);
        return false;
    }
    return WriteFileWhole(target, bytes, error);
}

QString HtmlAttribute(QString text)
{
    return text.toHtmlEscaped();
}

QString WithPlaceholders(QString text, const PublishOptions& options)
{
    text.replace(QStringLiteral("$ID$"), options.elementId);
    // Only a freely placed menu writes these; replacing them always is the same.
    text.replace(QStringLiteral("$LEFT$"), QString::number(options.rect.left));
    text.replace(QStringLiteral("$TOP$"), QString::number(options.rect.top));
    return text;
}

// Breakpoint rules go after the base stylesheet, widest first, each limited to
// viewports up to its width, so the narrowest matching breakpoint wins.
QString BreakpointCss(CTessalyExtension& object, QList<Breakpoint> breakpoints)
{
    std::stable_sort(breakpoints.begin(), breakpoints.end(),
                     [](const Breakpoint& a, const Breakpoint& b) { return a.width > b.width; });
    QString css;
    for (const Breakpoint& breakpoint : breakpoints) {
        const QString rules = object.GetBreakPointCSS(0, 0, breakpoint.number, 0);
        if (rules.isEmpty())
            continue;
        css += QStringLiteral("@media (max-width: %1px)\r\n{\r\n").arg(breakpoint.width);
        css += rules;
        css += QStringLiteral("}\r\n");
    }
    return css;
}

// The levels of the items' sub-items; none with --plain, which writes only
// what the module returns, and none (with a warning) when the object's record
// cannot be read: the menu is then published with its top level alone.
CSubMenus ReadSubMenus(CTessalyExtension& object, const PublishOptions& options)
{
    CSubMenus subMenus;
    QString error;
    if (!options.plain && !subMenus.Read(object, &error))
        PrintError(PrintableText(QStringLiteral("warning: sub-menus left out: %1").arg(error)));
    return subMenus;
}

// The page, or nothing when it would exceed maxPageBytes: the limit is
// checked as each part arrives, so a hostile menu stops the page early.
std::optional<QByteArray> BuildPage(CTessalyExtension& object, const PublishOptions& options,
                                    const QStringList& resources, const CSubMenus& subMenus)
{
    QString page;
    // A UTF-16 unit takes at least one UTF-8 byte.
    const auto add = [&page](const QString& part) {
        if (page.size() + part.size() > maxPageBytes)
            return false;
        page += part;
        return true;
    };
    QString head = QStringLiteral(
        "<!DOCTYPE html>\r\n<html lang=\"en\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n"
        "<title>Menu</title>\r\n");
    // With the enhancement, it loads jQuery for the ready script (or stands in
    // for it) and the page's globals stay untouched.
    if (options.plain) {
        for (const QString& resource : resources)
            head += QStringLiteral("<script src=\"%1\"></script>\r\n").arg(HtmlAttribute(resource));
    }
    head += u"<style>\r\n";
    QString readyOpening = QStringLiteral("<script>\r\n$(document).ready(function()\r\n{\r\n");
    QString readyClosing = QStringLiteral("});\r\n</script>\r\n");
    const QString jQuery =
        options.plain || options.light || !resources.contains(jQueryName) ? QString() : jQueryName;
    if (!options.plain) {
        readyOpening =
            PageEnhancementBodyTags(QString(), options.elementId, options.menuLabel, jQuery) +
            EnhancedReadyScriptOpening(options.elementId);
        readyClosing = EnhancedReadyScriptClosing();
    }
    const bool complete =
        add(head) && add(WithPlaceholders(object.GetCSS(), options)) &&
        add(WithPlaceholders(BreakpointCss(object, options.breakpoints), options)) &&
        add(QStringLiteral("</style>\r\n")) &&
        add(WithPlaceholders(object.GetHeaderHtml(), options)) &&
        (options.plain || add(PageEnhancementHeadTags(QString()))) &&
        (jQuery.isEmpty() || add(PageEnhancementPreloadTag(QString(), jQuery))) &&
        add(QStringLiteral("</head>\r\n<body>\r\n")) &&
        add(WithPlaceholders(object.GetHtml(u""), options)) &&
        add(WithPlaceholders(subMenus.Html(object, QString(), options.publishFolders), options)) &&
        add(readyOpening) && add(WithPlaceholders(object.GetDocumentReadyScript(), options)) &&
        add(readyClosing) &&
        // The page's own landmark and heading, so that it passes as a page
        // too; the menu is its navigation.
        (options.plain ||
         add(QStringLiteral("<main>\r\n<h1 class=\"orvalle-visually-hidden\">Menu</h1>\r\n"
                            "</main>\r\n"))) &&
        add(QStringLiteral("</body>\r\n</html>\r\n"));
    if (!complete)
        return std::nullopt;
    QByteArray bytes = page.toUtf8();
    if (bytes.size() > maxPageBytes)
        return std::nullopt;
    return bytes;
}

// Every file the host writes into the publish folder itself: the page and
// the scripts beside it. No linked file may replace one of them, so a file
// the host comes to write belongs in this list.
QStringList HostFileNames(const PublishOptions& options)
{
    QStringList names{pageName};
    if (!options.light)
        names += jQueryName;
    if (!options.plain)
        names += PageEnhancementFiles();
    return names;
}

// Where the open menu would leave a phone's screen or a caption its ring.
void PrintGeometryWarnings(CTessalyExtension& object, const PublishOptions& options)
{
    for (const QString& line : MenuGeometryWarnings(WithPlaceholders(object.GetCSS(), options),
                                                    WithPlaceholders(object.GetHtml(u""), options),
                                                    options.elementId, !options.plain))
        PrintError(PrintableText(line));
}

// publish --site-dir: the folder's pages get the menu; the texts every page
// shares are asked for once.
int PublishSite(CTessalyExtension& object, const PublishOptions& options,
                const QString& jQuerySource, const QList<CPageFile>& enhancement,
                const QHash<int, QString>& linkTexts)
{
    CSitePublishRequest request;
    request.siteDir = options.siteDir;
    request.outDir = options.outDir;
    request.objectFile = options.objectFile;
    request.elementId = options.elementId;
    request.pageGlobs = options.pageGlobs;
    request.publishFolders = options.publishFolders;
    request.jQuerySource = jQuerySource;
    object.IncludeResource(request.resources);
    request.stylesheet = WithPlaceholders(object.GetCSS(), options) +
                         WithPlaceholders(BreakpointCss(object, options.breakpoints), options);
    request.headerHtml = WithPlaceholders(object.GetHeaderHtml(), options);
    request.startOfPage = WithPlaceholders(object.GetStartofPageHTML(), options);
    request.beginOfBody = WithPlaceholders(object.GetBeginOfBodyHTML(), options);
    request.endOfBody = WithPlaceholders(object.GetEndOfBodyHTML(), options);
    request.readyScript = WithPlaceholders(object.GetDocumentReadyScript(), options);
    request.subMenus = ReadSubMenus(object, options);
    request.enhancement = request.subMenus.FilesUsed(enhancement);
    request.menuLabel = options.menuLabel;
    request.linkTexts = linkTexts;
    request.light = options.light;
    request.withPlaceholders = [&options](const QString& text) {
        return WithPlaceholders(text, options);
    };
    request.progress = PrintProgress;
    CSitePublisher publisher(object, std::move(request));
    const int status = publisher.Run();
    for (const CPublishLine& line : publisher.Report().Lines())
        PrintError(line.text);
    PrintGeometryWarnings(object, options);
    if (!publisher.Summary().isEmpty())
        PrintOutput((PrintableText(publisher.Summary()) + u'\n').toUtf8());

    QStringList fonts;
    object.IncludeFonts(fonts);
    fonts.removeAll(QString());
    if (!fonts.isEmpty())
        PrintOutput((PrintableText(QStringLiteral("fonts used from the visitor's system: %1")
                                       .arg(fonts.join(u", "))) +
                     u'\n')
                        .toUtf8());
    return status;
}

int RunPublish(CModuleLoader& module, const CCommandParser& arguments)
{
    PublishOptions options;
    if (const int status = ReadOptions(arguments, options))
        return status;

    QString error;
    const QString jQuerySource = options.light ? QString() : FindJQuery(options, &error);
    if (jQuerySource.isEmpty() && !options.light) {
        PrintError(error);
        return 1;
    }
    QList<CPageFile> enhancement;
    if (!options.plain && !ReadPageEnhancement(HostDataPath, enhancement, &error)) {
        PrintError(error);
        return 1;
    }

    if (!options.siteDir.isEmpty()) {
        auto object = OpenObject(module, options.objectFile, &error);
        if (!object) {
            PrintError(error);
            return 1;
        }
        if (!options.driveRoot.isEmpty())
            QCoreApplication::instance()->setProperty(
                driveRootProperty, QFileInfo(options.driveRoot).absoluteFilePath());
        object->Move(&options.rect);
        QStringList folders = options.publishFolders;
        object->SetPublishFolders(folders);
        const CLocalFileLinks localLinks(*object, QFileInfo(options.siteDir).absoluteFilePath());
        for (const QString& line : localLinks.Refused())
            PrintError(line);
        const int status =
            PublishSite(*object, options, jQuerySource, enhancement, localLinks.OwnTexts());
        return localLinks.Refused().isEmpty() ? status : 1;
    }

    // Before anything is made: a menu that does not load leaves no folder.
    auto object = OpenObject(module, options.objectFile, &error);
    if (!object) {
        PrintError(error);
        return 1;
    }

    const QFileInfo outInfo(options.outDir);
    if (outInfo.exists() && !outInfo.isDir()) {
        PrintError(
            QStringLiteral("cannot publish into %1: it is not a directory").arg(options.outDir));
        return 1;
    }
    if (!MakeFolderPath(options.outDir, &error)) {
        PrintError(error);
        return 1;
    }

    QString siteText;
    if (!options.siteFile.isEmpty()) {
        QByteArray site;
        if (!ReadFileBounded(options.siteFile, textFileLimit, site, &error)) {
            PrintError(QStringLiteral("cannot read the site file: %1").arg(error));
            return 1;
        }
        siteText = QString::fromUtf8(site);
    }

    // The first write into the folder: a folder that cannot be written fails
    // here, before anything else lands in it.
    QStringList resources;
    object->IncludeResource(resources);
    QStringList fonts;
    object->IncludeFonts(fonts);
    for (const QString& resource : resources) {
        if (resource == jQueryName) {
            if (options.light)
                continue;
            if (!CopyJQuery(jQuerySource, QDir(options.outDir).filePath(jQueryName), &error)) {
                PrintError(error);
                return 1;
            }
        } else {
            PrintError(
                QStringLiteral("the page names %1, which this host cannot provide").arg(resource));
        }
    }
    const CSubMenus subMenus = ReadSubMenus(*object, options);
    for (const CPageFile& file : subMenus.FilesUsed(enhancement)) {
        if (!WriteFileWhole(QDir(options.outDir).filePath(file.name), file.bytes, &error)) {
            PrintError(error);
            return 1;
        }
    }

    if (!options.driveRoot.isEmpty())
        QCoreApplication::instance()->setProperty(driveRootProperty,
                                                  QFileInfo(options.driveRoot).absoluteFilePath());

    object->Move(&options.rect);
    if (!options.siteFile.isEmpty())
        object->SetSiteStructure(reinterpret_cast<const char16_t*>(siteText.utf16()));
    QStringList folders = options.publishFolders;
    object->SetPublishFolders(folders);

    // A link into this disk never reaches the page: it is the copy's
    // address, and a link whose file could not be copied fails the run.
    const CLocalFileLinks localLinks(*object, QString());
    for (const QString& line : localLinks.Refused())
        PrintError(line);
    QStringList hostFiles;
    for (const QString& name : HostFileNames(options))
        hostFiles << QDir(options.outDir).filePath(name);
    if (!options.objectFile.isEmpty())
        hostFiles << options.objectFile;
    const CLinkedFilesReport linked = PublishLinkedFiles(
        *object, options.outDir, options.publishFolders, hostFiles, localLinks.OwnTexts());
    for (const QString& line : linked.lines)
        PrintError(line);
    const bool linksFailed = linked.notCopied > 0 || !localLinks.Refused().isEmpty();

    const QString pagePath = QDir(options.outDir).filePath(pageName);
    const std::optional<QByteArray> page = BuildPage(*object, options, resources, subMenus);
    if (!page) {
        PrintError(QStringLiteral("%1: not written: the page would be larger than %2, the most "
                                  "this host writes")
                       .arg(pagePath, SizeText(maxPageBytes)));
        return 1;
    }
    if (!WriteFileWhole(pagePath, *page, &error)) {
        PrintError(error);
        return 1;
    }
    for (const CCaptionContrast& caption :
         LowContrastCaptions(object->GetCSS(), object->GetHtml(u"")))
        PrintError(PrintableText(CaptionContrastWarning(caption)));
    for (const CCaptionContrast& caption :
         LowContrastHoverCaptions(object->GetCSS(), object->GetHtml(u"")))
        PrintError(PrintableText(HoverContrastWarning(caption)));
    PrintGeometryWarnings(*object, options);
    for (const CCaptionContrast& caption : subMenus.LowContrastCaptions())
        PrintError(PrintableText(CaptionContrastWarning(caption)));

    // A family name is no file to copy: the page leaves those to the system.
    // Each line printable: the folder and the names come from the user and the file.
    QString summary = PrintableText(QStringLiteral("published %1 (open it in a browser)")
                                        .arg(QFileInfo(pagePath).absoluteFilePath())) +
                      u'\n';
    fonts.removeAll(QString());
    if (!fonts.isEmpty())
        summary +=
            PrintableText(
                QStringLiteral("fonts used from the visitor's system: %1").arg(fonts.join(u", "))) +
            u'\n';
    PrintOutput(summary.toUtf8());
    return linksFailed ? 1 : 0;
}

} // namespace

const CHostCommand& PublishCommand()
{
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
         }},
        false,
        RunPublish,
    };
    return command;
}
