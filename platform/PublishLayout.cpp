/*
 * Finds the publishing folder for a file's type and rewrites file links to point there.
 * PublishedFileAddress cuts out the link's folder part and asks PublishSubFolderFor for the
 * replacement, which matches the extension from ExtensionOf against the list.
 */
#include "platform/PublishLayout.h"

#include "platform/StoredPath.h"

#include <algorithm>

namespace {

// The file name's extension with its dot, as the run-time library splits a
// path: after the last separator, with a drive prefix never part of the name.
QString ExtensionOf(const QString& path)
{
    qsizetype nameStart = 0;
    if (path.size() >= 2 && path.at(1) == u':')
        nameStart = 2;
    const qsizetype lastSeparator = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    if (lastSeparator >= nameStart)
        nameStart = lastSeparator + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    // Covers a missing dot (-1) and a dot in a folder name: C:\a.b\file has no extension.
    if (dot < nameStart)
        return QString();
    return path.mid(dot);
}

} // namespace

QString PublishSubFolderFor(const QString& path, const QStringList& publishFolders)
{
    const QString extension = ExtensionOf(path);
    if (extension.isEmpty())
        return QString();
    const QString key = extension.toLower().remove(u'.');

    // Later entries override earlier ones, so the host's last word wins.
    QString result;
    for (const QString& entry : publishFolders) {
        const QString lower = entry.toLower();
        const qsizetype bar = lower.indexOf(u'|');
        if (lower.left(bar < 0 ? lower.size() : bar) != key)
            continue;
        // An entry without a bar cancels the folder an earlier entry gave.
        if (bar < 0) {
            result.clear();
            continue;
        }
        // Text after a second bar is ignored: "jpg|pics|x" gives "pics".
        const qsizetype secondBar = lower.indexOf(u'|', bar + 1);
        result = lower.mid(bar + 1, secondBar < 0 ? -1 : secondBar - bar - 1);
    }
    return result;
}

QString PublishedFileAddress(const QString& link, const QStringList& publishFolders)
{
    const qsizetype schemeAt = link.indexOf(fileLinkScheme);
    if (schemeAt < 0)
        return link;
    const qsizetype lastBackslash = link.lastIndexOf(u'\\');
    if (lastBackslash < schemeAt)
        return link;

    const QString folderPart = link.mid(schemeAt, lastBackslash - schemeAt + 1);
    QString replacement = QStringLiteral("./");
    const QString subFolder = PublishSubFolderFor(link, publishFolders);
    if (!subFolder.isEmpty())
        replacement += subFolder + u'/';
    QString result = link;
    result.replace(folderPart, replacement);
    return result;
}
