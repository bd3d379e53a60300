#pragma once

#include "capture/RecordingPlan.h"
#include "document/picture/PictureBuffer.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QPainter;

// Encodes frames handed to it into a video file on a pipeline of its own: Offer copies a
// frame (and paints the overlay onto the copy) on the caller's thread and queues it at the
// pipeline's source; converting, scaling, encoding and writing run on the framework's
// streaming threads. A frame that finds the queue full is dropped here and counted, so the
// caller never waits for the encoder. Everything the pipeline reports (its end, a failure)
// reaches the thread this object lives in as a queued call.
//
// The file is written as it goes, by the framework's file sink, not through the replacing
// file: a recording cut short by a full disk or a pulled camera must leave what was recorded.
class CVideoRecorder : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Recording, Stopping };
    enum class Failure {
        None,
        MissingElement, // an encoder, muxer or source is not installed: detail names it
        CannotStart,    // the pipeline would not run (file not writable, no microphone, ...)
        DiskFull,       // the file could not grow: the disk is full or a size limit was hit
        Other,          // any other failure of the running pipeline
    };
    struct Options {
        QString path;
        QSize frameSize;          // of the frames that will be offered
        int framesPerSecond = 15; // nominal; every frame carries the time it was offered at
        bool withSound = false;
        // The microphone; tests use a generated tone.
        QString audioSource = QStringLiteral("autoaudiosrc");
        // Frames waiting for the encoder at most; 0: about one second of frames, at least four.
        int queueFrames = 0;
    };
    struct Counts {
        std::uint64_t offered = 0; // frames handed to Offer while recording
        std::uint64_t dropped = 0; // of those, dropped because the encoder was behind
        std::uint64_t encoded = 0; // frames that left the encoder for the file
        std::uint64_t sound = 0;   // encoded pieces of sound that left for the file
    };
    using OverlayPainter = std::function<void(QPainter&, const QSize& frameSize)>;
    // Whether an element is installed (the framework's registry unless replaced).
    using Installed = RecordingPlan::Installed;

    explicit CVideoRecorder(QObject* parent = nullptr);
    ~CVideoRecorder() override;

    // Paints onto every frame before it is encoded, on the thread that offers the frames, in
    // the frame's own pixels (top-left origin). Empty: frames are recorded as they come.
    void SetOverlayPainter(OverlayPainter painter) { overlay = std::move(painter); }
    void SetInstalledCheck(Installed check) { installed = std::move(check); }

    // False, with LastFailure/LastDetail saying why, when the recording could not begin.
    bool Start(const Options& options);
    // Ends the stream: what is queued is encoded, the file is closed and Finished follows.
    void Stop();
    // One frame (bottom-up 24-bit BGR, the live frame's layout) of the size given to Start.
    // Returns false when it was dropped or nothing records.
    bool Offer(const CPictureBuffer& frame);

    State CurrentState() const { return state; }
    bool IsRecording() const { return state == State::Recording; }
    Counts FrameCounts() const;
    const QString& Path() const { return options.path; }
    Failure LastFailure() const { return failure; }
    // The missing element(s) or the framework's message.
    const QString& LastDetail() const { return detail; }
    const QString& MissingPackages() const { return missingPackages; }
    const RecordingPlan& Plan() const { return plan; }
    QString Description() const { return description; }

    // Waits up to `milliseconds` for a stop under way to finish, running this thread's events.
    bool WaitUntilIdle(int milliseconds);

signals:
    // The recording ended: normally (Failure::None) or cut short; the file holds what was
    // encoded until then.
    void Finished(CVideoRecorder::Failure failure, const QString& detail);

private:
    struct Pipeline;
    void OnPipelineEnded();
    void OnPipelineError(bool diskFull, const QString& message);
    void TearDown();
    void WatchStop(int generation, std::uint64_t encodedBefore);

    Options options;
    RecordingPlan plan;
    QString description;
    OverlayPainter overlay;
    Installed installed;
    State state = State::Idle;
    Failure failure = Failure::None;
    QString detail;
    QString missingPackages;
    std::uint64_t offered = 0;
    std::uint64_t dropped = 0;
    std::uint64_t queueBytes = 0;
    std::shared_ptr<std::atomic<std::uint64_t>> encoded;
    std::shared_ptr<std::atomic<std::uint64_t>> audioEncoded;
    std::unique_ptr<Pipeline> pipeline;
    int generations = 0; // pipelines built so far
};
