// The background job: what the work says arrives on the starting thread, in order and also
// for a receiver that comes late; whatever the work throws becomes a failure; a job can be
// stopped, and one that is still running when its owner goes is stopped and joined.
#include "base/BackgroundJob.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <new>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// Polls the condition while qWait runs this thread's event loop, which lets queued deliveries
// arrive between checks. At the deadline the condition is asked one last time, so a result that
// came during the last wait still counts.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds bound = 20s) {
    const QDeadlineTimer deadline(bound);
    while (!done()) {
        if (deadline.hasExpired())
            return done();
        QTest::qWait(5);
    }
    return true;
}

// Both the work's thread and every receiver's thread are recorded, so the test can tell where the
// work ran from where its results were heard.
TEST(BackgroundJob, ProgressDeliveriesAndTheEndArriveInOrderOnTheStartingThread) {
    CBackgroundJob job;
    QThread* const starter = QThread::currentThread();
    std::atomic<QThread*> workThread{nullptr};
    QStringList heard;
    QList<QThread*> heardOn;
    // Connected without a context object, so the lambda runs directly on whichever thread emits
    // the signal; that makes currentThread() a true record of it.
    QObject::connect(&job, &CBackgroundJob::Progress, [&](int number, int count) {
        heard << QStringLiteral("progress %1/%2").arg(number).arg(count);
        heardOn << QThread::currentThread();
    });
    QObject::connect(&job, &CBackgroundJob::Finished, [&] {
        heard << QStringLiteral("end");
        heardOn << QThread::currentThread();
    });
    int result = 0; // belongs to this thread: the work hands its value over
    ASSERT_TRUE(job.Start([&](CJobControl& control) {
        workThread = QThread::currentThread();
        for (int i = 1; i <= 3; ++i) {
            control.Progress(i, 3);
            // The loop variable is captured by value, since the call runs later, when the loop has
            // moved on. The other variables are touched only in delivered calls and on the
            // starting thread, so they need no lock.
            control.Deliver([&, i] {
                result += i;
                heard << QStringLiteral("result %1").arg(i);
                heardOn << QThread::currentThread();
            });
        }
    }));
    // No event loop has run since Start, so the end cannot have been heard yet: the job must count
    // as running even if its work is already done.
    EXPECT_TRUE(job.IsRunning());
    EXPECT_FALSE(job.Start([](CJobControl&) {})) << "one job at a time";
    ASSERT_TRUE(WaitUntil([&] { return job.EndCount() == 1; }));
    EXPECT_NE(workThread.load(), starter);
    // Progress and deliveries must share one queue: each result sits between its own progress
    // report and the next, and the end comes last.
    EXPECT_EQ(heard, (QStringList{"progress 1/3", "result 1", "progress 2/3", "result 2", "progress 3/3", "result 3",
                                  "end"}));
    for (QThread* thread : heardOn)
        EXPECT_EQ(thread, starter);
    // 1 + 2 + 3, so each delivery ran exactly once.
    EXPECT_EQ(result, 6);
    EXPECT_FALSE(job.IsRunning());
    EXPECT_EQ(job.LastOutcome(), CBackgroundJob::Outcome::Succeeded);
}

TEST(BackgroundJob, AReceiverConnectedAfterTheWorkEndedStillHearsTheEnd) {
    CBackgroundJob job;
    // Set as the work's last step. Waiting on its future blocks this thread without running
    // events, which WaitUntil would do.
    std::promise<void> workDone;
    ASSERT_TRUE(job.Start([&](CJobControl& control) {
        control.Progress(1, 1);
        workDone.set_value();
    }));
    // The work has ended before anyone listens, and no event loop ran meanwhile.
    ASSERT_EQ(workDone.get_future().wait_for(20s), std::future_status::ready);
    // The spies are attached only now, so what they count must have been kept for them until the
    // event loop ran.
    QSignalSpy progress(&job, &CBackgroundJob::Progress);
    QSignalSpy finished(&job, &CBackgroundJob::Finished);
    ASSERT_TRUE(WaitUntil([&] { return finished.size() == 1; }));
    EXPECT_EQ(progress.size(), 1);
    EXPECT_EQ(job.EndCount(), 1);

    // Without an event loop, Wait delivers what the work left, the end included.
    ASSERT_TRUE(job.Start([](CJobControl& control) { control.Progress(1, 1); }));
    job.Wait();
    // The spies keep counting across jobs: one signal of each kind from the first job and one from
    // this one.
    EXPECT_EQ(finished.size(), 2);
    EXPECT_EQ(progress.size(), 2);
    EXPECT_FALSE(job.IsRunning());
}

TEST(BackgroundJob, WhatTheWorkThrowsBecomesAFailure) {
    // One way for the work to end, with the outcome and failure text expected from it.
    struct Case {
        std::function<void()> fault;
        CBackgroundJob::Outcome outcome;
        QString text;
    };
    // Only an exception derived from std::exception other than bad_alloc brings a text; a thrown
    // int is a failure without one. The case that throws nothing comes last, on the same job, so
    // an outcome or text left over from an earlier failure would show.
    const std::vector<Case> cases = {
        {[] { throw std::bad_alloc(); }, CBackgroundJob::Outcome::OutOfMemory, QString()},
        {[] { throw std::runtime_error("disk gone"); }, CBackgroundJob::Outcome::Failed, QStringLiteral("disk gone")},
        {[] { throw 7; }, CBackgroundJob::Outcome::Failed, QString()},
        {[] {}, CBackgroundJob::Outcome::Succeeded, QString()},
    };
    CBackgroundJob job;
    QSignalSpy finished(&job, &CBackgroundJob::Finished);
    for (const Case& c : cases) {
        bool delivered = false;
        ASSERT_TRUE(job.Start([&](CJobControl& control) {
            // Queued before the fault, to check that a failure does not discard earlier
            // deliveries.
            control.Deliver([&] { delivered = true; });
            c.fault();
        }));
        // Reading the count after Start is sound because no events have run in between, so this
        // job's end is not yet in it.
        const int before = finished.size();
        // Waiting for the end also keeps the captured locals alive for as long as the work and its
        // delivery use them.
        ASSERT_TRUE(WaitUntil([&] { return finished.size() == before + 1; }));
        EXPECT_EQ(job.LastOutcome(), c.outcome) << c.text.toStdString();
        EXPECT_EQ(job.Succeeded(), c.outcome == CBackgroundJob::Outcome::Succeeded);
        EXPECT_EQ(job.FailureText(), c.text);
        EXPECT_TRUE(delivered) << "what was said before the fault still arrives";
        EXPECT_FALSE(job.IsRunning());
    }
    EXPECT_EQ(job.EndCount(), int(cases.size()));
}

TEST(BackgroundJob, CancelStopsWorkThatPollsAndOnlyTheRunningJob) {
    CBackgroundJob job;
    // If this request were remembered, the job started next would see it and could end before
    // taking its steps.
    job.Cancel(); // nothing runs: the next job is not stopped by it
    std::atomic<int> steps{0};
    ASSERT_TRUE(job.Start([&](CJobControl& control) {
        while (!control.Cancelled()) {
            ++steps;
            std::this_thread::sleep_for(1ms);
        }
    }));
    // More than two steps show that the work is really looping, so the cancel below meets it in
    // the middle and not before its start.
    ASSERT_TRUE(WaitUntil([&] { return steps.load() > 2; }));
    EXPECT_TRUE(job.IsRunning());
    job.Cancel();
    ASSERT_TRUE(WaitUntil([&] { return job.EndCount() == 1; }));
    EXPECT_EQ(job.LastOutcome(), CBackgroundJob::Outcome::Cancelled);
    // A cancelled job counts as succeeded here; only LastOutcome tells the two apart.
    EXPECT_TRUE(job.Succeeded());

    // Starts as true, so the check below also fails if the work never ran. It also shows that the
    // earlier cancel does not carry over to a new job.
    bool cancelledAtStart = true;
    ASSERT_TRUE(job.Start([&](CJobControl& control) { cancelledAtStart = control.Cancelled(); }));
    job.Wait();
    EXPECT_FALSE(cancelledAtStart);
    EXPECT_EQ(job.LastOutcome(), CBackgroundJob::Outcome::Succeeded);
}

// The flags and the counter are declared outside the inner block because they are read after the
// job is gone.
TEST(BackgroundJob, DestroyedWhileRunningStopsTheWorkAndJoinsIt) {
    std::atomic<bool> sawCancel{false};
    std::atomic<bool> workEnded{false};
    int heard = 0;
    {
        // Held by pointer so that the test chooses the moment of destruction.
        auto job = std::make_unique<CBackgroundJob>();
        QObject::connect(job.get(), &CBackgroundJob::Finished, [&] { ++heard; });
        QObject::connect(job.get(), &CBackgroundJob::Progress, [&] { ++heard; });
        std::promise<void> started;
        ASSERT_TRUE(job->Start([&](CJobControl& control) {
            auto holding = std::make_shared<std::vector<char>>(4096); // freed with the dropped delivery
            // Would add 4096 to the count if it ever ran, which sets it apart from a stray signal.
            control.Deliver([holding, &heard] { heard += int(holding->size()); });
            control.Progress(1, 1);
            // Signalled after the delivery and the progress report, so both are already waiting
            // when the job is destroyed.
            started.set_value();
            while (!control.Cancelled())
                std::this_thread::sleep_for(1ms);
            // Reached only when the loop has seen the cancel, which nobody requests but the job's
            // own destruction.
            sawCancel = true;
            workEnded = true;
        }));
        ASSERT_EQ(started.get_future().wait_for(20s), std::future_status::ready);
        job.reset();
        EXPECT_TRUE(workEnded.load()) << "joined before the job was gone";
    }
    EXPECT_TRUE(sawCancel.load());
    // Gives anything still queued its chance to run; without this the zero below would prove
    // nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, 0) << "nothing is delivered by a job that is gone";
}

} // namespace

int main(int argc, char** argv) {
    // Created before the tests and alive throughout them, since the waits above need an
    // application object to process events.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
