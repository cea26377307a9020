#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// What identifies the state of a file without reading it: when any of these
// changed, so may have its bytes.
struct CFileStamp
{
    qint64 size = -1; // -1: no such regular file
    qint64 modifiedNs = 0;
    quint64 inode = 0;
    quint64 device = 0;
    friend bool operator==(const CFileStamp&, const CFileStamp&) = default;
};

// The stamp of the regular file at `path` itself (a symbolic link is not
// followed, so it has none).
CFileStamp StampOf(const QString& path);
// The stamp of the regular file open at `fd`.
CFileStamp StampOfOpen(int fd);

// A 64-bit hash of bytes that is the same in every run and every process
// (Qt's own hashes are seeded anew in each process), fast enough to read
// beside the disk: 32 bytes a step in four lanes.
quint64 StableHash(const void* data, size_t size, quint64 seed = 0);
// The hash of a page's bytes, as the record keeps it.
quint64 ContentHash(const QByteArray& bytes);

// The record of the last publish into one OUT folder, kept there in one
// hidden file that no publish copies: every file the publisher wrote (pages,
// copies of the site's files, the shared files at OUT's top, linked files'
// copies with their source), and for each page what it was made from, so
// that a page whose bytes and whose menu blocks are the same as then is
// neither parsed nor written again.
//
// The file is written whole or not at all and ignored when it cannot be
// read, does not parse, or comes from another version of the host: then
// every page is simply published again.
class CPublishCache
{
public:
    enum class Kind
    {
        Page,   // a page with the menu put in (or the generated page)
        Copy,   // a file of the site, copied unchanged
        Shared, // a file at OUT's top every page names (jQuery, the page enhancement)
        Linked, // a copy of a file a menu item links to
    };

    // What a page was read as: the stamp and hash of its bytes, and what
    // reading them found (so the site's description needs no parse).
    struct PageSource
    {
        CFileStamp stamp;
        quint64 hash = 0;
        bool scanned = false; // title, bookmarks and tooDeep are known
        bool tooDeep = false;
        QString title;
        QStringList bookmarks;
        QStringList headings; // the bookmarks that are headings' (HeadingBookmarks)
        friend bool operator==(const PageSource&, const PageSource&) = default;
    };

    struct Entry
    {
        Kind kind = Kind::Copy;
        QString path;       // relative to OUT, "/"-separated
        QString source;     // where it was copied from (copies, shared and linked files)
        CFileStamp written; // the file in OUT as the publisher left it
        // Pages of a site: what the page was made from.
        std::optional<PageSource> page;
        quint64 blocks = 0; // CPageBuilder::InsertionHash of the page's blocks
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    static QString FileName();

    // Reads the record in `outDir`; an absent, unreadable or foreign one
    // leaves the record empty.
    void Load(const QString& outDir);
    // Writes the record of this run into the folder given to Load.
    bool Save(QString* error) const;

    // The last run's entry for `path` (relative to OUT), or nullptr.
    const Entry* Last(const QString& path) const;
    // This run's entry for a file it wrote or found already written.
    void Record(Entry entry);
    // A file this run wrote, with its stamp taken now.
    void RecordWritten(Kind kind, const QString& path, const QString& source = QString());

    // For the commands that ask what a publish left in OUT: whether the
    // publisher wrote the file at `path` (relative to OUT) in its last run,
    // and what it copied it from. Answers from what Load read.
    bool Wrote(const QString& path) const { return last.contains(path); }
    QString SourceOf(const QString& path) const;
    QStringList WrittenFiles() const;

private:
    QString out;
    QByteArray loaded; // the record as Load read it
    QHash<QString, Entry> last;
    QHash<QString, Entry> current;
};
