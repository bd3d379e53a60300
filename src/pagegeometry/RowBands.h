#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>

#include <sched.h>

namespace PageGeom {

// The cores this process may run on: `taskset` and cgroup cpusets narrow them, so a process
// pinned to two cores splits its work in two, not in as many bands as the machine has cores.
inline unsigned UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return unsigned(CPU_COUNT(&set));
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : cores;
}

// How many bands ForRowBands splits `rows` rows of `workPerRow` steps into: one a core, as far
// as each band holds at least about a million steps.
inline std::size_t RowBandCount(int rows, std::size_t workPerRow)
{
    constexpr std::size_t kMinWorkForThread = std::size_t(1) << 20;
    const std::size_t work = rows > 0 ? std::size_t(rows) * workPerRow : 0;
    return std::max<std::size_t>(1, std::min<std::size_t>({ std::size_t(UsableCores()), work / kMinWorkForThread,
                                                            std::size_t(rows > 0 ? rows : 0) }));
}

namespace Detail {

// Runs bands [first, last) of `bands`: each thread starts the upper half of its bands on a
// new thread and goes on with the lower half, so the threads are started side by side in a
// few rounds rather than one after the other by the caller. A thread that cannot be had
// leaves its bands to the thread that asked for it.
template <typename Body>
void RunBands(int rows, std::size_t bands, std::size_t first, std::size_t last, Body& body)
{
    auto begin = [rows, bands](std::size_t band) { return int(std::size_t(rows) * band / bands); };
    while (last - first > 1) {
        const std::size_t middle = first + (last - first + 1) / 2;
        std::thread upper;
        try {
            upper = std::thread([rows, bands, middle, last, &body] { RunBands(rows, bands, middle, last, body); });
        } catch (...) {
            break; // no more threads to be had: the rest is done here, one band after the other
        }
        RunBands(rows, bands, first, middle, body);
        upper.join();
        return;
    }
    for (std::size_t band = first; band < last; ++band)
        body(band, begin(band), begin(band + 1));
}

} // namespace Detail

// Runs body(band, begin, end) over [0, rows) in `bands` bands of rows (band 0 on the calling
// thread, the others on threads of their own). A band may keep its own sums in slot `band` of
// an array of `bands` slots; results never depend on how many bands there were as long as the
// slots are added up in band order, or the bands write disjoint rows.
template <typename Body>
void ForRowBandsIndexed(int rows, std::size_t bands, Body&& body)
{
    bands = std::min<std::size_t>(bands, std::size_t(rows > 0 ? rows : 0));
    if (bands < 2) {
        body(std::size_t(0), 0, rows);
        return;
    }
    Detail::RunBands(rows, bands, 0, bands, body);
}

// Runs body(begin, end) over [0, rows) in bands of rows, one thread a band, as many bands as
// RowBandCount gives. The bands write disjoint rows, so results never depend on how many
// there were; a body that adds into shared sums needs ForRowBandsIndexed and a slot a band.
template <typename Body>
void ForRowBands(int rows, std::size_t workPerRow, Body&& body)
{
    ForRowBandsIndexed(rows, RowBandCount(rows, workPerRow), [&body](std::size_t, int begin, int end) { body(begin, end); });
}

} // namespace PageGeom
