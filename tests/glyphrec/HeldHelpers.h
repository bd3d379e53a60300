#pragma once

// The helper processes of a test: which there are, and a way to stop exactly the one that
// reads a given picture. Shared by the engine's tests and the program's recognition tests.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sched.h>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace held_helpers {

// Child processes of this test that run the helper program.
inline std::vector<pid_t> WorkerPids()
{
    std::vector<pid_t> pids;
    DIR* proc = opendir("/proc");
    while (dirent* entry = readdir(proc)) {
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        const size_t close = line.rfind(')');
        const size_t open = line.find('(');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        const std::string name = line.substr(open + 1, close - open - 1);
        std::istringstream rest(line.substr(close + 2));
        char state;
        int parent = 0;
        rest >> state >> parent;
        if (name == "glyphrec-worker" && parent == getpid())
            pids.push_back(std::atoi(entry->d_name));
    }
    closedir(proc);
    return pids;
}

// The state letter of a child process ('T' stopped, 'Z' not yet collected), 0 when gone.
inline char ProcessState(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
        return 0;
    return line[line.rfind(')') + 2];
}

// The processor cores this thread may run on (taskset narrows them), in order.
inline std::vector<int> OwnCpus()
{
    std::vector<int> cpus;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &set))
                cpus.push_back(cpu);
    return cpus;
}

// Keeps the calling thread, and the helpers it starts, to the first `count` of its cores.
inline bool KeepToCores(size_t count)
{
    const std::vector<int> cpus = OwnCpus();
    if (count == 0 || cpus.size() < count)
        return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    for (size_t i = 0; i < count; ++i)
        CPU_SET(cpus[i], &set);
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

// Polls `done` until it holds or `bound` has passed; whether it holds.
inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Ends this test's idle helpers and waits until they are collected, so that the next
// recognition starts helpers of its own.
inline bool EndIdleHelpers()
{
    for (pid_t pid : WorkerPids())
        kill(pid, SIGKILL);
    return WaitFor([] { return WorkerPids().empty(); }, std::chrono::seconds(20));
}

// While it lives, every helper started stops at each picture it takes and says which (the
// helper's GLYPHREC_WORKER_HOLD), so a test can kill or hold exactly the helper that reads a
// given picture, on any number of cores. Make it before the engines it is for.
class CHeldHelpers {
public:
    CHeldHelpers()
    {
        EXPECT_TRUE(EndIdleHelpers());
        setenv("GLYPHREC_WORKER_HOLD", QFile::encodeName(notes.path()).constData(), 1);
    }
    ~CHeldHelpers()
    {
        unsetenv("GLYPHREC_WORKER_HOLD");
        // Those still stopped would never go on; the next test starts helpers without holds.
        EXPECT_TRUE(EndIdleHelpers());
    }
    // The helpers stopped at a picture now, with the width of the picture each holds.
    std::map<pid_t, int> Held() const
    {
        std::map<pid_t, int> held;
        for (const QString& name : QDir(notes.path()).entryList({QStringLiteral("*.hold")}, QDir::Files)) {
            const pid_t pid = name.section(QLatin1Char('.'), 0, 0).toInt();
            std::ifstream note(notes.filePath(name).toStdString());
            int width = 0;
            if (pid > 0 && note >> width && ProcessState(pid) == 'T')
                held[pid] = width;
        }
        return held;
    }
    // The helper stopped at a picture this wide; 0 when none stops within the bound.
    pid_t WaitForHeld(int width) const
    {
        pid_t found = 0;
        WaitFor(
            [&] {
                for (const auto& [pid, held] : Held())
                    if (held == width)
                        found = pid;
                return found != 0;
            },
            std::chrono::seconds(60));
        return found;
    }
    // Lets every stopped helper go on except those holding a picture this wide.
    void ContinueAllBut(int width) const
    {
        for (const auto& [pid, held] : Held())
            if (held != width)
                kill(pid, SIGCONT);
    }

private:
    QTemporaryDir notes;
};

} // namespace held_helpers
