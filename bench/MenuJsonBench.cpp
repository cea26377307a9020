// The menu's JSON form on a menu of 100,000 items, each against what Qt's
// own JSON costs for the same work. Every iteration times both, so the
// "per_qt" counter is the ratio within one run:
// - import: our reader building the object and storing its archive bytes,
//   against QJsonDocument::fromJson on the same text plus storing the object;
// - export: loading the archive bytes and writing the text, against loading
//   them plus QJsonDocument::toJson of the same tree.
#include "bench/LargeMenu.h"
#include "model/MenuJson.h"
#include "model/MenuSettings.h"
#include "model/SettingsArchive.h"
#include "platform/ObjectBytes.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

const CMenuJsonOptions options{false, QStringLiteral("file:///usr/share/orvalle/menu.schema.json")};

CMenuSettings& Menu()
{
    static CMenuSettings settings = [] {
        CMenuSettings s = NewMenuSettings();
        s.menuItems = LargeMenu();
        return s;
    }();
    return settings;
}

QByteArray Store(CMenuSettings& settings)
{
    return StoreToBytes([&settings](CArchive& ar) { SerializeSettings(ar, settings); });
}

const QByteArray& MenuBytes()
{
    static const QByteArray bytes = Store(Menu());
    return bytes;
}

const QByteArray& MenuText()
{
    static const QByteArray text = MenuJsonFromObjectBytes(MenuBytes(), options);
    return text;
}

void BM_JsonImport(benchmark::State& state)
{
    const QByteArray& text = MenuText();
    double ours = 0, qt = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        QByteArray bytes;
        CJsonError error;
        if (!ObjectBytesFromMenuJson(text, bytes, error))
            return state.SkipWithError("the text does not import");
        benchmark::DoNotOptimize(bytes.data());
        ours += Seconds(start);

        start = Clock::now();
        const QJsonDocument document = QJsonDocument::fromJson(text);
        benchmark::DoNotOptimize(document.isObject());
        QByteArray stored = Store(Menu());
        benchmark::DoNotOptimize(stored.data());
        qt += Seconds(start);
        if (bytes != stored)
            return state.SkipWithError("the text imports to other bytes");
    }
    state.SetBytesProcessed(state.iterations() * text.size());
    state.counters["per_qt"] = ours / qt;
    state.counters["ours_ms"] = ours * 1e3 / double(state.iterations());
    state.counters["qt_ms"] = qt * 1e3 / double(state.iterations());
    state.counters["text_mb"] = double(text.size()) / 1e6;
}

void BM_JsonExport(benchmark::State& state)
{
    const QByteArray& bytes = MenuBytes();
    const QJsonDocument tree = QJsonDocument::fromJson(MenuText());
    double ours = 0, qt = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        const QByteArray text = MenuJsonFromObjectBytes(bytes, options);
        benchmark::DoNotOptimize(text.data());
        ours += Seconds(start);

        start = Clock::now();
        CMenuSettings loaded = NewMenuSettings();
        LoadFromBytes(bytes, [&loaded](CArchive& ar) { SerializeSettings(ar, loaded); });
        benchmark::DoNotOptimize(loaded.menuItems.GetSize());
        const QByteArray written = tree.toJson(QJsonDocument::Indented);
        benchmark::DoNotOptimize(written.data());
        qt += Seconds(start);
        if (text != MenuText())
            return state.SkipWithError("the export changed");
    }
    state.SetBytesProcessed(state.iterations() * MenuText().size());
    state.counters["per_qt"] = ours / qt;
    state.counters["ours_ms"] = ours * 1e3 / double(state.iterations());
    state.counters["qt_ms"] = qt * 1e3 / double(state.iterations());
}

} // namespace

BENCHMARK(BM_JsonImport)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_JsonExport)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
