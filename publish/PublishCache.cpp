#include "publish/PublishCache.h"

#include "platform/SafeFiles.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstring>

#include <sys/stat.h>

namespace {

// A new layout, or another version of the host (whose pages may differ byte
// for byte from this one's), starts the record anew.
constexpr char magic[] = "orvalle publish record 1";

// Far above the record of any real site (about 200 bytes a page).
constexpr CReadLimit recordLimit{"a publish record", 256 * mebibyte, false};

// Control characters, blanks and "%" never stand in a field: they are
// written %XX; the "=" before it keeps an empty text a field of its own.
void AppendField(QByteArray& line, const QString& text)
{
    line += '=';
    const QByteArray bytes = text.toUtf8();
    for (const char c : bytes) {
        const auto u = uchar(c);
        if (u <= ' ' || u == '%' || u == 0x7F) {
            static constexpr char hex[] = "0123456789ABCDEF";
            line += '%';
            line += hex[u >> 4];
            line += hex[u & 15];
        } else {
            line += c;
        }
    }
}

QByteArray Field(const QString& text)
{
    QByteArray field;
    AppendField(field, text);
    return field;
}

std::optional<QString> Text(QByteArrayView field)
{
    if (!field.startsWith('='))
        return std::nullopt;
    field = field.sliced(1);
    if (!field.contains('%'))
        return QString::fromUtf8(field);
    return QString::fromUtf8(QByteArray::fromPercentEncoding(field.toByteArray()));
}

// Texts separated by blanks, each a field of its own.
void AppendList(QByteArray& line, const QStringList& texts)
{
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0)
            line += ' ';
        AppendField(line, texts[i]);
    }
}

std::optional<QStringList> ReadList(QByteArrayView field)
{
    QStringList texts;
    for (qsizetype at = 0; at < field.size();) {
        qsizetype blank = field.indexOf(' ', at);
        if (blank < 0)
            blank = field.size();
        const auto text = Text(field.sliced(at, blank - at));
        if (!text)
            return std::nullopt;
        texts.append(*text);
        at = blank + 1;
    }
    return texts;
}

QByteArray StampFields(const CFileStamp& stamp)
{
    return QByteArray::number(stamp.size) + '\t' + QByteArray::number(stamp.modifiedNs) + '\t' +
           QByteArray::number(stamp.inode) + '\t' + QByteArray::number(stamp.device);
}

bool ReadStamp(const QList<QByteArrayView>& fields, qsizetype at, CFileStamp& stamp)
{
    bool ok[4] = {};
    stamp.size = fields[at].toLongLong(&ok[0]);
    stamp.modifiedNs = fields[at + 1].toLongLong(&ok[1]);
    stamp.inode = fields[at + 2].toULongLong(&ok[2]);
    stamp.device = fields[at + 3].toULongLong(&ok[3]);
    return ok[0] && ok[1] && ok[2] && ok[3];
}

QByteArray Header()
{
    return QByteArray(magic) + ' ' + Field(QCoreApplication::applicationVersion()) + '\n';
}

// kind path source written(4) blocks [hash stamp(4) scanned tooDeep title bookmarks headings]
constexpr qsizetype fileFields = 8;
constexpr qsizetype pageFields = fileFields + 10;


void AppendLine(QByteArray& line, const CPublishCache::Entry& entry)
{
    line += QByteArray::number(int(entry.kind)) + '\t';
    AppendField(line, entry.path);
    line += '\t';
    AppendField(line, entry.source);
    line += '\t' + StampFields(entry.written) + '\t' + QByteArray::number(entry.blocks);
    if (const auto& page = entry.page) {
        line += '\t' + QByteArray::number(page->hash) + '\t' + StampFields(page->stamp) + '\t' +
                (page->scanned ? "1" : "0") + '\t' + (page->tooDeep ? "1" : "0") + '\t';
        AppendField(line, page->title);
        line += '\t';
        AppendList(line, page->bookmarks);
        line += '\t';
        AppendList(line, page->headings);
    }
    line += '\n';
}

std::optional<CPublishCache::Entry> ParseLine(QByteArrayView text)
{
    QList<QByteArrayView> fields;
    for (qsizetype at = 0;;) {
        const qsizetype tab = text.indexOf('\t', at);
        fields.append(text.sliced(at, (tab < 0 ? text.size() : tab) - at));
        if (tab < 0 || fields.size() > pageFields)
            break;
        at = tab + 1;
    }
    if (fields.size() != fileFields && fields.size() != pageFields)
        return std::nullopt;
    CPublishCache::Entry entry;
    bool ok = false;
    const int kind = fields[0].toInt(&ok);
    if (!ok || kind < 0 || kind > int(CPublishCache::Kind::Linked))
        return std::nullopt;
    entry.kind = CPublishCache::Kind(kind);
    const auto path = Text(fields[1]);
    const auto source = Text(fields[2]);
    entry.blocks = fields[7].toULongLong(&ok);
    if (!path || path->isEmpty() || !source || !ok || !ReadStamp(fields, 3, entry.written))
        return std::nullopt;
    entry.path = *path;
    entry.source = *source;
    if (fields.size() == pageFields) {
        CPublishCache::PageSource page;
        page.hash = fields[8].toULongLong(&ok);
        if (!ok || !ReadStamp(fields, 9, page.stamp))
            return std::nullopt;
        page.scanned = fields[13] == "1";
        page.tooDeep = fields[14] == "1";
        const auto title = Text(fields[15]);
        if (!title)
            return std::nullopt;
        page.title = *title;
        const auto bookmarks = ReadList(fields[16]);
        const auto headings = ReadList(fields[17]);
        if (!bookmarks || !headings)
            return std::nullopt;
        page.bookmarks = *bookmarks;
        page.headings = *headings;
        entry.page = std::move(page);
    }
    return entry;
}

} // namespace

namespace {

CFileStamp Stamp(const struct stat& info)
{
    CFileStamp stamp;
    if (!S_ISREG(info.st_mode))
        return stamp;
    stamp.size = info.st_size;
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.inode = info.st_ino;
    stamp.device = info.st_dev;
    return stamp;
}

} // namespace

CFileStamp StampOf(const QString& path)
{
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return CFileStamp();
    return Stamp(info);
}

CFileStamp StampOfOpen(int fd)
{
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0)
        return CFileStamp();
    return Stamp(info);
}

namespace {

constexpr quint64 prime1 = 0x9E3779B185EBCA87ull;
constexpr quint64 prime2 = 0xC2B2AE3D27D4EB4Full;
constexpr quint64 prime3 = 0x165667B19E3779F9ull;
constexpr quint64 prime4 = 0x85EBCA77C2B2AE63ull;
constexpr quint64 prime5 = 0x27D4EB2F165667C5ull;

quint64 Rotate(quint64 value, int bits)
{
    return (value << bits) | (value >> (64 - bits));
}

quint64 Word(const uchar* at)
{
    quint64 value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

quint64 Round(quint64 lane, quint64 input)
{
    return Rotate(lane + input * prime2, 31) * prime1;
}

quint64 Merge(quint64 hash, quint64 lane)
{
    return (hash ^ Round(0, lane)) * prime1 + prime4;
}

} // namespace

quint64 StableHash(const void* data, size_t size, quint64 seed)
{
    const auto* at = static_cast<const uchar*>(data);
    const uchar* const end = at + size;
    quint64 hash;
    if (size >= 32) {
        quint64 lanes[4] = {seed + prime1 + prime2, seed + prime2, seed, seed - prime1};
        for (; end - at >= 32; at += 32) {
            for (int i = 0; i < 4; ++i)
                lanes[i] = Round(lanes[i], Word(at + 8 * i));
        }
        hash = Rotate(lanes[0], 1) + Rotate(lanes[1], 7) + Rotate(lanes[2], 12) +
               Rotate(lanes[3], 18);
        for (const quint64 lane : lanes)
            hash = Merge(hash, lane);
    } else {
        hash = seed + prime5;
    }
    hash += size;
    for (; end - at >= 8; at += 8)
        hash = Rotate(hash ^ Round(0, Word(at)), 27) * prime1 + prime4;
    for (; at < end; ++at)
        hash = Rotate(hash ^ (*at * prime5), 11) * prime1;
    hash ^= hash >> 33;
    hash *= prime2;
    hash ^= hash >> 29;
    hash *= prime3;
    hash ^= hash >> 32;
    return hash;
}

quint64 ContentHash(const QByteArray& bytes)
{
    return StableHash(bytes.constData(), size_t(bytes.size()));
}

QString CPublishCache::FileName()
{
    return QStringLiteral(".orvalle-publish");
}

void CPublishCache::Load(const QString& outDir)
{
    out = outDir;
    last.clear();
    current.clear();
    loaded.clear();
    const QString path = outDir + u'/' + FileName();
    if (StampOf(path).size < 0)
        return;
    QByteArray bytes;
    QString error;
    if (!ReadFileBounded(path, recordLimit, bytes, &error) || !bytes.startsWith(Header()))
        return;
    QHash<QString, Entry> read;
    qsizetype at = Header().size();
    while (at < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', at);
        if (end < 0)
            return; // cut short: a record is whole or none of it counts
        const auto entry = ParseLine(QByteArrayView(bytes).sliced(at, end - at));
        if (!entry)
            return;
        read.insert(entry->path, *entry);
        at = end + 1;
    }
    last = std::move(read);
    loaded = std::move(bytes);
}

bool CPublishCache::Save(QString* error) const
{
    // A run that found everything as the last one left it has nothing to add.
    if (!loaded.isEmpty() && current == last)
        return true;
    // Files of the last run this one did not touch are still the
    // publisher's as long as they are as it left them.
    QHash<QString, Entry> all = current;
    for (auto it = last.cbegin(); it != last.cend(); ++it) {
        if (!all.contains(it.key()) && StampOf(out + u'/' + it.key()) == it->written)
            all.insert(it.key(), *it);
    }
    QStringList paths = all.keys();
    std::sort(paths.begin(), paths.end());
    QByteArray bytes = Header();
    for (const QString& path : paths)
        AppendLine(bytes, all.value(path));
    // A run that changed nothing leaves the record as it is.
    if (bytes == loaded)
        return true;
    return WriteFileWhole(out + u'/' + FileName(), bytes, error);
}

const CPublishCache::Entry* CPublishCache::Last(const QString& path) const
{
    const auto found = last.constFind(path);
    return found == last.cend() ? nullptr : &*found;
}

void CPublishCache::Record(Entry entry)
{
    current.insert(entry.path, std::move(entry));
}

void CPublishCache::RecordWritten(Kind kind, const QString& path, const QString& source)
{
    Entry entry;
    entry.kind = kind;
    entry.path = path;
    entry.source = source;
    entry.written = StampOf(out + u'/' + path);
    Record(std::move(entry));
}

QString CPublishCache::SourceOf(const QString& path) const
{
    const auto found = last.constFind(path);
    return found == last.cend() ? QString() : found->source;
}

QStringList CPublishCache::WrittenFiles() const
{
    QStringList paths = last.keys();
    std::sort(paths.begin(), paths.end());
    return paths;
}
