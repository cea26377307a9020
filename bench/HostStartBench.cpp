// How long `tessaly-host new` takes as a whole process, against a program
// that only creates a QCoreApplication (the floor for a command without
// windows), one that also loads the module (which brings the widget
// libraries of its property sheet) and one that creates a QApplication
// (what every command paid before the host made the widget application only
// for windows).
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

#include <spawn.h>
#include <sys/wait.h>

#include <vector>

extern char** environ;

namespace {

void Run(benchmark::State& state, std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start the program");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program failed");
            return;
        }
    }
}

void HostNew(benchmark::State& state)
{
    QTemporaryDir dir;
    Run(state, {HOST_PROGRAM, "new", dir.filePath(QStringLiteral("menu.orv")).toStdString()});
}

void CoreApplicationOnly(benchmark::State& state)
{
    Run(state, {CORE_PROGRAM});
}

void CoreApplicationLoadingTheModule(benchmark::State& state)
{
    Run(state, {CORE_MODULE_PROGRAM, MODULE_FILE});
}

void WidgetApplicationOnly(benchmark::State& state)
{
    Run(state, {WIDGET_PROGRAM});
}

BENCHMARK(HostNew)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CoreApplicationOnly)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CoreApplicationLoadingTheModule)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(WidgetApplicationOnly)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The widget floor must not depend on a display being there.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // As the host does, so that Qt prints no note about a missing one.
    if (!getenv("XDG_RUNTIME_DIR") || !*getenv("XDG_RUNTIME_DIR")) {
        static const QTemporaryDir runtime;
        setenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit().constData(), 1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
