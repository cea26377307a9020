// Stylesheet and markup generation through the extension's own operations,
// for the default menu and for 100 to 10,000 items. Each run also times a
// memcpy of the same number of output bytes, so the "per_memcpy" counter says
// how many copies of the text one generation costs; the complexity fit shows
// whether the work per item stays constant.
#include "module/MenuExtension.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<CMenuExtension> MakeMenu(int items)
{
    auto menu = std::make_unique<CMenuExtension>();
    const RECT bounds{0, 0, 64, 64};
    menu->Move(&bounds);
    // The default object keeps its five items; larger menus get captions and
    // links of the usual length.
    if (items != menu->Settings().menuItems.GetSize()) {
        menu->Settings().menuItems.SetSize(items);
        for (int i = 0; i < items; ++i) {
            CMenuItem& item = menu->Settings().menuItems[i];
            item.text = QStringLiteral("Item %1").arg(i + 1);
            item.url = QStringLiteral("https://www.example.com/section/page-%1.html").arg(i + 1);
            item.target = i % 3 == 0 ? QStringLiteral("_blank") : QString();
            item.color = COLORREF(0x00101010u * (unsigned(i) % 15));
        }
    }
    return menu;
}

// Seconds per memcpy of `bytes`, hot in cache, over enough repetitions to be
// well above the clock's resolution.
double MemcpySeconds(std::size_t bytes)
{
    std::vector<char> from(bytes, 'x');
    std::vector<char> to(bytes);
    const int repetitions =
        int(std::max<std::size_t>(16, (256u << 20) / std::max<std::size_t>(bytes, 1)));
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repetitions; ++i) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / repetitions;
}

enum class Output
{
    Css,
    Html,
    Both
};

void Generate(benchmark::State& state, Output what)
{
    const int items = int(state.range(0));
    const auto menu = MakeMenu(items);
    qsizetype units = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        units = 0;
        if (what != Output::Html) {
            QString css = menu->GetCSS();
            units += css.size();
            benchmark::DoNotOptimize(css.constData());
        }
        if (what != Output::Css) {
            QString html = menu->GetHtml(u"");
            units += html.size();
            benchmark::DoNotOptimize(html.constData());
        }
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    const std::size_t bytes = std::size_t(units) * sizeof(char16_t);
    const double perGeneration = elapsed.count() / double(state.iterations());
    state.SetComplexityN(items);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
    state.counters["out_bytes"] = double(bytes);
    state.counters["ns_per_byte"] = perGeneration * 1e9 / double(bytes);
    state.counters["per_memcpy"] = perGeneration / MemcpySeconds(bytes);
}

void BM_GetCSS(benchmark::State& state)
{
    Generate(state, Output::Css);
}

void BM_GetHtml(benchmark::State& state)
{
    Generate(state, Output::Html);
}

void BM_GetCSSAndHtml(benchmark::State& state)
{
    Generate(state, Output::Both);
}

// 5 is the default object's own menu.
void ItemCounts(benchmark::internal::Benchmark* b)
{
    b->Arg(5)->Arg(100)->Arg(1000)->Arg(10000);
}

BENCHMARK(BM_GetCSS)->Apply(ItemCounts)->Complexity(benchmark::oN);
BENCHMARK(BM_GetHtml)->Apply(ItemCounts)->Complexity(benchmark::oN);
BENCHMARK(BM_GetCSSAndHtml)->Apply(ItemCounts)->Complexity(benchmark::oN);

} // namespace

BENCHMARK_MAIN();
