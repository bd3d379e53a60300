#include "base/BackgroundJob.h"

#include <QCoreApplication>
#include <QEvent>

#include <exception>
#include <new>
#include <system_error>
#include <utility>

namespace {

// Sent by a job to itself only, so its number need not be told apart from anyone else's.
constexpr QEvent::Type kJobEnded = static_cast<QEvent::Type>(QEvent::User + 1700);

QString TextOf(const std::exception& error) {
    try {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return {}; // no room even for the text: the failure stays without it
    }
}

} // namespace

bool CJobControl::Cancelled() const { return job.cancelRequested.load(); }

void CJobControl::Progress(int number, int count) const {
    CBackgroundJob* target = &job;
    QMetaObject::invokeMethod(
        target, [target, number, count] { emit target->Progress(number, count); }, Qt::QueuedConnection);
}

void CJobControl::Deliver(std::function<void()> call) const {
    QMetaObject::invokeMethod(&job, std::move(call), Qt::QueuedConnection);
}

CBackgroundJob::CBackgroundJob(QObject* parent) : QObject(parent) {}

CBackgroundJob::~CBackgroundJob() {
    cancelRequested.store(true);
    if (thread.joinable())
        thread.join();
}

bool CBackgroundJob::Start(Work work) {
    // Without the application object there is no queue to carry what the work says.
    if (running || !QCoreApplication::instance())
        return false;
    // Made here, so that a worker short of memory can still say that it has ended.
    auto endEvent = std::make_unique<QEvent>(kJobEnded);
    cancelRequested.store(false);
    workerOutcome = Outcome::None;
    workerFailureText.clear();
    if (thread.joinable())
        thread.join();
    try {
        thread = std::thread([this, work = std::move(work), endEvent = std::move(endEvent)]() mutable {
            Run(std::move(work), std::move(endEvent));
        });
    } catch (const std::system_error&) {
        return false; // no thread to be had: nothing was started
    }
    running = true;
    return true;
}

void CBackgroundJob::Run(Work work, std::unique_ptr<QEvent> endEvent) {
    Outcome result = Outcome::Succeeded;
    try {
        // The work, and what it holds, ends inside the protected part.
        Work own = std::move(work);
        CJobControl control(*this);
        own(control);
        if (cancelRequested.load())
            result = Outcome::Cancelled;
    } catch (const std::bad_alloc&) {
        result = Outcome::OutOfMemory;
    } catch (const std::exception& error) {
        result = Outcome::Failed;
        workerFailureText = TextOf(error);
    } catch (...) {
        result = Outcome::Failed;
    }
    workerOutcome = result;
    // Posted after every delivery of the work, so it arrives after them.
    QCoreApplication::postEvent(this, endEvent.release());
}

void CBackgroundJob::Cancel() {
    if (running)
        cancelRequested.store(true);
}

bool CBackgroundJob::event(QEvent* e) {
    if (e->type() == kJobEnded) {
        Conclude();
        return true;
    }
    return QObject::event(e);
}

void CBackgroundJob::Conclude() {
    // The worker's last act was to post the end: the join is immediate.
    if (thread.joinable())
        thread.join();
    outcome = workerOutcome;
    failureText = workerFailureText;
    running = false;
    ++ends;
    emit Finished();
}

void CBackgroundJob::Wait() {
    if (thread.joinable() && running)
        thread.join();
    QCoreApplication::sendPostedEvents(this, 0);
}
