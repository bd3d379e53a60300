#pragma once

#include <functional>

// The repeating timer timed capture runs on. The live view uses a Qt timer; tests step a
// timer of their own instead of waiting whole intervals.
class CRepeatingTimer {
public:
    virtual ~CRepeatingTimer() = default;
    // (Re)starts with `milliseconds` between two calls of `tick`.
    virtual void Start(int milliseconds, std::function<void()> tick) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
};
