#include "publish/LocalFileLinks.h"

#include "module/TessalyExtension.h"
#include "platform/StoredPath.h"

#include <QFile>

#include <sys/stat.h>

namespace {

bool IsDrive(QStringView path)
{
    return path.size() >= 2 && path[1] == u':' && path[0].unicode() < 128 && path[0].isLetter() &&
           (path.size() == 2 || path[2] == u'/');
}

bool Exists(const QString& path, bool* folder = nullptr)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    if (folder)
        *folder = S_ISDIR(status.st_mode);
    return true;
}

// A path from the top of a site ("/docs/intro.html") and a path on this disk
// look alike: it is the disk's when it names a file there, or something in
// a folder below the top that is there ("/home/me/gone.pdf"), and the site
// (when there is one) has nothing of that name.
bool IsLocalDiskPath(const QString& path, const QString& siteDir)
{
    if (!path.startsWith(u'/') || path.startsWith(u"//"))
        return false;
    if (!siteDir.isEmpty() && Exists(siteDir + path))
        return false;
    bool folder = false;
    if (Exists(path, &folder) && !folder)
        return true;
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash > 0 && Exists(path.left(slash), &folder) && folder;
}

QString Stored(const QString& path)
{
    return fileLinkScheme + StoredPathFromLocal(path);
}

} // namespace

QString CLocalFileLinks::StoredForm(const QString& link, const QString& siteDir, QString* reason)
{
    const qsizetype scheme = link.indexOf(fileLinkScheme);
    if (scheme < 0) {
        if (!IsLocalDiskPath(link, siteDir))
            return QString();
        // Every "/" of the path becomes a separator of the stored form.
        if (link.contains(u'\\')) {
            *reason = QStringLiteral("a path on this disk with a \"\\\" in it cannot be copied");
            return QString();
        }
        return Stored(link);
    }
    // A file address: its path after the scheme and an optional host name of
    // this machine. A backslash means the stored form already.
    QString path = link.mid(scheme + fileLinkScheme.size());
    if (path.contains(u'\\'))
        return QString();
    if (path.startsWith(u"localhost/", Qt::CaseInsensitive))
        path = path.mid(9);
    if (path.startsWith(u'/') && IsDrive(QStringView(path).mid(1)))
        path = path.mid(1);
    else if (!path.startsWith(u'/') && !IsDrive(path))
        return QString(); // another machine's, or relative: reported as it stands
    return link.left(scheme) + Stored(path);
}

CLocalFileLinks::CLocalFileLinks(CTessalyExtension& extension, const QString& siteDir)
    : object(extension)
{
    const int count = object.GetURLCount();
    for (int i = 0; i < count; ++i) {
        const QString link = object.GetURL(i);
        QString reason;
        const QString stored = StoredForm(link, siteDir, &reason);
        // Such a link never reaches the page: there it would name the disk.
        if (!reason.isEmpty())
            refused << QStringLiteral("linked file not copied: %1: %2 (the page links nowhere)")
                           .arg(link, reason);
        else if (stored.isEmpty())
            continue;
        ownTexts.insert(i, link);
        object.SetURL(i, reinterpret_cast<const char16_t*>(stored.utf16()));
    }
}

CLocalFileLinks::~CLocalFileLinks()
{
    for (auto it = ownTexts.cbegin(); it != ownTexts.cend(); ++it)
        object.SetURL(it.key(), reinterpret_cast<const char16_t*>(it.value().utf16()));
}
