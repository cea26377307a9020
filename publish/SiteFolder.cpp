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

QString Indent(int depth)
{
    return QString(2 * depth, u' ');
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

bool CSiteFolder::Scan(const QString& dir, QString* error, const QString& exclude)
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
    ReadPages();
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
        const QString canonical = item.canonicalFilePath();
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

void CSiteFolder::ReadPages()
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
            if (!ReadFileBounded(entry.absolute, pageLimit, bytes, &error)) {
                const QMutexLocker lock(&problemsLock);
                problems.append(error);
                continue;
            }
            entry.page = std::make_shared<const CHtmlPage>(bytes);
            entry.pageSize = bytes.size();
            entry.pageHash = qHash(bytes);
            if (entry.page->Refused()) {
                const QMutexLocker lock(&problemsLock);
                unparsed.append(QStringLiteral("%1: listed without its title and bookmarks: %2")
                                    .arg(entry.path, entry.page->Refusal()));
            }
            if (!entry.page->Title().isEmpty())
                entry.name = entry.page->Title();
            entry.bookmarks = entry.page->Bookmarks();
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
    return page && bytes.size() == pageSize && qHash(bytes) == pageHash;
}

QString CSiteFolder::Description(const QString& currentPage) const
{
    QString current = currentPage;
    while (current.startsWith(u"./"))
        current.remove(0, 2);

    QString text = QStringLiteral("<site>\n");
    int open = 0; // folders open above the next entry
    for (const Entry& entry : entries) {
        if (entry.kind != Entry::Kind::Folder && entry.kind != Entry::Kind::Page)
            continue;
        for (; open > entry.depth; --open)
            text += Indent(open) + QStringLiteral("</folder>\n");
        if (entry.kind == Entry::Kind::Folder) {
            text += Indent(entry.depth + 1) +
                    QStringLiteral("<folder name=\"%1\">\n").arg(DescriptionName(entry.name));
            ++open;
            continue;
        }
        text +=
            Indent(entry.depth + 1) + QStringLiteral("<page name=\"%1\" url=\"%2\"")
                                          .arg(DescriptionName(entry.name), PageUrl(entry.path));
        if (entry.path == current)
            text += QStringLiteral(" current_page=\"true\"");
        if (entry.bookmarks.isEmpty()) {
            text += QStringLiteral("/>\n");
            continue;
        }
        text += QStringLiteral(">\n");
        for (const QString& bookmark : entry.bookmarks)
            text += Indent(entry.depth + 2) +
                    QStringLiteral("<bookmark name=\"%1\"/>\n").arg(DescriptionName(bookmark));
        text += Indent(entry.depth + 1) + QStringLiteral("</page>\n");
    }
    for (; open > 0; --open)
        text += Indent(open) + QStringLiteral("</folder>\n");
    text += QStringLiteral("</site>\n");
    return text;
}
