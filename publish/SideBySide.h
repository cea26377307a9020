#pragma once

#include <QThread>

#include <algorithm>
#include <thread>
#include <vector>

// Runs `work` on as many threads as the machine has cores (at most eight, the
// caller's own among them, never more than `items`); each call of `work` takes
// its pieces from a counter it shares with the others and returns when none
// are left. Parsing pages is most of a publish and needs nothing shared.
template<typename Work> void RunSideBySide(qsizetype items, const Work& work)
{
    const qsizetype workers =
        std::min<qsizetype>(std::clamp(QThread::idealThreadCount(), 1, 8), items);
    std::vector<std::thread> threads;
    for (qsizetype i = 1; i < workers; ++i)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
}
