// Store and load of a large menu through CArchive, against QDataStream doing
// the same work (the peer) and a plain copy of the archive bytes (the limit);
// and the host loading an object file of that menu from disk, against the
// same bytes through a QBuffer.
// Also the cost of refusing hostile files: a huge count, a huge string length
// and a deep nesting, which must fail fast and without allocating.
#include "host/ModuleLoader.h"
#include "host/ObjectFile.h"
#include "model/MenuItem.h"
#include "model/MenuItemArray.h"
#include "module/MenuSettings.h"
#include "platform/Archive.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstring>

namespace {

// 1,000 top-level items with 9 sub-items each, each of those with 10 of its
// own: 100,000 items on three levels.
CMenuItemArray MakeMenu()
{
    static const char16_t* const targets[] = {u"", u"_blank", u"_self", u"_top"};
    CMenuItemArray menu;
    int serial = 0;
    auto fill = [&serial](CMenuItem& item, const QString& section) {
        ++serial;
        item.text = QStringLiteral("%1 %2").arg(section).arg(serial);
        item.title = item.text;
        item.url =
            serial % 7 == 0
                ? QStringLiteral("file://C:\\Sites\\assets\\images\\photo-%1.jpg").arg(serial)
                : QStringLiteral("https://www.example.com/%1/page-%2.html")
                      .arg(section.toLower())
                      .arg(serial);
        item.target = QString::fromUtf16(targets[serial % 4]);
        item.color = COLORREF(0x00101010u * (serial % 15));
    };
    menu.SetSize(1000);
    for (CMenuItem& top : menu) {
        fill(top, QStringLiteral("Products"));
        top.subItems.SetSize(9);
        for (CMenuItem& sub : top.subItems) {
            fill(sub, QStringLiteral("Category"));
            sub.subItems.SetSize(10);
            for (CMenuItem& leaf : sub.subItems)
                fill(leaf, QStringLiteral("Article"));
        }
    }
    return menu;
}

const CMenuItemArray& Menu()
{
    static const CMenuItemArray menu = MakeMenu();
    return menu;
}

QByteArray StoreArchive(const CMenuItemArray& menu)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(&buffer, CArchive::store);
    const_cast<CMenuItemArray&>(menu).Serialize(ar);
    ar.Close();
    return bytes;
}

// The peer: the same fields in the same order, with QDataStream's own
// encodings (32-bit lengths and counts), into the same structures.
void WriteStream(QDataStream& out, const CMenuItemArray& items)
{
    out << quint32(items.GetSize());
    for (const CMenuItem& item : items) {
        out << item.text << item.url << item.target << item.reservedText << item.title
            << quint32(item.color);
        WriteStream(out, item.subItems);
    }
}

void ReadStream(QDataStream& in, CMenuItemArray& items)
{
    quint32 count = 0;
    in >> count;
    items.SetSize(int(count));
    for (CMenuItem& item : items) {
        quint32 color = 0;
        in >> item.text >> item.url >> item.target >> item.reservedText >> item.title >> color;
        item.color = color;
        ReadStream(in, item.subItems);
    }
}

QByteArray StoreStream(const CMenuItemArray& menu)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    WriteStream(out, menu);
    return bytes;
}

void BM_ArchiveStore(benchmark::State& state)
{
    const CMenuItemArray& menu = Menu();
    qint64 size = 0;
    for (auto _ : state) {
        QByteArray bytes = StoreArchive(menu);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["bytes"] = double(size);
}

void BM_ArchiveLoad(benchmark::State& state)
{
    const QByteArray bytes = StoreArchive(Menu());
    for (auto _ : state) {
        QBuffer buffer(const_cast<QByteArray*>(&bytes));
        buffer.open(QIODevice::ReadOnly);
        CArchive ar(&buffer, CArchive::load);
        CMenuItemArray menu;
        menu.Serialize(ar);
        benchmark::DoNotOptimize(menu.GetSize());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_DataStreamStore(benchmark::State& state)
{
    const CMenuItemArray& menu = Menu();
    qint64 size = 0;
    for (auto _ : state) {
        QByteArray bytes = StoreStream(menu);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["bytes"] = double(size);
}

void BM_DataStreamLoad(benchmark::State& state)
{
    const QByteArray bytes = StoreStream(Menu());
    for (auto _ : state) {
        QDataStream in(bytes);
        in.setByteOrder(QDataStream::LittleEndian);
        CMenuItemArray menu;
        ReadStream(in, menu);
        benchmark::DoNotOptimize(menu.GetSize());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_MemcpyArchiveBytes(benchmark::State& state)
{
    const QByteArray bytes = StoreArchive(Menu());
    QByteArray copy(bytes.size(), Qt::Uninitialized);
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.constData(), size_t(bytes.size()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The module built beside the benchmark, as the host loads it.
const CModuleLoader& Module()
{
    static const CModuleLoader* const module = [] {
        auto* loader = new CModuleLoader;
        QString error;
        if (!loader->Load(CModuleLoader::DefaultModulePath(), &error))
            qFatal("%s", qPrintable(error));
        return loader;
    }();
    return *module;
}

// The object file of the large menu: the settings archive around it.
const QByteArray& ObjectBytes()
{
    static const QByteArray bytes = [] {
        CMenuSettings settings;
        settings.menuItems = Menu();
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        CArchive ar(&buffer, CArchive::store);
        settings.SerializeSettings(ar);
        ar.Close();
        return out;
    }();
    return bytes;
}

void BM_HostLoadObjectFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("menu.orv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(ObjectBytes()) != ObjectBytes().size())
        return state.SkipWithError("cannot write the object file");
    file.close();
    for (auto _ : state) {
        CModuleLoader::ExtensionPtr object = Module().Create();
        QString error;
        if (!LoadObjectFile(*object, path, &error))
            return state.SkipWithError(qPrintable(error));
        benchmark::DoNotOptimize(object.get());
    }
    state.SetBytesProcessed(state.iterations() * ObjectBytes().size());
}

// The same object and bytes, from memory.
void BM_HostLoadObjectBuffer(benchmark::State& state)
{
    for (auto _ : state) {
        CModuleLoader::ExtensionPtr object = Module().Create();
        QBuffer buffer(const_cast<QByteArray*>(&ObjectBytes()));
        buffer.open(QIODevice::ReadOnly);
        CArchive ar(&buffer, CArchive::load);
        object->Serialize(ar);
        benchmark::DoNotOptimize(object.get());
    }
    state.SetBytesProcessed(state.iterations() * ObjectBytes().size());
}

long PeakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Loads hostile bytes, expecting the archive to refuse them; reports how much
// the peak resident memory grew while doing so.
void RunRefusal(benchmark::State& state, const QByteArray& bytes)
{
    const long before = PeakRssKiB();
    for (auto _ : state) {
        QBuffer buffer(const_cast<QByteArray*>(&bytes));
        buffer.open(QIODevice::ReadOnly);
        CArchive ar(&buffer, CArchive::load);
        CMenuSettings settings;
        try {
            settings.SerializeSettings(ar);
            state.SkipWithError("hostile archive was accepted");
            return;
        } catch (const CArchiveException&) {
        }
    }
    state.counters["peak_rss_growth_KiB"] = double(PeakRssKiB() - before);
    state.counters["input_bytes"] = double(bytes.size());
}

void BM_RefuseHugeCount(benchmark::State& state)
{
    // A 20-byte object file whose item count claims 4,000,000,000 items.
    QByteArray bytes = QByteArray::fromHex("64000000"
                                           "00000000"
                                           "ffff00286bee");
    bytes.append(6, '\0');
    RunRefusal(state, bytes);
}

void BM_RefuseHugeString(benchmark::State& state)
{
    // One item whose caption claims 2^31 UTF-16 code units.
    QByteArray bytes = QByteArray::fromHex("64000000"
                                           "00000000"
                                           "0100"
                                           "fffeff"
                                           "ffffff"
                                           "00000080");
    bytes.append(16, 'x');
    RunRefusal(state, bytes);
}

void BM_RefuseDeepNesting(benchmark::State& state)
{
    // 1,000,000 levels of one item each, in the smallest encoding (8-bit
    // empty strings): 11 MB.
    constexpr int levels = 1000000;
    static const QByteArray bytes = [] {
        QByteArray b = QByteArray::fromHex("64000000"
                                           "00000000"
                                           "0100");
        const QByteArray level = QByteArray::fromHex("0000000000"
                                                     "ff000000"
                                                     "0100");
        b.reserve(10 + qsizetype(levels) * level.size());
        for (int i = 0; i < levels; ++i)
            b += level;
        return b;
    }();
    RunRefusal(state, bytes);
}

} // namespace

// The refusals first, before the large menu raises the peak memory they are
// measured against.
BENCHMARK(BM_RefuseHugeCount)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefuseHugeString)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RefuseDeepNesting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArchiveStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataStreamStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataStreamLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyArchiveBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostLoadObjectFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostLoadObjectBuffer)->Unit(benchmark::kMillisecond);

// The host finds its module beside its own binary, which needs the application.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
