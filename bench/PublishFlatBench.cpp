// tessaly-host publish of a flat menu of 10,000 and 100,000 items, every
// caption below the contrast minimum, against the floor: tessaly-host script
// loading the same file and generating its stylesheet and markup. Both run
// as whole programs, so the ratio is what a user waits. Publish must stay
// within twice the floor and grow linearly (10,000 → 100,000 at most 12 ×).
#include "host/ObjectFile.h"
#include "module/MenuExtension.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>

namespace {

struct Menu
{
    std::unique_ptr<QTemporaryDir> dir = std::make_unique<QTemporaryDir>(
        (QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                   : QDir::tempPath()) +
        QStringLiteral("/orvalle-bench-XXXXXX"));
    QString file;
    QString script;
};

const Menu& FlatMenu(int items)
{
    static std::map<int, Menu> made;
    if (auto found = made.find(items); found != made.end())
        return found->second;
    Menu& menu = made[items];
    CMenuExtension object;
    object.Settings().menuItems.RemoveAll();
    for (int i = 0; i < items; ++i) {
        CMenuItem item;
        item.text = QStringLiteral("Item %1").arg(i);
        item.url = QStringLiteral("https://www.example.com/page-%1.html").arg(i);
        item.color = 0xC0C0C0; // white on silver: every item warns
        object.Settings().menuItems.Add(item);
    }
    menu.file = menu.dir->filePath(QStringLiteral("flat.orv"));
    QString error;
    if (!SaveObjectFile(object, menu.file, &error))
        qFatal("%s", qPrintable(error));
    menu.script = menu.dir->filePath(QStringLiteral("generate.txt"));
    QFile script(menu.script);
    if (!script.open(QIODevice::WriteOnly) ||
        script.write("Load " + QFile::encodeName(menu.file) + "\nGetCSS\nGetHtml \"\"\n") <= 0)
        qFatal("cannot write the script");
    return menu;
}

void Run(benchmark::State& state, const QStringList& args)
{
    for (auto _ : state) {
        QProcess host;
        host.setStandardOutputFile(QProcess::nullDevice());
        host.setStandardErrorFile(QProcess::nullDevice());
        host.start(QStringLiteral(HOST_PROGRAM), args);
        if (!host.waitForFinished(600000) || host.exitCode() != 0) {
            state.SkipWithError("the host failed");
            return;
        }
    }
    state.SetComplexityN(state.range(0));
}

void BM_ScriptLoadAndGenerate(benchmark::State& state)
{
    const Menu& menu = FlatMenu(int(state.range(0)));
    Run(state, {QStringLiteral("--module"), QStringLiteral(MODULE_FILE), QStringLiteral("script"),
                menu.script});
}

void BM_PublishFlatMenu(benchmark::State& state)
{
    const Menu& menu = FlatMenu(int(state.range(0)));
    Run(state, {QStringLiteral("--module"), QStringLiteral(MODULE_FILE), QStringLiteral("publish"),
                menu.file, QStringLiteral("--out"), menu.dir->filePath(QStringLiteral("out"))});
}

} // namespace

BENCHMARK(BM_ScriptLoadAndGenerate)
    ->Arg(10000)
    ->Arg(100000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PublishFlatMenu)
    ->Arg(10000)
    ->Arg(100000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
