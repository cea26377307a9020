// Publishing's work on the links as the item count grows, 10,000 and
// 100,000 items: reading every link through the interface (what a host does
// before it copies), and the host's whole linked-file pass (read, hold back,
// CopyFiles, report) with one item in a hundred linking a local file. Both
// must grow linearly: the complexity fit and the time per item say so.
//
// The copies go to /dev/shm when there is one, so that the disk's sync time
// does not hide the work that grows with the items.
#include "publish/PublishedLinks.h"
#include "module/MenuExtension.h"
#include "platform/StoredPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

// Top-level items with nine sub-items each, one of them with a sub-item of
// its own: links at three depths, numbered in pre-order. Every hundredth
// item links one of ten local files under `files`; the rest link pages.
std::unique_ptr<CMenuExtension> MakeMenu(int items, const QString& files = QString())
{
    auto menu = std::make_unique<CMenuExtension>();
    menu->Settings().menuItems.RemoveAll();
    int number = 0;
    auto link = [&]() {
        const int n = number++;
        if (!files.isEmpty() && n % 100 == 0)
            return u"file://"_qs +
                   StoredPathFromLocal(files + QStringLiteral("/doc%1.pdf").arg(n / 100 % 10));
        return QStringLiteral("https://www.example.com/section/page-%1.html").arg(n);
    };
    while (number < items) {
        CMenuItem top;
        top.text = QStringLiteral("Item %1").arg(number);
        top.url = link();
        for (int i = 0; i < 9 && number < items; ++i) {
            CMenuItem sub;
            sub.url = link();
            if (i == 0 && number < items) {
                CMenuItem deeper;
                deeper.url = link();
                sub.subItems.Add(deeper);
            }
            top.subItems.Add(sub);
        }
        menu->Settings().menuItems.Add(top);
    }
    return menu;
}

// Wall time per item of one iteration, in nanoseconds.
double NanosecondsPerItem(std::chrono::steady_clock::time_point start,
                          const benchmark::State& state, int items)
{
    const std::chrono::duration<double, std::nano> elapsed =
        std::chrono::steady_clock::now() - start;
    return elapsed.count() / double(state.iterations()) / double(items);
}

void BM_ReadEveryLink(benchmark::State& state)
{
    const int items = int(state.range(0));
    const auto menu = MakeMenu(items);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const int count = menu->GetURLCount();
        qsizetype units = 0;
        for (int i = 0; i < count; ++i)
            units += menu->GetURL(i).size();
        benchmark::DoNotOptimize(units);
    }
    state.SetComplexityN(items);
    state.counters["ns_per_item"] = NanosecondsPerItem(start, state, items);
}

void BM_PublishLinkedFiles(benchmark::State& state)
{
    const int items = int(state.range(0));
    const QString base =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    QTemporaryDir temp(base + QStringLiteral("/orvalle-bench-XXXXXX"));
    const QString files = temp.filePath(QStringLiteral("files"));
    QDir().mkpath(files);
    for (int i = 0; i < 10; ++i) {
        QFile file(files + QStringLiteral("/doc%1.pdf").arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(4096, 'x')) != 4096) {
            state.SkipWithError("cannot write the linked files");
            return;
        }
    }
    const QString out = temp.filePath(QStringLiteral("out"));
    const auto menu = MakeMenu(items, files);
    const QStringList folders{QStringLiteral("pdf|docs")};
    QStringList folderCopy = folders;
    menu->SetPublishFolders(folderCopy);
    const QStringList hostFiles{out + QStringLiteral("/index.html"),
                                out + QStringLiteral("/jquery-1.12.4.min.js")};
    qsizetype lines = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        lines = PublishLinkedFiles(*menu, out, folders, hostFiles).lines.size();
        benchmark::DoNotOptimize(lines);
    }
    state.SetComplexityN(items);
    state.counters["report_lines"] = double(lines);
    state.counters["ns_per_item"] = NanosecondsPerItem(start, state, items);
}

// A million items as well: past the caches at 100,000 already, so from there
// on the growth is the algorithm's alone.
BENCHMARK(BM_ReadEveryLink)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_PublishLinkedFiles)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
