#pragma once

#include "platform/FileDescriptor.h"
#include "platform/SafeFiles.h"
#include "publish/PublishCache.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <sys/types.h>

class CHtmlPage;

// A folder of pages read as a site, the way a Tessaly host knows its project:
// every folder, page (.html, .htm) and other file below it in the order a
// file manager shows them (folders first, names compared as people read
// them), with each page's title and bookmarks. Hidden entries are listed
// (a site's .htaccess and .well-known/ are published) but are no pages of
// the description; version-control folders are left out and named, and so
// is a folder below the top that holds a publish record (a publish's output,
// not the site's; the record at the top is never listed). Whatever
// a symbolic link leads to outside the folder is left out (such a link is
// kept as an entry of its own so that publishing can report it). Names are
// taken as bytes (platform/FileName), and every file is opened again from
// the folder read at the scan, never through a link (Open).
class CSiteFolder
{
public:
    // Far above any page people write; a bound on what one file makes the
    // host hold.
    static constexpr CReadLimit pageLimit{"a page", 64 * mebibyte, false};

    struct Entry
    {
        enum class Kind
        {
            Folder,
            Page,
            File,
            LinkOut, // a symbolic link that leads out of the folder, or nowhere
        };
        Kind kind = Kind::File;
        QString path;     // relative to the folder, "/"-separated: "docs/intro.html"
        QString absolute; // where it is, for messages; read it through Open
        QString source;   // its real place below the top, links resolved
        dev_t device = 0;
        ino_t inode = 0;
        bool hidden = false;     // its name, or a folder's above it, starts with "."
        bool unreadable = false; // a page that could not be read (in Problems)
        int depth = 0;           // number of folders above it inside the site
        QString name;            // a page's title (or file name without extension), a folder's name
        QStringList bookmarks;
        QStringList headings; // the bookmarks that name headings
        bool linked = false;  // it, or a folder above it, is a symbolic link inside the site
        // The page as it was read, so that publishing the same bytes needs
        // no second parse.
        std::shared_ptr<const CHtmlPage> page;
        qsizetype pageSize = 0;
        quint64 pageHash = 0; // ContentHash of the bytes read
        // The file's stamp as it was read; only when Scan was given the
        // pages known from before.
        CFileStamp stamp;
        bool tooDeep = false;
        bool Parsed(const QByteArray& bytes) const;
    };

    // What an earlier reading of a page with the same stamp and hash found,
    // if known: such a page is not parsed again.
    using KnownPages = std::function<const CPublishCache::PageSource*(const Entry& entry)>;

    // Reads `dir`; `exclude` (a folder inside it, such as the publish folder)
    // is left out. False with a message when `dir` is no readable folder.
    // Pages that cannot be read are still listed, named by their file.
    bool Scan(const QString& dir, QString* error, const QString& exclude = QString(),
              const KnownPages& known = {});

    // The entry's file, opened from the folder read at the scan one
    // component at a time without following a link, and checked to be the
    // file the scan saw. Not open, with a message, otherwise.
    CFileDescriptor Open(const Entry& entry, QString* error) const;

    QString Root() const { return root; }
    const QList<Entry>& Entries() const { return entries; }
    // One line each: pages that could not be read.
    const QStringList& Problems() const { return problems; }
    // One line each: pages listed without their title and bookmarks, since
    // the parser was not given them (see CHtmlPage::Refused).
    const QStringList& Unparsed() const { return unparsed; }
    // One line each: what was left out on purpose (version-control folders).
    const QStringList& Skipped() const { return skipped; }
    int PageCount() const { return pageCount; }
    // Whether `path` ("docs/intro.html", "./" allowed) is a page of the site.
    bool HasPage(const QString& path) const;

    // The site description for SetSiteStructure: "folder", "page" and
    // "bookmark" elements, the page `currentPage` (a path relative to the
    // folder) marked current_page="true". A bookmark whose shown name is not
    // its id (the id holds " < > or &) also has its address on the page,
    // url="#…".
    QString Description(const QString& currentPage) const;

    static bool IsPageFile(const QString& fileName);
    // A display name the description can carry: " becomes ', < and > become
    // single angle quotation marks.
    static QString DescriptionName(QString text);
    // A bookmark's address on its page: "#" and the id, with what the
    // description or a link cannot carry percent-encoded.
    static QString BookmarkUrl(const QString& id);
    // A relative path as a link from the site's top: "./" and the path, with
    // what the description or a link cannot carry percent-encoded.
    static QString PageUrl(const QString& path);

private:
    void ReadPages(const KnownPages& known);
    void ScanFolder(int fd, const QByteArray& source, const QString& relative, int depth,
                    bool linked, bool hidden, std::vector<std::pair<dev_t, ino_t>>& visited);

    QString root;
    QByteArray rootBytes;
    std::shared_ptr<CFileDescriptor> rootFd;
    QByteArray excluded;
    QStringList skipped;
    QList<Entry> entries;
    QStringList problems;
    QStringList unparsed;
    int pageCount = 0;
};
