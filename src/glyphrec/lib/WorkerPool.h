#pragma once

#include "WorkerProcess.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace glyphrec {

// Keeps helper processes alive between engine starts, so the language models they have
// loaded survive the restart before every recognition. Shared by all engines of the process.
// A thread of its own watches the idle helpers: one that dies (killed, out of memory) is
// collected at once instead of lingering as a zombie until the next recognition.
class CWorkerPool {
public:
    static CWorkerPool& Instance();

    // An idle, healthy worker, or a freshly started one; null with error on failure.
    std::unique_ptr<CWorkerProcess> Acquire(std::string& error);
    // Takes a worker back; broken ones and those beyond the idle limit are stopped.
    void Release(std::unique_ptr<CWorkerProcess> worker);
    // Helpers waiting for a recognition now.
    size_t IdleCount();

    // Where the helper program lies: beside this library.
    static std::string WorkerPath();

private:
    CWorkerPool() = default;

    // Enough idle workers for a parallel batch on every core, so that the next batch finds
    // its language models loaded.
    static size_t MaxIdle();
    // Tells the watching thread that the idle list changed; starts it the first time.
    void WakeWatcher();
    void Watch();

    std::mutex mutex;
    std::vector<std::unique_ptr<CWorkerProcess>> idle;
    int wakeRead = -1, wakeWrite = -1; // a pipe that interrupts the watcher's poll
    bool watching = false;
};

} // namespace glyphrec
