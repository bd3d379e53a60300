#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <ctime>

// CPU seconds of the whole process, all its threads.
inline double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Runs the event loop for `seconds`, sleeping while there is nothing to do: a loop that polls
// would measure itself.
inline void RunFor(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

// The CPU seconds the process spends per wall second while its event loop runs for `seconds`.
inline double CpuPerSecond(double seconds) {
    const double cpuStart = ProcessCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    RunFor(seconds);
    return (ProcessCpuSeconds() - cpuStart) / (double(wall.elapsed()) / 1000.0);
}
