#pragma once

#include <QObject>

#include <atomic>
#include <functional>
#include <thread>

// The thread of one image operation. It runs the document's work and then tells the wait
// dialog, through a queued signal, that it may close; everything else the work needs to say
// to the user-interface thread it posts itself.
class COperationWorker : public QObject {
    Q_OBJECT
public:
    explicit COperationWorker(QObject* parent = nullptr) : QObject(parent) {}
    ~COperationWorker() override;
    COperationWorker(const COperationWorker&) = delete;
    COperationWorker& operator=(const COperationWorker&) = delete;

    // Starts `work` on a new thread; false while the previous one still runs.
    bool Start(std::function<void()> work);
    bool IsRunning() const { return running.load(); }
    // Waits for the thread to end.
    void Wait();

signals:
    // The work is done; emitted on the worker thread as its last act.
    void Finished();

private:
    std::thread thread;
    std::atomic<bool> running{false};
};
