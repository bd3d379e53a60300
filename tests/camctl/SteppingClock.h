#pragma once

#include "SerialPort.h"

#include <chrono>

// A clock for the serial port's write time-outs that moves on by `step` each time it is
// read and counts its readings, so a test sees how a write spent its time without waiting
// for it.
class SteppingClock {
public:
    explicit SteppingClock(std::chrono::milliseconds step) : step(step) {}

    CSerialPort::Clock Function() {
        return [this] {
            ++readings;
            const auto reading = now;
            now += step;
            return reading;
        };
    }
    int Readings() const { return readings; }

private:
    std::chrono::milliseconds step;
    std::chrono::steady_clock::time_point now{};
    int readings = 0;
};
