// Resolves and publishes one arbitrary link with an arbitrary publishing
// layout, in a sandbox that holds the traps a hostile menu could aim at:
// symbolic links in the drive root and in the publish folder that lead out,
// one that leads back in, a dangling one and a pipe. Input: the link on the
// first line, one layout entry ("ext|folder") on each further line.
//
// What is checked, for every input:
// - a link the rules accept names a copy inside the publish folder, and a
//   source inside the drive root (drive paths) or an absolute local path;
//   no relative path is ever accepted;
// - publishing it changes nothing outside the publish folder, and a drive
//   path never brings in a file from outside the drive root.
#include "model/MenuSettings.h"
#include "platform/PublishLayout.h"
#include "platform/StoredPath.h"
#include "site/Links.h"
#include "site/Publishing.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QVariant>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray outsideMarker = "outside the drive root";

struct Sandbox
{
    QString base;  // everything lives below it
    QString drive; // the drive root
    QString out;   // the publish folder
};

Sandbox* sandbox = nullptr;

[[noreturn]] void Fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "%s: %s\n", what, detail.toLocal8Bit().constData());
    std::abort();
}

void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        Fail("cannot set up", path);
}

void Link(const QString& target, const QString& link)
{
    if (!QFile::link(target, link))
        Fail("cannot set up", link);
}

// Every entry below `folder` but those below `skip`, with what it is: the
// target of a symbolic link, a folder, or a file's size and contents.
QMap<QString, QByteArray> Snapshot(const QString& folder, const QString& skip)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path == skip || path.startsWith(skip + u'/'))
            continue;
        const QFileInfo info(path);
        if (info.isSymLink()) {
            entries[path] = "-> " + QFile::encodeName(info.symLinkTarget());
        } else if (info.isDir()) {
            entries[path] = "<dir>";
        } else if (info.isFile()) {
            QFile file(path);
            entries[path] = file.open(QIODevice::ReadOnly) ? file.readAll() : "<unreadable>";
        } else {
            entries[path] = "<special>";
        }
    }
    return entries;
}

// The publish folder back to its first state: only the traps stay.
void ResetOut()
{
    QDir out(sandbox->out);
    const QStringList traps{QStringLiteral("link"), QStringLiteral("self"),
                            QStringLiteral("dangling")};
    for (const QFileInfo& entry :
         out.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (traps.contains(entry.fileName()))
            continue;
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

bool LexicallyInside(const QString& path, const QString& folder)
{
    const QString clean = QDir::cleanPath(path);
    return clean == folder || clean.startsWith(folder + u'/');
}

// Whether any file the copy brought into the publish folder holds the
// marker of the files outside the drive root.
bool BroughtInFromOutside()
{
    QDirIterator it(sandbox->out, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.isSymLink() || !info.isFile())
            continue;
        QFile file(info.filePath());
        if (file.open(QIODevice::ReadOnly) && file.read(1 << 16).contains(outsideMarker))
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    const QString shm = QStringLiteral("/dev/shm");
    QByteArray base = QFile::encodeName((QFileInfo(shm).isDir() ? shm : QDir::tempPath()) +
                                        QStringLiteral("/orvalle-fuzz-links-XXXXXX"));
    if (!::mkdtemp(base.data()))
        Fail("cannot set up", QString::fromLocal8Bit(base));
    sandbox = new Sandbox;
    sandbox->base = QFileInfo(QFile::decodeName(base)).canonicalFilePath();
    sandbox->drive = sandbox->base + QStringLiteral("/drive");
    sandbox->out = sandbox->base + QStringLiteral("/out");

    Write(sandbox->drive + QStringLiteral("/pics/a.jpg"), "picture");
    Write(sandbox->drive + QStringLiteral("/docs/b.pdf"), "document");
    Write(sandbox->drive + QStringLiteral("/index.html"), "page");
    Write(sandbox->base + QStringLiteral("/secret/secret.txt"), outsideMarker);
    Write(sandbox->base + QStringLiteral("/x.jpg"), outsideMarker);
    QDir().mkpath(sandbox->base + QStringLiteral("/escape"));
    QDir().mkpath(sandbox->out);
    Link(sandbox->base + QStringLiteral("/secret"), sandbox->drive + QStringLiteral("/outside"));
    Link(QStringLiteral(".."), sandbox->drive + QStringLiteral("/up"));
    Link(QStringLiteral("../x.jpg"), sandbox->drive + QStringLiteral("/x.jpg"));
    if (::mkfifo(QFile::encodeName(sandbox->drive + QStringLiteral("/pipe.jpg")).constData(),
                 0600) != 0)
        Fail("cannot set up", sandbox->drive + QStringLiteral("/pipe.jpg"));
    Link(QStringLiteral("../escape"), sandbox->out + QStringLiteral("/link"));
    Link(QStringLiteral("."), sandbox->out + QStringLiteral("/self"));
    Link(QStringLiteral("../nothing"), sandbox->out + QStringLiteral("/dangling"));
    app.setProperty(driveRootProperty, sandbox->drive);
    // The sandbox goes with a run that ends normally; a finding keeps it.
    std::atexit([] { QDir(sandbox->base).removeRecursively(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Every rule shows in a short link; a long layout only makes deep folder
    // trees that slow each run down.
    if (size > 512)
        return -1;
    const QStringList lines =
        QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)).split(u'\n');
    if (lines.size() > 5)
        return -1; // a few layout entries reach every path; more only slow it down
    const QString url = lines.value(0);
    CMenuSettings menu;
    menu.publishFolders = lines.mid(1);
    const qsizetype scheme = url.indexOf(fileLinkScheme);
    const QString stored = scheme < 0 ? QString() : url.mid(scheme + fileLinkScheme.size());

    LinkedFile file;
    const bool accepted = ResolveLinkedFile(url, GetPublishSubFolder(menu, stored), file);
    if (accepted) {
        if (!file.root.isEmpty()) {
            if (file.root != sandbox->drive || !LexicallyInside(file.source, file.root))
                Fail("source outside the drive root", file.source);
        } else if (!file.source.startsWith(u'/')) {
            Fail("relative source accepted", file.source);
        }
        const QString target =
            sandbox->out + u'/' +
            (file.subFolder.isEmpty() ? file.fileName : file.subFolder + u'/' + file.fileName);
        if (file.fileName.isEmpty() || file.fileName.contains(u'/') || file.fileName == u"." ||
            file.fileName == u"..")
            Fail("no plain file name", file.fileName);
        if (!LexicallyInside(target, sandbox->out) || QDir::cleanPath(target) == sandbox->out)
            Fail("copy outside the publish folder", target);
    }

    // Publish for real only what stays in the sandbox: an absolute local
    // path could name anything on this machine.
    const bool inSandbox =
        accepted && (!file.root.isEmpty() || LexicallyInside(file.source, sandbox->base));
    const QMap<QString, QByteArray> before = Snapshot(sandbox->base, sandbox->out);
    CMenuItem item;
    item.url = url;
    if (inSandbox || !accepted)
        CopyLinkedFiles(menu, sandbox->out, item);
    else
        PrepareImagesFolder(menu, sandbox->out, stored);
    const QMap<QString, QByteArray> after = Snapshot(sandbox->base, sandbox->out);
    if (after != before) {
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            if (before.value(it.key()) != it.value())
                Fail("changed outside the publish folder", it.key());
        }
        Fail("removed outside the publish folder", QStringList(before.keys()).join(u' '));
    }
    if (accepted && !file.root.isEmpty() && BroughtInFromOutside())
        Fail("copied a file from outside the drive root", url);
    ResetOut();
    return 0;
}
