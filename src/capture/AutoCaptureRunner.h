#pragma once

#include "base/BackgroundJob.h"
#include "capture/AutoCaptureWatcher.h"
#include "config/AutoCaptureSettings.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

// Automatic capture while it is switched on: a few times a second the live frame, made small
// and grey, is handed to the watcher on a thread of its own (one look at a time; a frame that
// comes while a look is under way is skipped), and each time the watcher says so, one
// photograph is taken on this thread exactly as a click takes it.
class CAutoCaptureRunner : public QObject {
    Q_OBJECT
public:
    static constexpr int kLookMilliseconds = 150;
    static constexpr int kWatchWidth = 240;

    struct Hooks {
        std::function<WatchedFrame()> readFrame;           // the latest frame, reduced; empty: none yet
        // The photograph path of a click; false when the photograph could not be stored (a
        // full disk, a save folder gone): automatic capture then switches itself off, since
        // every further page would be lost the same way.
        std::function<bool()> takePhoto;
        std::function<AutoCaptureSettings()> settings;      // read afresh for every look
        std::function<std::int64_t()> clock;                // milliseconds; empty: a steady clock
    };

    explicit CAutoCaptureRunner(Hooks hooks, QObject* parent = nullptr);
    ~CAutoCaptureRunner() override;

    // Switching on starts afresh: no page counts as taken.
    void SetOn(bool on);
    bool IsOn() const { return on; }
    // It went off by itself because a photograph could not be stored; until switched on again.
    bool StoppedByFailure() const { return stoppedByFailure; }
    CAutoCaptureWatcher::Waiting State() const { return shownState; }
    int Taken() const { return shownTaken; }
    // One look now, as the timer does; false when none was started (off, a look under way,
    // no frame).
    bool Look();
    // Waits for a look under way and delivers its result; for callers without an event loop.
    void Wait() { job.Wait(); }

signals:
    void Changed();    // what the indicator says has changed (or automatic capture went off)
    void PhotoTaken(); // one photograph was taken; confirm it to the user

private:
    void Looked(bool take, CAutoCaptureWatcher::Waiting state, int taken);
    std::int64_t Now() const;

    Hooks hooks;
    bool on = false;
    bool stoppedByFailure = false;
    QTimer timer;
    // Touched by the looks only while one runs; the user-interface thread keeps its own copy
    // of what they found.
    CAutoCaptureWatcher watcher;
    CAutoCaptureWatcher::Waiting shownState = CAutoCaptureWatcher::Waiting::ForPage;
    int shownTaken = 0;
    // Last, so that a look under way ends before the watcher goes.
    CBackgroundJob job;
};
