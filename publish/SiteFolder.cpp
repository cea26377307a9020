#include "publish/SiteFolder.h"

#include "platform/SafeFiles.h"
#include "publish/HtmlPage.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

bool Inside(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + u'/');
}

// Folders first, then names as a file manager sorts them: without regard to
// case, numbers by value ("page2" before "page10"); ties by code units so
// the order never depends on the reading.
void SortLikeAFileManager(QFileInfoList& list)
{
    QCollator collator{QLocale(QLocale::English)};
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(list.begin(), list.end(), [&](const QFileInfo& a, const QFileInfo& b) {
        const bool aFolder = a.isDir();
        const bool bFolder = b.isDir();
        if (aFolder != bFolder)
            return aFolder;
        const int order = collator.compare(a.fileName(), b.fileName());
        return order != 0 ? order < 0 : a.fileName() < b.fileName();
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
    if (!text.contains(u'"') && !text.contains(u'<') && !text.contains(u'>'))
        return text;
    text.replace(u'"', u'\'');
    text.replace(u'<', u'\u2039');
    text.replace(u'>', u'\u203A');
    return text;
}

QString CSiteFolder::PageUrl(const QString& path)
{
    // Beyond what the description cannot carry (" < > and the blank), a
    // link cannot carry % # ? or control characters in a file name either:
    // the browser would read an escape, a bookmark or a query.
    QString url = QStringLiteral("./");
    for (const QChar c : path) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'<' || u == u'>' || u == u' ' || u == u'%' || u == u'#' ||
            u == u'?' || u < 0x20 || u == 0x7F)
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
    pageCount = 0;
    const QFileInfo info(dir);
    if (!info.isDir()) {
        *error = QStringLiteral("%1: %2").arg(
            dir, info.exists() ? QStringLiteral("not a folder") : QStringLiteral("no such folder"));
        return false;
    }
    root = info.canonicalFilePath();
    if (!QDir(root).isReadable()) {
        *error = QStringLiteral("%1: cannot read the folder").arg(dir);
        return false;
    }
    excluded = exclude.isEmpty() ? QString() : QFileInfo(exclude).canonicalFilePath();
    if (excluded == root)
        excluded.clear();
    QStringList visited{root};
    ScanFolder(root, QString(), 0, false, visited);
    ReadPages(known);
    return true;
}

void CSiteFolder::ScanFolder(const QString& absolute, const QString& relative, int depth,
                             bool linked, QStringList& visited)
{
    QFileInfoList list = QDir(absolute).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    SortLikeAFileManager(list);
    for (const QFileInfo& item : list) {
        const QString name = item.fileName();
        if (name.startsWith(u'.'))
            continue;
        Entry entry;
        entry.path = relative.isEmpty() ? name : relative + u'/' + name;
        entry.absolute = item.absoluteFilePath();
        entry.depth = depth;
        entry.linked = linked || item.isSymLink();
        // The root is canonical and the walk enters no link unless it is
        // marked linked, so only there does the path need resolving.
        const QString canonical = entry.linked ? item.canonicalFilePath() : entry.absolute;
        if (item.isSymLink() && (canonical.isEmpty() || !Inside(canonical, root))) {
            entry.kind = Entry::Kind::LinkOut;
            entries.append(entry);
            continue;
        }
        if (!excluded.isEmpty() && Inside(canonical, excluded))
            continue;
        if (item.isDir()) {
            // A link back up would make the walk endless.
            if (visited.contains(canonical))
                continue;
            entry.kind = Entry::Kind::Folder;
            entry.name = name;
            entries.append(entry);
            visited.append(canonical);
            ScanFolder(entry.absolute, entry.path, depth + 1, entry.linked, visited);
            visited.removeLast();
            continue;
        }
        if (!item.isFile())
            continue; // devices, sockets and pipes are no part of a site
        if (!IsPageFile(name)) {
            entry.kind = Entry::Kind::File;
            entries.append(entry);
            continue;
        }
        entry.kind = Entry::Kind::Page;
        ++pageCount;
        // The title, or the file name without its extension.
        entry.name = item.completeBaseName().isEmpty() ? name : item.completeBaseName();
        entries.append(entry);
    }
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
            // Stamped before the read: a change while reading shows in the
            // stamp or the hash next time.
            if (known)
                entry.stamp = StampOf(entry.absolute);
            if (!ReadFileBounded(entry.absolute, pageLimit, bytes, &error)) {
                const QMutexLocker lock(&problemsLock);
                problems.append(error);
                continue;
            }
            entry.pageSize = bytes.size();
            entry.pageHash = ContentHash(bytes);
            const CPublishCache::PageSource* before = known ? known(entry) : nullptr;
            if (before) {
                entry.tooDeep = before->tooDeep;
                if (!before->title.isEmpty())
                    entry.name = before->title;
                entry.bookmarks = before->bookmarks;
            } else {
                entry.page = std::make_shared<const CHtmlPage>(bytes);
                entry.tooDeep = entry.page->TooDeep();
                if (!entry.page->Title().isEmpty())
                    entry.name = entry.page->Title();
                entry.bookmarks = entry.page->Bookmarks();
            }
            if (entry.tooDeep) {
                const QMutexLocker lock(&problemsLock);
                unparsed.append(QStringLiteral("%1: listed without its title and bookmarks: %2")
                                    .arg(entry.path, CHtmlPage::TooDeepReason()));
            }
        }
    };
    const qsizetype workers =
        std::min<qsizetype>(std::clamp(QThread::idealThreadCount(), 1, 8), pageCount);
    std::vector<std::thread> threads;
    for (qsizetype i = 1; i < workers; ++i)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
    problems.sort();
    unparsed.sort();
}

bool CSiteFolder::Entry::Parsed(const QByteArray& bytes) const
{
    return page && bytes.size() == pageSize && ContentHash(bytes) == pageHash;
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
        if (entry.kind != Entry::Kind::Folder && entry.kind != Entry::Kind::Page)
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
        for (const QString& bookmark : entry.bookmarks) {
            indent(entry.depth + 2);
            text += u"<bookmark name=\"";
            text += DescriptionName(bookmark);
            text += u"\"/>\n";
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
