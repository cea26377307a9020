// tessaly-host publish: one page holding one menu, with the jQuery file the
// script needs, the host's page enhancement and the files its items link to.
#include "host/CommandOptions.h"
#include "host/Commands.h"
#include "host/HostCommandLine.h"
#include "host/MenuContrast.h"
#include "host/ModuleLoader.h"
#include "host/ObjectFile.h"
#include "host/PageEnhancement.h"
#include "platform/PublishLayout.h"
#include "platform/StoredPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <optional>

namespace {

constexpr auto usage =
    u"usage: tessaly-host publish [FILE.orv] --out DIR [--rect L,T,R,B] [--site FILE] "
    u"[--publish-folders EXT|FOLDER,...] [--breakpoints N:WIDTH,...] [--id ID] "
    u"[--drive-root DIR] [--jquery FILE] [--plain] [--menu-label TEXT]";

// Options that take no value.
const QStringList publishFlags{QStringLiteral("--plain")};

const QString jQueryName = QStringLiteral("jquery-1.12.4.min.js");
// Where the page of a menu without a file of its own sits: the objects of a
// design surface are 64 × 64 when dropped, and far enough from the corner
// that a menu placed freely (alignment none) keeps its rings on the page.
const RECT defaultRect{192, 192, 256, 256};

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
    QString menuLabel = DefaultMenuLabel();
};

int UsageError(const QString& message)
{
    PrintError(message);
    PrintError(QString::fromUtf16(usage));
    return 2;
}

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
int ParseOptions(const QStringList& args, PublishOptions& options)
{
    CCommandArguments parsed;
    QString error;
    if (!SplitCommandArguments(args, parsed, &error, publishFlags))
        return UsageError(error);
    if (parsed.words.size() > 1)
        return UsageError(QStringLiteral("more than one object file given"));
    options.objectFile = parsed.words.value(0);
    for (const auto& [name, value] : parsed.options) {
        if (name == u"--out") {
            options.outDir = value;
        } else if (name == u"--rect") {
            const auto rect = ParseRectArgument(value);
            if (!rect)
                return UsageError(
                    QStringLiteral("--rect wants L,T,R,B with R >= L and B >= T, not \"%1\"")
                        .arg(value));
            options.rect = *rect;
        } else if (name == u"--site") {
            options.siteFile = value;
        } else if (name == u"--publish-folders") {
            options.publishFolders = value.split(u',', Qt::SkipEmptyParts);
        } else if (name == u"--breakpoints") {
            const auto breakpoints = ParseBreakpoints(value);
            if (!breakpoints)
                return UsageError(
                    QStringLiteral("--breakpoints wants N:WIDTH,... with WIDTH > 0, not \"%1\"")
                        .arg(value));
            options.breakpoints = *breakpoints;
        } else if (name == u"--id") {
            // The id stands in CSS selectors and jQuery selectors unquoted.
            static const QRegularExpression idPattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_-]*$"));
            if (!idPattern.match(value).hasMatch())
                return UsageError(
                    QStringLiteral("--id wants a letter followed by letters, digits, - or _, "
                                   "not \"%1\"")
                        .arg(value));
            options.elementId = value;
        } else if (name == u"--drive-root") {
            options.driveRoot = value;
        } else if (name == u"--jquery") {
            options.jQueryFile = value;
        } else if (name == u"--plain") { // the page enhancement's options
            options.plain = true;
        } else if (name == u"--menu-label") {
            if (value.trimmed().isEmpty())
                return UsageError(QStringLiteral("--menu-label wants a text to name the menu"));
            options.menuLabel = value;
        } else {
            return UsageError(QStringLiteral("unknown option %1").arg(name));
        }
    }
    if (options.outDir.isEmpty())
        return UsageError(QStringLiteral("--out DIR is required"));
    return 0;
}

// The jQuery file: the option, then ORVALLE_JQUERY, then the browser test
// packages of a source tree, beside the build or named at build time.
QString FindJQuery(const PublishOptions& options, QString* error)
{
    const QString relative = QStringLiteral("tests/e2e/node_modules/jquery/dist/jquery.min.js");
    QStringList candidates;
    if (!options.jQueryFile.isEmpty()) {
        candidates << options.jQueryFile;
    } else if (const QString fromEnvironment = qEnvironmentVariable("ORVALLE_JQUERY");
               !fromEnvironment.isEmpty()) {
        candidates << fromEnvironment;
    } else {
#ifdef ORVALLE_SOURCE_DIR
        candidates << QDir(QStringLiteral(ORVALLE_SOURCE_DIR)).filePath(relative);
#endif
        for (QDir dir(QCoreApplication::applicationDirPath());;) {
            candidates << dir.filePath(relative);
            if (!dir.cdUp())
                break;
        }
    }
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return candidate;
    }
    *error = QStringLiteral("cannot find the jQuery 1.12.4 file (looked for %1); run "
                            "scripts/bootstrap, or name it with --jquery FILE or ORVALLE_JQUERY")
                 .arg(candidates.value(0));
    return QString();
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool CopyJQuery(const QString& source, const QString& target, QString* error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(source, in.errorString());
        return false;
    }
    const QByteArray bytes = in.readAll();
    // The page names the file by its version; another version under that
    // name would break the menu in ways hard to trace.
    if (!bytes.left(200).contains("v1.12.4")) {
        *error = QStringLiteral("%1 is not jQuery 1.12.4").arg(source);
        return false;
    }
    return WriteFileAtomically(target, bytes, error);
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

QString BuildPage(CTessalyExtension& object, const PublishOptions& options,
                  const QStringList& resources)
{
    QString page;
    page += u"<!DOCTYPE html>\r\n<html lang=\"en\">\r\n<head>\r\n<meta charset=\"utf-8\">\r\n"
            u"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n"
            u"<title>Menu</title>\r\n";
    for (const QString& resource : resources)
        page += QStringLiteral("<script src=\"%1\"></script>\r\n").arg(HtmlAttribute(resource));
    page += u"<style>\r\n";
    page += WithPlaceholders(object.GetCSS(), options);
    page += WithPlaceholders(BreakpointCss(object, options.breakpoints), options);
    page += u"</style>\r\n";
    page += WithPlaceholders(object.GetHeaderHtml(), options);
    page += u"</head>\r\n<body>\r\n";
    page += WithPlaceholders(object.GetHtml(u""), options);
    page += u"<script>\r\n$(document).ready(function()\r\n{\r\n";
    page += WithPlaceholders(object.GetDocumentReadyScript(), options);
    page += u"});\r\n</script>\r\n";
    if (!options.plain) {
        // The page's own landmark and heading, so that it passes as a page
        // too; the menu is its navigation.
        page += u"<main>\r\n<h1 class=\"orvalle-visually-hidden\">Menu</h1>\r\n</main>\r\n";
    }
    page += u"</body>\r\n</html>\r\n";
    if (options.plain)
        return page;
    return InsertPageEnhancement(page, QString(), options.menuLabel);
}

bool SameContents(const QString& a, const QString& b)
{
    QFile fa(a);
    QFile fb(b);
    if (fa.size() != fb.size() || !fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    while (!fa.atEnd()) {
        if (fa.read(1 << 16) != fb.read(1 << 16))
            return false;
    }
    return true;
}

// Why a file link's copy is not in the published folder, or empty when it is.
QString MissingCopyReason(const QString& link, const PublishOptions& options)
{
    const QString subFolder = PublishSubFolderFor(link, options.publishFolders);
    if (QString reason = CheckLinkedFile(link, subFolder); !reason.isEmpty())
        return reason;
    LinkedFile file;
    if (!ResolveLinkedFile(link, subFolder, file))
        return QStringLiteral("cannot be resolved");
    QDir target(options.outDir);
    if (!file.subFolder.isEmpty())
        target.setPath(target.filePath(file.subFolder));
    const QString copy = target.filePath(file.fileName);
    if (!SameContents(file.source, copy))
        return QStringLiteral("could not be copied to %1").arg(copy);
    return QString();
}

void ReportMissingCopies(CTessalyExtension& object, const PublishOptions& options)
{
    const int count = object.GetURLCount();
    for (int i = 0; i < count; ++i) {
        const QString link = object.GetURL(i);
        if (!link.contains(fileLinkScheme))
            continue;
        const QString reason = MissingCopyReason(link, options);
        if (!reason.isEmpty())
            PrintError(QStringLiteral("linked file not copied: %1: %2").arg(link, reason));
    }
}

} // namespace

int RunPublish(CModuleLoader& module, const QStringList& args)
{
    PublishOptions options;
    if (const int status = ParseOptions(args, options))
        return status;

    QString error;
    const QString jQuerySource = FindJQuery(options, &error);
    if (jQuerySource.isEmpty()) {
        PrintError(error);
        return 1;
    }
    QList<CPageFile> enhancement;
    if (!options.plain && !ReadPageEnhancement(enhancement, &error)) {
        PrintError(error);
        return 1;
    }

    const QFileInfo outInfo(options.outDir);
    if (outInfo.exists() && !outInfo.isDir()) {
        PrintError(
            QStringLiteral("cannot publish into %1: it is not a directory").arg(options.outDir));
        return 1;
    }
    if (!QDir().mkpath(options.outDir)) {
        PrintError(QStringLiteral("cannot create the directory %1").arg(options.outDir));
        return 1;
    }

    QString siteText;
    if (!options.siteFile.isEmpty()) {
        QFile site(options.siteFile);
        if (!site.open(QIODevice::ReadOnly)) {
            PrintError(QStringLiteral("cannot read the site file %1: %2")
                           .arg(options.siteFile, site.errorString()));
            return 1;
        }
        siteText = QString::fromUtf8(site.readAll());
    }

    auto object = OpenObject(module, options.objectFile, &error);
    if (!object) {
        PrintError(error);
        return 1;
    }

    // The first write into the folder: a folder that cannot be written fails
    // here, before anything else lands in it.
    QStringList resources;
    object->IncludeResource(resources);
    QStringList fonts;
    object->IncludeFonts(fonts);
    for (const QString& resource : resources) {
        if (resource == jQueryName) {
            if (!CopyJQuery(jQuerySource, QDir(options.outDir).filePath(jQueryName), &error)) {
                PrintError(error);
                return 1;
            }
        } else {
            PrintError(
                QStringLiteral("the page names %1, which this host cannot provide").arg(resource));
        }
    }
    for (const CPageFile& file : enhancement) {
        if (!WriteFileAtomically(QDir(options.outDir).filePath(file.name), file.bytes, &error)) {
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

    const QString target = QDir(options.outDir).absolutePath() + u'/';
    object->CopyFiles(reinterpret_cast<const char16_t*>(target.utf16()), u"");
    ReportMissingCopies(*object, options);

    const QString pagePath = QDir(options.outDir).filePath(QStringLiteral("index.html"));
    if (!WriteFileAtomically(pagePath, BuildPage(*object, options, resources).toUtf8(), &error)) {
        PrintError(error);
        return 1;
    }
    for (const CCaptionContrast& caption :
         LowContrastCaptions(object->GetCSS(), object->GetHtml(u"")))
        PrintError(CaptionContrastWarning(caption));

    // A family name is no file to copy: the page leaves those to the system.
    QString summary = QStringLiteral("published %1\n").arg(QFileInfo(pagePath).absoluteFilePath());
    fonts.removeAll(QString());
    if (!fonts.isEmpty())
        summary +=
            QStringLiteral("fonts used from the visitor's system: %1\n").arg(fonts.join(u", "));
    PrintOutput(summary.toUtf8());
    return 0;
}
