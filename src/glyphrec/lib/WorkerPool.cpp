#include "WorkerPool.h"

#include "EngineConfig.h"
#include "MachineLimits.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <system_error>
#include <thread>
#include <unistd.h>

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
    // Each idle helper holds its language models; past this many a large machine starts the
    // rest afresh rather than keep them all.
    constexpr size_t kMaxIdle = 16;
    return std::clamp<size_t>(size_t(AffinityCores()), 2, kMaxIdle);
}

size_t CWorkerPool::IdleCount()
{
    std::lock_guard lock(mutex);
    return idle.size();
}

std::unique_ptr<CWorkerProcess> CWorkerPool::Acquire(std::string& error)
{
    std::unique_ptr<CWorkerProcess> dead;
    {
        std::lock_guard lock(mutex);
        while (!idle.empty()) {
            std::unique_ptr<CWorkerProcess> worker = std::move(idle.back());
            idle.pop_back();
            if (worker->Usable()) {
                WakeWatcher(); // it no longer watches this one
                return worker;
            }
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
    if (idle.size() < MaxIdle()) {
        idle.push_back(std::move(worker));
        WakeWatcher();
    }
    // otherwise it is stopped as it goes out of scope
}

void CWorkerPool::WakeWatcher()
{
    // Called with the mutex held.
    if (!watching) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
            return; // no watcher: dead helpers are still found when they are next acquired
        wakeRead = fds[0];
        wakeWrite = fds[1];
        try {
            std::thread([this] { Watch(); }).detach();
        } catch (const std::system_error&) {
            close(wakeRead);
            close(wakeWrite);
            wakeRead = wakeWrite = -1;
            return;
        }
        watching = true;
    }
    const char byte = 1;
    while (write(wakeWrite, &byte, 1) < 0 && errno == EINTR) {
    }
    // A full pipe already has a wake-up waiting.
}

void CWorkerPool::Watch()
{
    for (;;) {
        std::vector<pollfd> fds{pollfd{wakeRead, POLLIN, 0}};
        std::vector<const CWorkerProcess*> watched;
        {
            std::lock_guard lock(mutex);
            for (const auto& worker : idle) {
                fds.push_back(pollfd{worker->SocketFd(), POLLIN, 0});
                watched.push_back(worker.get());
            }
        }
        if (poll(fds.data(), fds.size(), -1) < 0)
            continue; // EINTR; nothing else can fail with these descriptors
        if (fds[0].revents) {
            char buffer[64];
            while (read(wakeRead, buffer, sizeof buffer) > 0) {
            }
        }
        // An idle helper has nothing to say: a readable socket means it ended or misbehaves.
        // Only those still idle are taken; one acquired meanwhile is its new owner's.
        std::vector<std::unique_ptr<CWorkerProcess>> ended;
        {
            std::lock_guard lock(mutex);
            for (size_t k = 0; k < watched.size(); ++k) {
                if (!fds[k + 1].revents)
                    continue;
                const auto it = std::find_if(idle.begin(), idle.end(),
                                             [&](const auto& worker) {
                                                 return worker.get() == watched[k] &&
                                                        worker->SocketFd() == fds[k + 1].fd;
                                             });
                if (it != idle.end()) {
                    ended.push_back(std::move(*it));
                    idle.erase(it);
                }
            }
        }
        ended.clear(); // stopped and collected outside the lock
    }
}

} // namespace glyphrec
