#include "capture/AutoCaptureRunner.h"

#include <chrono>

CAutoCaptureRunner::CAutoCaptureRunner(Hooks runnerHooks, QObject* parent)
    : QObject(parent), hooks(std::move(runnerHooks)) {
    timer.setInterval(kLookMilliseconds);
    connect(&timer, &QTimer::timeout, this, [this] { Look(); });
}

CAutoCaptureRunner::~CAutoCaptureRunner() {
    timer.stop();
    job.Cancel();
}

std::int64_t CAutoCaptureRunner::Now() const {
    if (hooks.clock)
        return hooks.clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void CAutoCaptureRunner::SetOn(bool switchOn) {
    if (switchOn == on)
        return;
    // A look under way ends first, its result let go: the watcher is not touched from here
    // while it runs, and no photograph follows the switch.
    on = false;
    if (job.IsRunning())
        job.Wait();
    on = switchOn;
    stoppedByFailure = false;
    if (on) {
        watcher.Reset();
        shownState = CAutoCaptureWatcher::Waiting::ForPage;
        shownTaken = 0;
        timer.start();
    } else {
        timer.stop();
    }
    emit Changed();
}

bool CAutoCaptureRunner::Look() {
    if (!on || job.IsRunning() || !hooks.readFrame)
        return false;
    WatchedFrame frame = hooks.readFrame();
    if (frame.IsEmpty())
        return false;
    const AutoCaptureSettings settings = hooks.settings ? hooks.settings() : AutoCaptureSettings();
    const std::int64_t at = Now();
    return job.Start([this, frame = std::move(frame), settings, at](CJobControl& control) {
        watcher.SetStillMilliseconds(settings.stillMilliseconds);
        watcher.SetSensitivity(settings.sensitivity);
        const bool take = watcher.Feed(frame, at);
        const CAutoCaptureWatcher::Waiting state = watcher.State();
        const int taken = watcher.Taken();
        control.Deliver([this, take, state, taken] { Looked(take, state, taken); });
    });
}

void CAutoCaptureRunner::Looked(bool take, CAutoCaptureWatcher::Waiting state, int taken) {
    if (!on)
        return;
    const bool changed = state != shownState || taken != shownTaken;
    shownState = state;
    shownTaken = taken;
    if (take && hooks.takePhoto) {
        // No looks while the photograph is taken: a question or an error shown meanwhile runs
        // an event loop of its own, and a page counted as taken there would never be stored.
        timer.stop();
        const bool stored = hooks.takePhoto();
        if (!on)
            return; // switched off meanwhile (the camera stopped, the user chose so)
        if (!stored) {
            SetOn(false);
            stoppedByFailure = true;
            emit Changed();
            return;
        }
        timer.start();
        emit PhotoTaken();
    }
    if (changed)
        emit Changed();
}
