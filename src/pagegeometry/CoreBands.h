#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace PageGeom {

// Runs body(begin, end) over [0, rows) in as many bands as there are cores, when the work is
// large enough to pay for the threads. The bands write disjoint rows, so results never depend
// on the number of cores.
template <typename Body>
void ForRowBandsOnEveryCore(int rows, std::size_t workPerRow, Body&& body)
{
    constexpr std::size_t kMinWorkPerBand = std::size_t(1) << 19;
    const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t work = std::size_t(std::max(rows, 0)) * workPerRow;
    const int bands = int(std::min({ cores, std::size_t(std::max(rows, 1)), std::max<std::size_t>(1, work / kMinWorkPerBand) }));
    if (bands < 2) {
        body(0, rows);
        return;
    }
    std::vector<std::thread> helpers;
    auto bandEnd = [&](int band) { return int(std::size_t(rows) * std::size_t(band + 1) / std::size_t(bands)); };
    for (int band = 1; band < bands; ++band) {
        const int begin = bandEnd(band - 1), end = bandEnd(band);
        try {
            helpers.emplace_back([&body, begin, end] { body(begin, end); });
        } catch (...) {
            // No thread to be had: this band is done here, after the first.
            body(begin, end);
        }
    }
    body(0, bandEnd(0));
    for (std::thread& t : helpers)
        t.join();
}

} // namespace PageGeom
