// Store and load of a large menu through CArchive, against QDataStream doing
// the same work (the peer) and a plain copy of the archive bytes (the limit);
// and a module object loaded from an object file of that menu: by a CArchive
// on the QFile, on a QBuffer of the same bytes, and the way the host does it.
// Also the cost of refusing hostile files: a huge count, a huge string length
// and a deep nesting, which must fail fast and without allocating.
#include "bench/LargeMenu.h"
#include "host/ModuleLoader.h"
#include "host/ObjectFile.h"
#include "model/MenuItem.h"
#include "model/MenuItemArchive.h"
#include "model/MenuSettings.h"
#include "model/SettingsArchive.h"
#include "platform/Archive.h"
#include "platform/ObjectBytes.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstring>

namespace {

const CMenuItemArray& Menu()
{
    static const CMenuItemArray menu = LargeMenu();
    return menu;
}

QByteArray StoreArchive(const CMenuItemArray& menu)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(&buffer, CArchive::store);
    SerializeMenuItems(ar, const_cast<CMenuItemArray&>(menu));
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
        SerializeMenuItems(ar, menu);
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
const QByteArray& MenuObjectBytes()
{
    static const QByteArray bytes = [] {
        CMenuSettings settings;
        settings.menuItems = Menu();
        return StoreToBytes([&settings](CArchive& ar) { SerializeSettings(ar, settings); });
    }();
    return bytes;
}

// The object file of the large menu, written once for the benchmarks below.
const QString& MenuObjectPath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("menu.orv"));
        QFile file(p);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(MenuObjectBytes()) != MenuObjectBytes().size() || !file.flush())
            qFatal("cannot write %s", qPrintable(p));
        return p;
    }();
    return path;
}

// A module object loaded by a CArchive straight on `device`.
void LoadObjectFrom(benchmark::State& state, QIODevice& device)
{
    CModuleLoader::ExtensionPtr object = Module().Create();
    CArchive ar(&device, CArchive::load);
    object->Serialize(ar);
    if (ar.BytesRemaining() != 0)
        state.SkipWithError("the object did not take all its bytes");
    benchmark::DoNotOptimize(object.get());
}

void BM_ArchiveOnFile(benchmark::State& state)
{
    for (auto _ : state) {
        QFile file(MenuObjectPath());
        if (!file.open(QIODevice::ReadOnly))
            return state.SkipWithError("cannot open the object file");
        LoadObjectFrom(state, file);
    }
    state.SetBytesProcessed(state.iterations() * MenuObjectBytes().size());
}

void BM_ArchiveOnBuffer(benchmark::State& state)
{
    for (auto _ : state) {
        QBuffer buffer(const_cast<QByteArray*>(&MenuObjectBytes()));
        buffer.open(QIODevice::ReadOnly);
        LoadObjectFrom(state, buffer);
    }
    state.SetBytesProcessed(state.iterations() * MenuObjectBytes().size());
}

// What the host does for every command that takes an object file.
void BM_HostLoadObjectFile(benchmark::State& state)
{
    for (auto _ : state) {
        CModuleLoader::ExtensionPtr object = Module().Create();
        QString error;
        if (!LoadObjectFile(*object, MenuObjectPath(), &error))
            return state.SkipWithError(qPrintable(error));
        benchmark::DoNotOptimize(object.get());
    }
    state.SetBytesProcessed(state.iterations() * MenuObjectBytes().size());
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
            SerializeSettings(ar, settings);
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
BENCHMARK(BM_ArchiveOnFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArchiveOnBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HostLoadObjectFile)->Unit(benchmark::kMillisecond);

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
