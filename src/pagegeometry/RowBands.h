#pragma once

#include <cstddef>
#include <thread>

namespace PageGeom {

// Runs body(begin, end) over [0, rows), in two bands on two threads when the work is large
// enough to pay for a thread. The bands write disjoint rows, so results never depend on it.
template <typename Body>
void ForRowBands(int rows, std::size_t workPerRow, Body&& body)
{
    constexpr std::size_t kMinWorkForThread = std::size_t(1) << 20;
    if (rows < 2 || std::size_t(rows) * workPerRow < kMinWorkForThread
        || std::thread::hardware_concurrency() < 2) {
        body(0, rows);
        return;
    }
    const int middle = rows / 2;
    std::thread second;
    try {
        second = std::thread([&body, middle, rows] { body(middle, rows); });
    } catch (...) {
        // No thread to be had: the same work, one band after the other.
        body(0, rows);
        return;
    }
    body(0, middle);
    second.join();
}

} // namespace PageGeom
