#include "capture/QtRepeatingTimer.h"

#include <QElapsedTimer>

CQtRepeatingTimer::CQtRepeatingTimer() {
    QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
        if (!onTick)
            return;
        QElapsedTimer took;
        took.start();
        const std::weak_ptr<bool> alive = lifetime;
        onTick();
        if (alive.expired())
            return; // the tick closed what owned this timer (a modal message lets that happen)
        // A tick that outlasts the period (a photograph on a slow machine) would otherwise be
        // followed by the next one at once, and the window would never get to paint or take
        // input again; the next tick then waits one whole period from here.
        if (timer.isActive() && took.elapsed() >= timer.interval())
            timer.start();
    });
}

void CQtRepeatingTimer::Start(int milliseconds, std::function<void()> tick) {
    onTick = std::move(tick);
    timer.start(milliseconds);
}
