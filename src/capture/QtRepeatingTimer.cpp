#include "capture/QtRepeatingTimer.h"

CQtRepeatingTimer::CQtRepeatingTimer() {
    QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
        if (onTick)
            onTick();
    });
}

void CQtRepeatingTimer::Start(int milliseconds, std::function<void()> tick) {
    onTick = std::move(tick);
    timer.start(milliseconds);
}
