/*
 * Adapts a QTimer to the repeating-timer interface: Start keeps the callback, which each timeout
 * then runs until Stop.
 */
#pragma once

#include "capture/RepeatingTimer.h"

#include <QTimer>

#include <memory>

// CRepeatingTimer on a QTimer of the user-interface thread.
class CQtRepeatingTimer : public CRepeatingTimer {
public:
    CQtRepeatingTimer();

    void Start(int milliseconds, std::function<void()> tick) override;
    void Stop() override { timer.stop(); }
    bool IsActive() const override { return timer.isActive(); }

private:
    QTimer timer;
    std::function<void()> onTick;
    // Held only here; the timeout handler watches it weakly to notice that the tick destroyed this
    // object.
    std::shared_ptr<bool> lifetime = std::make_shared<bool>(true);
};
