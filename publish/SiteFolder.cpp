#include "publish/SiteFolder.h"

#include "platform/FileName.h"
#include "platform/SafeFiles.h"
#include "publish/HtmlPage.h"
#include "publish/SideBySide.h"

#include <QCollator>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

bool Inside(const QByteArray& path, const QByteArray& folder)
{
    return path == folder || path.startsWith(folder + '/');
}

// Folders that hold a site's history, not its pages.
bool IsVersionControl(const QByteArray& name)
{
    return name == ".git" || name == ".hg" || name == ".svn";
}

struct Listed
{
    QByteArray name;
    QString shown;    // the name as text (platform/FileName)
    struct stat link; // the entry itself, never followed
};

// Folders first, then names as a file manager sorts them: without regard to
// case, numbers by value ("page2" before "page10"); ties by bytes so the
// order never depends on the reading. `isFolder` says what an entry is once
// symbolic links are followed.
template<typename IsFolder> void SortLikeAFileManager(std::vector<Listed>& list, IsFolder isFolder)
{
    QCollator collator{QLocale(QLocale::English)};
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(list.begin(), list.end(), [&](const Listed& a, const Listed& b) {
        const bool aFolder = isFolder(a);
        const bool bFolder = isFolder(b);
        if (aFolder != bFolder)
            return aFolder;
        const int order = collator.compare(a.shown, b.shown);
        return order != 0 ? order < 0 : a.name < b.name;
    });
}

} // namespace

bool CSiteFolder::IsPageFile(const QString& fileName)
{
    return fileName.endsWith(u".html", Qt::CaseInsensitive) ||
           fileName.endsWith(u".htm", Qt::CaseInsensitive);
}

QString CSiteFolder::DescriptionName(QString text)
{
    text.replace(u'"', u'\'');
    text.replace(u'<', u'\u2039');
    text.replace(u'>', u'\u203A');
    // A byte of a name that is not UTF-8 has no character to show.
    for (QChar& c : text) {
        if (EscapedFileNameByte(c.unicode()) >= 0)
            c = QChar(QChar::ReplacementCharacter);
    }
    return text;
}

QString CSiteFolder::BookmarkUrl(const QString& id)
{
    // A browser looks for the id as written and then percent-decoded, so
    // every id survives this; "&" would be read as a character reference in
    // the link's attribute, and "%" must stand for itself.
    QString url = QStringLiteral("#");
    for (const QChar c : id) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'<' || u == u'>' || u == u'&' || u == u' ' || u == u'%' ||
            u == u'#' || u < 0x20 || u == 0x7F)
            url += QStringLiteral("%%1").arg(uint(u), 2, 16, QChar(u'0')).toUpper();
        else
            url += c;
    }
    return url;
}

QString CSiteFolder::PageUrl(const QString& path)
{
    // Beyond what the description cannot carry (" < > and the blank), a
    // link cannot carry % # ? or control characters in a file name either:
    // the browser would read an escape, a bookmark or a query; a backslash
    // it reads as "/". A byte of a name that is not UTF-8 is sent as itself.
    QString url = QStringLiteral("./");
    for (const QChar c : path) {
        const char16_t u = c.unicode();
        if (const int byte = EscapedFileNameByte(u); byte >= 0) {
            url += QStringLiteral("%%1").arg(uint(byte), 2, 16, QChar(u'0')).toUpper();
            continue;
        }
        if (u == u'"' || u == u'<' || u == u'>' || u == u' ' || u == u'%' || u == u'#' ||
            u == u'?' || u == u'\\' || u < 0x20 || u == 0x7F)
            url += QStringLiteral("%%1").arg(uint(u), 2, 16, QChar(u'0')).toUpper();
        else
            url += c;
    }
    return url;
}

bool CSiteFolder::Scan(const QString& dir, QString* error, const QString& exclude,
                       const KnownPages& known)
{
    entries.clear();
    problems.clear();
    unparsed.clear();
    skipped.clear();
    pageCount = 0;
    struct stat info
    {
    };
    const QByteArray dirBytes = EncodeFileName(dir);
    if (::stat(dirBytes.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        const bool missing = errno == ENOENT;
        *error = QStringLiteral("%1: %2").arg(dir, missing ? QStringLiteral("no such folder")
                                                           : QStringLiteral("not a folder"));
        return false;
    }
    char* real = ::realpath(dirBytes.constData(), nullptr);
    if (!real) {
        *error = QStringLiteral("%1: cannot read the folder: %2").arg(dir, ErrnoText(errno));
        return false;
    }
    rootBytes = real;
    std::free(real);
    root = DecodeFileName(rootBytes);
    rootFd = std::make_shared<CFileDescriptor>(OpenFolder(rootBytes));
    if (!rootFd->IsOpen()) {
        *error = QStringLiteral("%1: cannot read the folder: %2").arg(dir, ErrnoText(errno));
        return false;
    }
    excluded.clear();
    if (!exclude.isEmpty()) {
        if (char* out = ::realpath(EncodeFileName(exclude).constData(), nullptr)) {
            excluded = out;
            std::free(out);
        }
        if (excluded == rootBytes)
            excluded.clear();
    }
    std::vector<std::pair<dev_t, ino_t>> visited{{info.st_dev, info.st_ino}};
    ScanFolder(::dup(rootFd->Get()), QByteArray(), QString(), 0, false, false, visited);
    ReadPages(known);
    return true;
}

// `fd` is the folder's descriptor, taken over; `source` its real place below
// the top, as bytes, `relative` the path it is shown under.
void CSiteFolder::ScanFolder(int fd, const QByteArray& source, const QString& relative, int depth,
                             bool linked, bool hidden,
                             std::vector<std::pair<dev_t, ino_t>>& visited)
{
    DIR* folder = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!folder) {
        problems.append(QStringLiteral("%1: cannot read the folder: %2")
                            .arg(relative.isEmpty() ? root : relative, ErrnoText(errno)));
        if (fd >= 0)
            ::close(fd);
        return;
    }
    std::vector<Listed> list;
    errno = 0;
    while (const dirent* item = ::readdir(folder)) {
        const QByteArray name(item->d_name);
        if (name == "." || name == "..")
            continue;
        Listed listed{name, DecodeFileName(name), {}};
        if (::fstatat(::dirfd(folder), item->d_name, &listed.link, AT_SYMLINK_NOFOLLOW) == 0)
            list.push_back(std::move(listed));
        errno = 0;
    }
    if (errno != 0)
        problems.append(QStringLiteral("%1: cannot read the whole folder: %2")
                            .arg(relative.isEmpty() ? root : relative, ErrnoText(errno)));
    const QByteArray here = source.isEmpty() ? rootBytes : rootBytes + '/' + source;
    // Where a symbolic link leads, once per entry.
    struct Target
    {
        bool inside = false;
        QByteArray source;
        struct stat info
        {
        };
    };
    const auto follow = [&](const Listed& listed) {
        Target target;
        if (!S_ISLNK(listed.link.st_mode)) {
            target.inside = true;
            target.source = source.isEmpty() ? listed.name : source + '/' + listed.name;
            target.info = listed.link;
            return target;
        }
        char* real = ::realpath((here + '/' + listed.name).constData(), nullptr);
        if (!real)
            return target;
        const QByteArray canonical(real);
        std::free(real);
        if (!Inside(canonical, rootBytes) || ::stat(canonical.constData(), &target.info) != 0)
            return target;
        target.inside = true;
        target.source = canonical == rootBytes ? QByteArray() : canonical.mid(rootBytes.size() + 1);
        return target;
    };
    SortLikeAFileManager(list, [&](const Listed& listed) {
        if (!S_ISLNK(listed.link.st_mode))
            return S_ISDIR(listed.link.st_mode);
        struct stat info
        {
        };
        return ::fstatat(::dirfd(folder), listed.name.constData(), &info, 0) == 0 &&
               S_ISDIR(info.st_mode);
    });

    for (const Listed& listed : list) {
        Entry entry;
        entry.path = relative.isEmpty() ? listed.shown : relative + u'/' + listed.shown;
        entry.depth = depth;
        entry.linked = linked || S_ISLNK(listed.link.st_mode);
        entry.hidden = hidden || listed.name.startsWith('.');
        if (IsVersionControl(listed.name)) {
            skipped.append(QStringLiteral("%1: left out: the history of a version-control system")
                               .arg(entry.path));
            continue;
        }
        // The publisher's record of what it wrote is no file of the site.
        if (depth == 0 && listed.shown == CPublishCache::FileName())
            continue;
        const Target target = follow(listed);
        if (!target.inside) {
            entry.kind = Entry::Kind::LinkOut;
            entry.absolute = DecodeFileName(here + '/' + listed.name);
            entries.append(entry);
            continue;
        }
        entry.source = DecodeFileName(target.source);
        entry.absolute = DecodeFileName(rootBytes + '/' + target.source);
        entry.device = target.info.st_dev;
        entry.inode = target.info.st_ino;
        if (!excluded.isEmpty() && Inside(rootBytes + '/' + target.source, excluded))
            continue;
        if (S_ISDIR(target.info.st_mode)) {
            // A link back up would make the walk endless.
            const std::pair<dev_t, ino_t> id{target.info.st_dev, target.info.st_ino};
            if (std::find(visited.begin(), visited.end(), id) != visited.end())
                continue;
            // A publish into a folder of the site (publish --out mysite/public)
            // left its copies there: they are no pages of the site.
            const QString record = CPublishCache::FileName();
            struct stat held
            {
            };
            if (::fstatat(rootFd->Get(), (target.source + '/' + EncodeFileName(record)).constData(),
                          &held, AT_SYMLINK_NOFOLLOW) == 0) {
                skipped.append(
                    QStringLiteral("%1: left out: a folder that a publish wrote (it holds %2)")
                        .arg(entry.path, record));
                continue;
            }
            entry.kind = Entry::Kind::Folder;
            entry.name = listed.shown;
            entries.append(entry);
            visited.push_back(id);
            ScanFolder(OpenBelow(rootFd->Get(), target.source, true).Release(), target.source,
                       entry.path, depth + 1, entry.linked, entry.hidden, visited);
            visited.pop_back();
            continue;
        }
        if (!S_ISREG(target.info.st_mode))
            continue; // devices, sockets and pipes are no part of a site
        // Hidden pages (drafts, templates) are published as they are.
        if (entry.hidden || !IsPageFile(listed.shown)) {
            entry.kind = Entry::Kind::File;
            entries.append(entry);
            continue;
        }
        entry.kind = Entry::Kind::Page;
        ++pageCount;
        // The title, or the file name without its extension.
        const qsizetype dot = listed.shown.lastIndexOf(u'.');
        entry.name = dot > 0 ? listed.shown.left(dot) : listed.shown;
        entries.append(entry);
    }
    ::closedir(folder);
}

CFileDescriptor CSiteFolder::Open(const Entry& entry, QString* error) const
{
    const auto fail = [&](const QString& why) {
        *error = QStringLiteral("%1: not read: %2").arg(entry.path, why);
        return CFileDescriptor();
    };
    if (!rootFd || !rootFd->IsOpen())
        return fail(QStringLiteral("the folder was not read"));
    // One component at a time from the folder read at the scan, never
    // through a symbolic link: a folder swapped for a link since then leads
    // nowhere instead of outside the site.
    CFileDescriptor at = OpenBelow(rootFd->Get(), EncodeFileName(entry.source));
    if (!at.IsOpen())
        return fail(errno == ELOOP || errno == ENOTDIR
                        ? QStringLiteral("it, or a folder above it, was replaced by a symbolic "
                                         "link after the folder was read")
                        : ErrnoText(errno));
    struct stat info
    {
    };
    if (::fstat(at.Get(), &info) != 0)
        return fail(ErrnoText(errno));
    if (info.st_dev != entry.device || info.st_ino != entry.inode)
        return fail(QStringLiteral("it was replaced after the folder was read"));
    return at;
}

void CSiteFolder::ReadPages(const KnownPages& known)
{
    // Parsing is most of the work and needs nothing shared, so the pages are
    // parsed side by side; each worker writes only the entries it took.
    Entry* const first = entries.data();
    const qsizetype count = entries.size();
    std::atomic<qsizetype> next{0};
    QMutex problemsLock;
    const auto work = [&] {
        for (qsizetype i = next++; i < count; i = next++) {
            Entry& entry = first[i];
            if (entry.kind != Entry::Kind::Page)
                continue;
            QByteArray bytes;
            QString error;
            const CFileDescriptor file = Open(entry, &error);
            if (!file.IsOpen() ||
                !ReadOpenFileBounded(file.Get(), entry.path, pageLimit, bytes, &error)) {
                entry.unreadable = true;
                const QMutexLocker lock(&problemsLock);
                problems.append(error);
                continue;
            }
            // Stamped from the file read: a change after the read shows in
            // the stamp or the hash next time.
            if (known)
                entry.stamp = StampOfOpen(file.Get());
            entry.pageSize = bytes.size();
            entry.pageHash = ContentHash(bytes);
            // A page the parser was refused is read again: the record keeps
            // no reason.
            const CPublishCache::PageSource* before = known ? known(entry) : nullptr;
            if (before && !before->tooDeep) {
                if (!before->title.isEmpty())
                    entry.name = before->title;
                entry.bookmarks = before->bookmarks;
                entry.headings = before->headings;
            } else {
                entry.page = std::make_shared<const CHtmlPage>(bytes);
                entry.tooDeep = entry.page->Refused();
                if (!entry.page->Title().isEmpty())
                    entry.name = entry.page->Title();
                entry.bookmarks = entry.page->Bookmarks();
                entry.headings = entry.page->HeadingBookmarks();
            }
            if (entry.tooDeep) {
                const QMutexLocker lock(&problemsLock);
                unparsed.append(QStringLiteral("%1: listed without its title and bookmarks: %2")
                                    .arg(entry.path, entry.page->Refusal()));
            }
        }
    };
    RunSideBySide(pageCount, work);
    problems.sort();
    unparsed.sort();
}

bool CSiteFolder::Entry::Parsed(const QByteArray& bytes) const
{
    return page && bytes.size() == pageSize && ContentHash(bytes) == pageHash;
}

bool CSiteFolder::HasPage(const QString& path) const
{
    QString wanted = path;
    while (wanted.startsWith(u"./"))
        wanted.remove(0, 2);
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& entry) {
        return entry.kind == Entry::Kind::Page && !entry.hidden && entry.path == wanted;
    });
}

QString CSiteFolder::Description(const QString& currentPage) const
{
    QString current = currentPage;
    while (current.startsWith(u"./"))
        current.remove(0, 2);

    // Appended piece by piece: a site of thousands of pages with dozens of
    // bookmarks each makes a long text.
    QString text = QStringLiteral("<site>\n");
    const auto indent = [&text](int depth) { text.append(QString(2 * depth, u' ')); };
    int open = 0; // folders open above the next entry
    for (const Entry& entry : entries) {
        if ((entry.kind != Entry::Kind::Folder && entry.kind != Entry::Kind::Page) || entry.hidden)
            continue;
        for (; open > entry.depth; --open) {
            indent(open);
            text += u"</folder>\n";
        }
        indent(entry.depth + 1);
        if (entry.kind == Entry::Kind::Folder) {
            text += u"<folder name=\"";
            text += DescriptionName(entry.name);
            text += u"\">\n";
            ++open;
            continue;
        }
        text += u"<page name=\"";
        text += DescriptionName(entry.name);
        text += u"\" url=\"";
        text += PageUrl(entry.path);
        text += u'"';
        if (entry.path == current)
            text += u" current_page=\"true\"";
        if (entry.bookmarks.isEmpty()) {
            text += u"/>\n";
            continue;
        }
        text += u">\n";
        // heading="true" lets an item dialog offer a page's headings first; a
        // reader that knows nothing of it reads the bookmark as before.
        const QSet<QString> headings(entry.headings.cbegin(), entry.headings.cend());
        for (const QString& bookmark : entry.bookmarks) {
            const QString name = DescriptionName(bookmark);
            indent(entry.depth + 2);
            text += u"<bookmark name=\"";
            text += name;
            text += u'"';
            // Where the shown name is not the id, the link takes the id itself.
            if (name != bookmark || bookmark.contains(u'&')) {
                text += u" url=\"";
                text += BookmarkUrl(bookmark);
                text += u'"';
            }
            if (headings.contains(bookmark))
                text += u" heading=\"true\"";
            text += u"/>\n";
        }
        indent(entry.depth + 1);
        text += u"</page>\n";
    }
    for (; open > 0; --open) {
        indent(open);
        text += u"</folder>\n";
    }
    text += u"</site>\n";
    return text;
}
