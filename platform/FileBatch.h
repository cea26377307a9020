#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <vector>

#include <sys/types.h>

// Files written whole or not at all, many at a time, made durable once for
// all of them rather than twice per file.
//
// Write and Copy put each file's bytes into a new temporary file beside its
// target, every write and the close checked, but not yet synced. Commit then
// makes them durable together (one syncfs per file system, each file's own
// fsync, on the descriptor that wrote it, for a small batch; each file's
// fsync too where that syncfs reports an error, so that the error is pinned
// on the file it belongs to), renames each temporary over its
// target and syncs every folder that changed. A crash at any moment leaves
// each target either as it was or complete with its new bytes; a file that
// fails at any step keeps its old contents, its temporary is removed, and
// Commit names it in one line. The rename replaces a symbolic link standing
// at the target; nothing is ever written through one.
//
// Write, Copy and MakeFolders may be called from several threads at once.
class CFileBatch
{
public:
    CFileBatch() = default;
    // Removes the temporaries of a batch that was never committed.
    ~CFileBatch();
    CFileBatch(const CFileBatch&) = delete;
    CFileBatch& operator=(const CFileBatch&) = delete;

    // False with a message ("PATH: cannot write: No space left on device")
    // when the temporary could not be written; the target is then untouched.
    bool Write(const QString& path, const QByteArray& bytes, QString* error);
    // A copy of the regular file `source` with its permission bits, access
    // and modification times; at most the size it had when opened is copied,
    // so a file that grows while it is read cannot fill the disk. A source
    // that is the target already (the same inode) is left as it is.
    bool Copy(const QString& source, const QString& target, QString* error);
    // The same from a file already open (and checked by the caller); the
    // descriptor stays open. `source` names it in messages.
    bool CopyOpen(int fd, const QString& source, const QString& target, QString* error);
    // A folder whose entries changed (a folder was made in it): synced at
    // Commit with the folders the renames change.
    void FolderChanged(const QByteArray& folder);

    // Makes every file of the batch durable and puts it in place. False
    // when any could not be, with one line per such file in `errors`.
    bool Commit(QStringList* errors);
    int Size() const { return int(staged.size()); }

private:
    struct Staged
    {
        QString path;
        QByteArray temporary;
        QByteArray target;
        dev_t device = 0;
        int fd = -1; // a file of a small batch stays open for its own sync
    };
    bool Stage(const QString& path, mode_t mode, const struct timespec* times,
               const std::function<int(int)>& fill, QString* error);
    void NoteFileSystem(dev_t device, const QByteArray& folder);

    std::mutex mutex;
    std::vector<Staged> staged;
    // A folder of each file system written to, opened before the batch's
    // first write there: its syncfs reports write-back errors from then on.
    std::map<dev_t, int> fileSystems;
    std::set<QByteArray> changedFolders;
};

// For tests and measurements: the calls that make data durable and the
// rename, replaceable so that their failures, a crash between them or a run
// without syncs can be staged. nullptr restores the system's.
struct CDurabilityCalls
{
    int (*fsync)(int fd);
    int (*syncfs)(int fd);
    int (*rename)(const char* from, const char* to);
};
void SetDurabilityCallsForTesting(const CDurabilityCalls* calls);
// The calls in force, for every sync of the file unit.
const CDurabilityCalls& DurabilityCalls();
