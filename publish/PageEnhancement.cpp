/*
 * Supplies the files of the page enhancement and the tags and script text that tie a page to them.
 * Addresses in the tags are built by FileAddress from the same file names that
 * PageEnhancementFiles lists, so the tags and the files read stay in step. The ready script's
 * opening and closing belong together: the opening leaves two functions, an array and the push
 * call open, and the closing ends them in reverse order.
 */
#include "publish/PageEnhancement.h"

#include "platform/SafeFiles.h"
#include "publish/SubMenus.h"

namespace {

constexpr auto scriptFile = u"orvalle-menu.js";
constexpr auto stylesheetFile = u"orvalle-menu.css";

// An empty path gives the bare name and ".." gives "../orvalle-menu.js". The result is escaped for
// a quoted HTML attribute, so callers must not escape it again.
QString FileAddress(QString dataPath, const QString& fileName)
{
    if (!dataPath.isEmpty() && !dataPath.endsWith(u'/'))
        dataPath += u'/';
    return (dataPath + fileName).toHtmlEscaped();
}

} // namespace

QStringList PageEnhancementFiles()
{
    return QStringList{QString::fromUtf16(scriptFile), QString::fromUtf16(stylesheetFile)} +
           CSubMenus::Files();
}

// Stops at the first file that fails; those read before it remain in `files`, so the list is
// complete only on true. `error` must not be null, and is written only on failure.
bool ReadPageEnhancement(const CDataPath& dataPath, QList<CPageFile>& files, QString* error)
{
    for (const QString& name : PageEnhancementFiles()) {
        QByteArray bytes;
        QString reason;
        if (!ReadFileBounded(dataPath(name), textFileLimit, bytes, &reason)) {
            *error = QStringLiteral("cannot read the page enhancement: %1 (build or install the "
                                    "host again, or publish with --plain)")
                         .arg(reason);
            return false;
        }
        files.append({name, bytes});
    }
    return true;
}

QString DefaultMenuLabel()
{
    return QStringLiteral("Menu");
}

QString PageEnhancementHeadTags(const QString& dataPath)
{
    return QStringLiteral("<link rel=\"stylesheet\" href=\"%1\">\r\n")
        .arg(FileAddress(dataPath, QString::fromUtf16(stylesheetFile)));
}

// Builds the address just as the data-jquery attribute does, so that both name the same file when
// given the same arguments.
QString PageEnhancementPreloadTag(const QString& dataPath, const QString& jQueryFile)
{
    return QStringLiteral("<link rel=\"preload\" href=\"%1\" as=\"script\">\r\n")
        .arg(FileAddress(dataPath, jQueryFile));
}

QString PageEnhancementBodyTags(const QString& dataPath, const QString& menuId,
                                const QString& menuLabel, const QString& jQueryFile)
{
    QString tag = QStringLiteral("<script src=\"%1\" charset=\"utf-8\" data-orvalle-menu=\"%2\" "
                                 "data-menu-label=\"%3\"")
                      .arg(FileAddress(dataPath, QString::fromUtf16(scriptFile)),
                           menuId.toHtmlEscaped(), menuLabel.toHtmlEscaped());
    // Filled in as a text of its own, so a "%1" in the menu's label is not replaced by the
    // address.
    if (!jQueryFile.isEmpty())
        tag += QStringLiteral(" data-jquery=\"%1\"").arg(FileAddress(dataPath, jQueryFile));
    return tag + QStringLiteral("></script>\r\n");
}

// An existing queue is kept and added to, so several menus on a page each leave their entry. The
// function's `$` parameter hides the page's own `$` from the module's script.
QString EnhancedReadyScriptOpening(const QString& menuId)
{
    return QStringLiteral("<script>\r\n(window.orvalleReady = window.orvalleReady || [])"
                          ".push(['%1', function ($) {\r\n$(document).ready(function()\r\n{\r\n")
        .arg(menuId);
}

QString EnhancedReadyScriptClosing()
{
    return QStringLiteral("});\r\n}]);\r\n</script>\r\n");
}
