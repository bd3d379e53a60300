#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace PageGeom {

// Runs body(begin, end) over [0, rows) in bands of rows, one thread a band, as many bands as
// there are cores and as the work pays for (each band at least about a million steps). The
// bands write disjoint rows, so results never depend on how many there were.
template <typename Body>
void ForRowBands(int rows, std::size_t workPerRow, Body&& body)
{
    constexpr std::size_t kMinWorkForThread = std::size_t(1) << 20;
    const std::size_t work = rows > 0 ? std::size_t(rows) * workPerRow : 0;
    const unsigned cores = std::thread::hardware_concurrency();
    std::size_t bands = std::min<std::size_t>({ std::size_t(cores == 0 ? 1 : cores), work / kMinWorkForThread,
                                                std::size_t(rows > 0 ? rows : 0) });
    if (bands < 2) {
        body(0, rows);
        return;
    }
    std::vector<std::thread> others;
    others.reserve(bands - 1);
    auto begin = [rows, bands](std::size_t band) { return int(std::size_t(rows) * band / bands); };
    std::size_t started = 1;
    for (; started < bands; ++started) {
        try {
            others.emplace_back([&body, b = begin(started), e = begin(started + 1)] { body(b, e); });
        } catch (...) {
            break; // no more threads to be had: the rest is done here
        }
    }
    body(0, begin(1));
    if (started < bands)
        body(begin(started), rows);
    for (std::thread& t : others)
        t.join();
}

} // namespace PageGeom
