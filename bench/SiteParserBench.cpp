// Parsing of a site description: 200,000 pages in nested folders, each page
// with a bookmark (about 20 MB), and a tenth and a half of it, to show that
// the cost grows linearly. pugixml parses the same text in the same run as the peer.
// Also the heap each element of the tree costs.
#include "site/SiteStructure.h"

#include <QByteArray>
#include <QString>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <malloc.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>

namespace {

// 100 folders of 20 subfolders each, pages spread evenly below them.
QString MakeSite(int pages)
{
    QString text;
    text.reserve(qsizetype(pages) * 104 + 4096);
    text += u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<site name=\"Bench\">\r\n"_qs;
    const int folders = 100;
    const int subfolders = 20;
    const int perSubfolder = std::max(1, pages / (folders * subfolders));
    int page = 0;
    for (int f = 0; f < folders && page < pages; ++f) {
        text += QStringLiteral("  <folder name=\"Folder %1\">\r\n").arg(f);
        for (int s = 0; s < subfolders && page < pages; ++s) {
            text += QStringLiteral("   <folder name=\"Sub %1\">\r\n").arg(s);
            for (int p = 0; p < perSubfolder && page < pages; ++p, ++page) {
                text += QStringLiteral("    <page name=\"Page %1\" url=\"./f%2/s%3/page%1.html\"%4>"
                                       "\r\n     <bookmark name=\"Part %5\"/>\r\n    </page>\r\n")
                            .arg(page)
                            .arg(f)
                            .arg(s)
                            .arg(page == pages / 2 ? u" current_page=\"true\""_qs : QString())
                            .arg(p % 10);
            }
            text += u"   </folder>\r\n"_qs;
        }
        text += u"  </folder>\r\n"_qs;
    }
    text += u"</site>\r\n"_qs;
    return text;
}

const QString& Site(int pages)
{
    static std::map<int, QString> made;
    auto it = made.find(pages);
    if (it == made.end())
        it = made.emplace(pages, MakeSite(pages)).first;
    return it->second;
}

std::size_t CountNodes(const CSiteNode& node)
{
    std::size_t count = 0;
    std::vector<const CSiteNode*> pending{&node};
    while (!pending.empty()) {
        const CSiteNode* current = pending.back();
        pending.pop_back();
        ++count;
        for (const CSiteNode* child = current->FirstChild(); child; child = child->NextSibling())
            pending.push_back(child);
    }
    return count;
}

void BM_SiteStructureParse(benchmark::State& state)
{
    const QString& text = Site(int(state.range(0)));
    const qsizetype bytes = text.toUtf8().size();
    CSiteStructure site;
    for (auto _ : state) {
        site.Parse(text); // tears the previous tree down first
        benchmark::DoNotOptimize(site.root.FirstChild());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["MB"] = double(bytes) / 1e6;

    // Heap per element, measured on a fresh tree (text shared, not copied).
    site.Clear();
    const std::size_t before = mallinfo2().uordblks;
    site.Parse(text);
    const std::size_t after = mallinfo2().uordblks;
    const std::size_t nodes = CountNodes(site.root);
    state.counters["nodes"] = double(nodes);
    state.counters["heapPerNode"] = double(after - before) / double(nodes);
}

void BM_PugixmlParse(benchmark::State& state)
{
    const QByteArray utf8 = Site(int(state.range(0))).toUtf8();
    pugi::xml_document document;
    for (auto _ : state) {
        const pugi::xml_parse_result result =
            document.load_buffer(utf8.constData(), std::size_t(utf8.size()));
        if (!result) {
            state.SkipWithError(result.description());
            break;
        }
        benchmark::DoNotOptimize(document.first_child());
    }
    state.SetBytesProcessed(state.iterations() * utf8.size());
    state.counters["MB"] = double(utf8.size()) / 1e6;

    document.reset();
    const std::size_t before = mallinfo2().uordblks;
    document.load_buffer(utf8.constData(), std::size_t(utf8.size()));
    const std::size_t after = mallinfo2().uordblks;
    std::size_t nodes = 0;
    struct Counter : pugi::xml_tree_walker
    {
        std::size_t* count;
        bool for_each(pugi::xml_node& node) override
        {
            *count += node.type() == pugi::node_element;
            return true;
        }
    } counter;
    counter.count = &nodes;
    document.traverse(counter);
    state.counters["nodes"] = double(nodes);
    state.counters["heapPerNode"] = double(after - before) / double(nodes);
}

BENCHMARK(BM_SiteStructureParse)
    ->Arg(20000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlParse)->Arg(20000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

// Prints the figures the target is stated in once the runs are done: our
// throughput against pugixml's at each size, and how the time grows from the
// small to the large text.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // With --benchmark_repetitions the medians stand for the runs.
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const std::string name = run.run_name.str();
            if (!median && (run.run_type != Run::RT_Iteration || medians.count(name)))
                continue;
            if (median)
                medians.insert(name);
            const auto bytes = run.counters.find("bytes_per_second");
            if (bytes != run.counters.end())
                throughput[name] = double(bytes->second) / 1e6;
            seconds[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Summarize() const
    {
        for (const char* size : {"20000", "100000", "200000"}) {
            const std::string ours = std::string("BM_SiteStructureParse/") + size;
            const std::string peer = std::string("BM_PugixmlParse/") + size;
            if (!throughput.count(ours) || !throughput.count(peer))
                continue;
            std::printf("%s pages: site parser %.0f MB/s, pugixml %.0f MB/s, ratio %.2f\n", size,
                        throughput.at(ours), throughput.at(peer),
                        throughput.at(ours) / throughput.at(peer));
        }
        for (const char* name : {"BM_SiteStructureParse", "BM_PugixmlParse"}) {
            const std::string small = std::string(name) + "/20000";
            const std::string half = std::string(name) + "/100000";
            const std::string large = std::string(name) + "/200000";
            if (seconds.count(small) && seconds.count(half) && seconds.count(large))
                std::printf("%s: 10x the text takes %.2fx the time, 2x (10 to 20 MB) %.2fx\n", name,
                            seconds.at(large) / seconds.at(small),
                            seconds.at(large) / seconds.at(half));
        }
    }

private:
    std::map<std::string, double> throughput;
    std::map<std::string, double> seconds;
    std::set<std::string> medians;
};

} // namespace

int main(int argc, char** argv)
{
    // Keep freed memory in the process: otherwise glibc hands pugixml's
    // 20 MB buffer back to the system after every parse and the peer is
    // measured paging memory in, not parsing (4x slower at 20 MB).
    mallopt(M_MMAP_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Summarize();
    benchmark::Shutdown();
    return 0;
}
