/*
 * Maps stored Windows-style paths to local ones and decides whether a linked file may be copied.
 * ResolveLinkedFile works on the text alone: it cuts the path out of the link, checks the file
 * name and the subfolder, and has MapStored place the path under the drive root. CheckLinkedSource
 * then asks the file system about the result, with symbolic links followed. CheckLinkedFile runs
 * the two in that order and returns the first reason against copying. The drive root is an
 * application property, so it must be set before drive paths are mapped.
 */
#include "platform/StoredPath.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <QVariant>

namespace {

// isLetter also accepts letters such as "é", so the code point is bounded to ASCII as well. "C:"
// alone already counts as a prefix.
bool HasDrivePrefix(QStringView path)
{
    return path.size() >= 2 && path.at(1) == u':' && path.at(0).isLetter() &&
           path.at(0).unicode() < 128;
}

// Read anew at each call, so a changed property takes effect at the next mapping. Empty without an
// application object too.
QString DriveRoot()
{
    const QCoreApplication* const app = QCoreApplication::instance();
    return app ? app->property(driveRootProperty).toString() : QString();
}

QString Quoted(const QString& text)
{
    return u'"' + text + u'"';
}

// The local path of a stored path, and the drive root it must stay inside
// (empty for a path without a drive).
QString MapStored(const QString& stored, QString* root, QString* reason)
{
    // An empty result is the sign of refusal, which works because no successful mapping is empty.
    auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return QString();
    };
    if (stored.isEmpty())
        return fail(QStringLiteral("the link names no file"));
    QString path = stored;
    // From here both kinds of slash are alike. The "//" test has to come before the "/" test, or a
    // network path would pass as an absolute local one.
    path.replace(u'\\', u'/');
    if (path.startsWith(u"//"))
        return fail(QStringLiteral("network path %1 cannot be mapped").arg(Quoted(stored)));
    // The local form the item dialog stores.
    if (path.startsWith(u'/'))
        return path;
    // Read against the folder the command runs in, the same menu would pull
    // in different files from different places.
    if (!HasDrivePrefix(path))
        return fail(QStringLiteral("relative path %1 is not copied (it has no fixed place)")
                        .arg(Quoted(stored)));

    // The letter serves only the messages: "C:" and "D:" map to the same root.
    const QString drive = path.left(2).toUpper();
    // In "C:a.jpg" the third character is no slash, so the path is refused. "C:" alone goes on and
    // gives the drive root.
    if (path.size() > 2 && path.at(2) != u'/')
        return fail(QStringLiteral("drive-relative path %1 cannot be mapped").arg(Quoted(stored)));
    QString driveRoot = DriveRoot();
    if (driveRoot.isEmpty())
        return fail(QStringLiteral("drive %1 has no local folder (%2 is not set)")
                        .arg(drive, QString::fromLatin1(driveRootProperty)));

    // A ".." above the top of the drive would leave the drive root.
    QStringList parts;
    // With the root "/data/c", "C:\pics\..\a.jpg" adds "pics", drops it at the "..", adds "a.jpg"
    // and gives "/data/c/a.jpg". "C:\..\a.jpg" meets the ".." with no parts left and is refused.
    const QStringList components = path.mid(2).split(u'/', Qt::SkipEmptyParts);
    for (const QString& component : components) {
        if (component == u".")
            continue;
        if (component == u"..") {
            if (parts.isEmpty())
                return fail(QStringLiteral("%1 climbs above drive %2").arg(Quoted(stored), drive));
            parts.removeLast();
            continue;
        }
        parts.append(component);
    }
    // Trailing slashes go so that the join below puts exactly one between root and path. A root of
    // "/" is kept and gets none added.
    while (driveRoot.size() > 1 && driveRoot.endsWith(u'/'))
        driveRoot.chop(1);
    if (root)
        *root = driveRoot;
    if (parts.isEmpty())
        return driveRoot;
    return (driveRoot == u"/" ? driveRoot : driveRoot + u'/') + parts.join(u'/');
}

} // namespace

QString LocalPathFromStored(const QString& stored)
{
    return MapStored(stored, nullptr, nullptr);
}

QString StoredPathFromLocal(const QString& local)
{
    QString stored = local;
    stored.replace(u'/', u'\\');
    return stored;
}

QString LocalPublishFolder(const QString& folder)
{
    if (folder.isEmpty())
        return QString();
    // "out\" loses its backslash and then gets the slash, while "out/" passes through unchanged.
    QString local = folder;
    if (local.endsWith(u'\\'))
        local.chop(1);
    if (!local.endsWith(u'/'))
        local.append(u'/');
    return local;
}

// Stricter than MapStored: any ".." is refused, even in "img/../big", which would stay inside.
// `local` is written only on success.
bool LocalSubFolder(const QString& subFolder, QString& local)
{
    QString path = subFolder;
    path.replace(u'\\', u'/');
    if (path.startsWith(u'/') || HasDrivePrefix(path) || path.contains(QChar::Null))
        return false;
    QStringList parts;
    const QStringList components = path.split(u'/', Qt::SkipEmptyParts);
    for (const QString& component : components) {
        if (component == u"..")
            return false;
        if (component != u".")
            parts.append(component);
    }
    local = parts.join(u'/');
    return true;
}

QString FileNameOfPath(const QString& path)
{
    // Without a backslash lastIndexOf gives -1, so mid starts at 0 and returns the whole path.
    return path.mid(path.lastIndexOf(u'\\') + 1);
}

bool ResolveLinkedFile(const QString& url, const QString& subFolder, LinkedFile& file,
                       QString* reason)
{
    auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    // The scheme may stand anywhere in the link, and the text before its first occurrence is
    // dropped.
    const qsizetype scheme = url.indexOf(fileLinkScheme);
    if (scheme < 0)
        return fail(QStringLiteral("not a file link"));
    const QString stored = url.mid(scheme + fileLinkScheme.size());
    // The system would read the path only up to it.
    if (stored.contains(QChar::Null))
        return fail(QStringLiteral("the path holds a NUL character"));

    // The copy's name is what follows the last backslash; anything that could
    // still climb out of the publish folder is refused.
    const QString name = FileNameOfPath(stored);
    if (name.isEmpty())
        return fail(QStringLiteral("the link names no file"));
    if (name.contains(u'/'))
        return fail(
            QStringLiteral("file name %1 holds a \"/\" (stored paths use \\)").arg(Quoted(name)));
    // MapStored would resolve "C:\pics\.." to the drive root, a folder, so these names are stopped
    // first.
    if (name == u"." || name == u"..")
        return fail(QStringLiteral("%1 is no file name").arg(Quoted(name)));

    QString localSub;
    if (!LocalSubFolder(subFolder, localSub))
        return fail(QStringLiteral("publish subfolder %1 leaves the publish folder")
                        .arg(Quoted(subFolder)));

    QString why;
    QString root;
    const QString source = MapStored(stored, &root, &why);
    if (source.isEmpty())
        return fail(why);

    // Filled only after every rule has passed, so a refused link leaves `file` untouched.
    file.source = source;
    file.root = root;
    file.subFolder = localSub;
    file.fileName = name;
    return true;
}

bool InsideFolder(const QString& path, const QString& folder)
{
    // canonicalFilePath resolves links and is empty for a path that does not exist.
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    if (canonicalPath.isEmpty() || canonicalFolder.isEmpty())
        return false;
    // The closing slash keeps "/data/c2" from passing as inside "/data/c". The root "/" already
    // ends with one.
    return canonicalPath == canonicalFolder ||
           canonicalPath.startsWith(canonicalFolder.endsWith(u'/') ? canonicalFolder
                                                                   : canonicalFolder + u'/');
}

QString CheckLinkedSource(const LinkedFile& file)
{
    // QFileInfo follows links, so a dangling link is reported as not existing.
    const QFileInfo source(file.source);
    if (!source.exists())
        return QStringLiteral("%1 does not exist").arg(Quoted(file.source));
    // A device or a pipe would never end, or never begin.
    if (!source.isFile())
        return QStringLiteral("%1 is not a regular file").arg(Quoted(file.source));
    // MapStored checked only the text of the path. A symbolic link below the drive root can still
    // lead elsewhere, and this is where that shows. Paths without a drive have no root to stay
    // inside.
    if (!file.root.isEmpty() && !InsideFolder(file.source, file.root))
        return QStringLiteral("%1 leads out of the drive root %2")
            .arg(Quoted(file.source), Quoted(file.root));
    if (!source.isReadable())
        return QStringLiteral("%1 is not readable").arg(Quoted(file.source));
    return QString();
}

QString CheckLinkedFile(const QString& url, const QString& subFolder)
{
    // Must come first: ResolveLinkedFile would report an ordinary web link as an error, while here
    // it means there is nothing to copy.
    if (!url.contains(fileLinkScheme))
        return QString();
    LinkedFile file;
    QString reason;
    if (!ResolveLinkedFile(url, subFolder, file, &reason))
        return reason;
    return CheckLinkedSource(file);
}
