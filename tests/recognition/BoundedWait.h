#pragma once

#include <QDeadlineTimer>
#include <QTest>

#include <chrono>
#include <functional>

// Runs this thread's event loop until `done` holds or `bound` has passed; whether it holds.
// What a batch reports arrives as queued calls, so the loop must run for it to arrive.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound) {
    const QDeadlineTimer deadline(bound);
    while (!done()) {
        if (deadline.hasExpired())
            return done();
        QTest::qWait(5);
    }
    return true;
}
