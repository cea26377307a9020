// A generated site of pages of about 20 KB in 20 folders: reading its bytes
// (the floor), describing it (site) and publishing it (publish --site-dir,
// which describes it too, then writes every page through a temporary file,
// all of them synced at once; the same with every sync turned off, the floor
// of a first publish; and again, when nothing changes), in the same run. 500 and 2,000
// pages show whether the peak memory grows with the number of pages (run one
// case per process, --benchmark_filter, to read each case's own peak).
#include "host/ModuleLoader.h"
#include "platform/FileBatch.h"
#include "publish/SiteFolder.h"
#include "publish/SitePublisher.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <map>
#include <memory>

namespace {

QByteArray MakePage(int number)
{
    QByteArray page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                      "<title>Page " +
                      QByteArray::number(number) +
                      "</title>\n<link rel=\"stylesheet\" href=\"../site.css\">\n</head>\n<body>\n";
    for (int section = 0; page.size() < 20000; ++section) {
        page += "<section id=\"part" + QByteArray::number(section) + "\">\n<h2>Part " +
                QByteArray::number(section) + "</h2>\n";
        page += "<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod "
                "tempor incididunt ut labore et dolore magna aliqua. <a href=\"page1.html\">"
                "Ut enim</a> ad minim veniam, quis nostrud exercitation ullamco laboris.</p>\n"
                "<!-- a comment with </body> in it -->\n</section>\n";
    }
    page += "<script>var done = \"</body>\";</script>\n</body>\n</html>\n";
    return page;
}

struct Site
{
    std::unique_ptr<QTemporaryDir> dir = std::make_unique<QTemporaryDir>();
    QString root;
    qint64 bytes = 0;
};

const Site& MakeSite(int pages)
{
    static std::map<int, Site> made;
    auto found = made.find(pages);
    if (found != made.end())
        return found->second;
    Site& site = made[pages];
    site.root = site.dir->filePath(QStringLiteral("site"));
    for (int i = 0; i < pages; ++i) {
        const QString folder = QStringLiteral("%1/folder%2").arg(site.root).arg(i % 20);
        QDir().mkpath(folder);
        QFile file(QStringLiteral("%1/page%2.html").arg(folder).arg(i));
        file.open(QIODevice::WriteOnly);
        site.bytes += file.write(MakePage(i));
    }
    return site;
}

CModuleLoader& Module()
{
    static CModuleLoader module;
    if (!module.IsLoaded()) {
        QString error;
        module.Load(QStringLiteral(ORVALLE_BINARY_DIR "/bin/Orvalle.uqvx"), &error);
    }
    return module;
}

void PeakMemory(benchmark::State& state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peakRssMB"] = double(usage.ru_maxrss) / 1024.0;
}

void BM_ReadBytes(benchmark::State& state)
{
    const Site& site = MakeSite(int(state.range(0)));
    for (auto _ : state) {
        qint64 total = 0;
        QDirIterator it(site.root, {QStringLiteral("*.html")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            file.open(QIODevice::ReadOnly);
            total += file.readAll().size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * site.bytes);
    PeakMemory(state);
}

void BM_Describe(benchmark::State& state)
{
    const Site& site = MakeSite(int(state.range(0)));
    for (auto _ : state) {
        CSiteFolder folder;
        QString error;
        folder.Scan(site.root, &error);
        benchmark::DoNotOptimize(folder.Description(QStringLiteral("index.html")));
    }
    state.SetBytesProcessed(state.iterations() * site.bytes);
    PeakMemory(state);
}

// First publish into an empty OUT (every page written and synced), or again
// onto what the last run wrote (nothing changes, nothing is written).
void Publish(benchmark::State& state, bool again)
{
    const Site& site = MakeSite(int(state.range(0)));
    auto object = Module().Create();
    if (!object) {
        state.SkipWithError("the module did not load");
        return;
    }
    const QString out = site.dir->filePath(QStringLiteral("out"));
    CSitePublishRequest request;
    request.siteDir = site.root;
    request.outDir = out;
    request.elementId = QStringLiteral("menu1");
    request.stylesheet = object->GetCSS();
    request.readyScript = object->GetDocumentReadyScript();
    request.withPlaceholders = [](const QString& text) { return text; };
    // The one summary line per run would fill the report.
    const int stdoutCopy = dup(STDOUT_FILENO);
    const int devNull = open("/dev/null", O_WRONLY);
    if (again) {
        dup2(devNull, STDOUT_FILENO);
        CSitePublisher(*object, request).Run();
        dup2(stdoutCopy, STDOUT_FILENO);
    }
    for (auto _ : state) {
        if (!again) {
            state.PauseTiming();
            QDir(out).removeRecursively();
            state.ResumeTiming();
        }
        dup2(devNull, STDOUT_FILENO);
        const int status = CSitePublisher(*object, request).Run();
        dup2(stdoutCopy, STDOUT_FILENO);
        if (status != 0)
            state.SkipWithError("publishing failed");
    }
    close(devNull);
    close(stdoutCopy);
    state.SetBytesProcessed(state.iterations() * site.bytes);
    PeakMemory(state);
}

void BM_Publish(benchmark::State& state)
{
    Publish(state, false);
}

// What eatmydata does, in process: every sync answers at once.
int NoSync(int)
{
    return 0;
}

void BM_PublishWithoutSyncs(benchmark::State& state)
{
    static const CDurabilityCalls noSyncs{NoSync, NoSync, ::rename};
    SetDurabilityCallsForTesting(&noSyncs);
    Publish(state, false);
    SetDurabilityCallsForTesting(nullptr);
}

void BM_PublishAgain(benchmark::State& state)
{
    Publish(state, true);
}

} // namespace

BENCHMARK(BM_ReadBytes)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Describe)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Publish)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PublishWithoutSyncs)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PublishAgain)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
