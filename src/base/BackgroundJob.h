#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class CBackgroundJob;
class QEvent;

// What a running piece of work may do besides its work: ask whether it should stop, and say
// something to the thread that started it. Everything it says arrives there in the order it
// was said, and before the end of the job.
class CJobControl {
public:
    // The starter asked the work to stop; work that can stop polls this between its steps.
    bool Cancelled() const;
    // Step `number` (from 1) of `count` is being worked on: the job's Progress signal.
    void Progress(int number, int count) const;
    // Runs `call` on the starting thread. A result that the starting thread keeps is handed
    // over this way, so that nothing there ever reads what the work is still writing.
    void Deliver(std::function<void()> call) const;

private:
    friend class CBackgroundJob;
    explicit CJobControl(CBackgroundJob& owner) : job(owner) {}
    CBackgroundJob& job;
};

// Runs one piece of work at a time on a thread of its own. Whatever the work throws, an
// allocation that failed included, ends the job with a failure instead of the program.
// Progress, deliveries and the end reach the thread this object lives in as queued calls, so
// a receiver connected after the start still sees them when its event loop runs; the end is
// also kept (Outcome, EndCount) for whoever asks later. The thread is always joined: at the
// delivered end, in Wait and, after a request to stop, in the destructor.
class CBackgroundJob : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        None,        // no job has ended yet
        Succeeded,   // the work returned
        Cancelled,   // the work returned after it was asked to stop
        OutOfMemory, // the work threw std::bad_alloc
        Failed,      // the work threw anything else; FailureText says what, when it could
    };
    using Work = std::function<void(CJobControl& control)>;

    explicit CBackgroundJob(QObject* parent = nullptr);
    // Asks a running work to stop and waits for its thread; what it had still to deliver is
    // dropped with this object.
    ~CBackgroundJob() override;
    CBackgroundJob(const CBackgroundJob&) = delete;
    CBackgroundJob& operator=(const CBackgroundJob&) = delete;

    // Starts `work` on a new thread; false while the previous job has not ended, or without
    // an application object. Call it on the thread this object lives in.
    bool Start(Work work);
    // Asks the running work to stop; it ends as it sees fit, and the job ends as usual.
    void Cancel();
    // From Start until the end has been delivered.
    bool IsRunning() const { return running; }
    // Of the last job that ended.
    Outcome LastOutcome() const { return outcome; }
    bool Succeeded() const { return outcome == Outcome::Succeeded || outcome == Outcome::Cancelled; }
    QString FailureText() const { return failureText; }
    // How many jobs have ended: a waiter that comes late counts rather than waits for a signal.
    int EndCount() const { return ends; }
    // Waits for the thread and delivers everything it left, the end included; for callers
    // without an event loop. On this object's thread.
    void Wait();

signals:
    // Step `number` of `count`, as the work reported it.
    void Progress(int number, int count);
    // The job has ended (Outcome tells how); its thread has been joined, so a receiver may
    // start the next job at once.
    void Finished();

protected:
    bool event(QEvent* event) override;

private:
    friend class CJobControl;
    void Run(Work work, std::unique_ptr<QEvent> endEvent);
    void Conclude();

    std::thread thread;
    std::atomic<bool> cancelRequested{false};
    bool running = false;
    // Written by the worker before it posts its end, read here only after that end arrived.
    Outcome workerOutcome = Outcome::None;
    QString workerFailureText;
    Outcome outcome = Outcome::None;
    QString failureText;
    int ends = 0;
};
