#include "WorkerPool.h"

#include "EngineConfig.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <thread>

namespace glyphrec {

CWorkerPool& CWorkerPool::Instance()
{
    // Never destroyed: a worker thread of the program may still use it while the process
    // exits, and the workers end by themselves when their sockets close with the process.
    static CWorkerPool* pool = new CWorkerPool;
    return *pool;
}

std::string CWorkerPool::WorkerPath()
{
    Dl_info info{};
    std::string folder;
    if (dladdr(reinterpret_cast<void*>(&CWorkerPool::WorkerPath), &info) && info.dli_fname) {
        char resolved[PATH_MAX];
        const std::string self = realpath(info.dli_fname, resolved) ? resolved : info.dli_fname;
        const size_t slash = self.rfind('/');
        if (slash != std::string::npos)
            folder = self.substr(0, slash + 1);
    }
    return folder + "glyphrec-worker";
}

size_t CWorkerPool::MaxIdle()
{
    const size_t cores = std::thread::hardware_concurrency();
    return std::clamp<size_t>(cores, 2, kMaxParallel);
}

std::unique_ptr<CWorkerProcess> CWorkerPool::Acquire(std::string& error)
{
    std::unique_ptr<CWorkerProcess> dead;
    {
        std::lock_guard lock(mutex);
        while (!idle.empty()) {
            std::unique_ptr<CWorkerProcess> worker = std::move(idle.back());
            idle.pop_back();
            if (worker->Usable())
                return worker;
            dead = std::move(worker); // stopped outside the lock
        }
    }
    dead.reset();
    return CWorkerProcess::Spawn(WorkerPath(), error);
}

void CWorkerPool::Release(std::unique_ptr<CWorkerProcess> worker)
{
    if (!worker || worker->Broken())
        return;
    std::lock_guard lock(mutex);
    if (idle.size() < MaxIdle())
        idle.push_back(std::move(worker));
    // otherwise it is stopped as it goes out of scope
}

} // namespace glyphrec
