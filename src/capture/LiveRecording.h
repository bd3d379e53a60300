#pragma once

#include "capture/VideoRecorder.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>

class CPictureBuffer;

// Records the live picture: looks for a new camera frame a few times per frame interval on
// the user-interface thread, where the live view reads its frames, and offers each new one
// once to the recorder, which copies it and queues it for its own pipeline. The live view's
// refresh never waits for the recorder. Says in words why a recording could not begin or
// ended early.
class CLiveRecording : public QObject {
    Q_OBJECT
public:
    static constexpr int kStringTimer = 63104;        // %1: the time recorded
    static constexpr int kStringTimerDropped = 63105; // %1: the time recorded, %2: the frames dropped
    static constexpr int kStringMissingElement = 63109; // %1: the element(s), %2: the package(s)
    static constexpr int kStringDiskFull = 63110;      // %1: the file
    static constexpr int kStringCameraStopped = 63111; // %1: the file
    static constexpr int kStringFailed = 63112;        // %1: the framework's message, %2: the file
    static constexpr int kStringCannotStart = 63114;   // %1: the framework's message
    static constexpr int kStringSizeChanged = 63115;   // %1: the file
    static constexpr int kStringDefaultName = 63108;   // %1: date and time
    static constexpr int kPollMilliseconds = 5;
    static constexpr int kTickMilliseconds = 250;

    struct Hooks {
        // Frames the camera delivered so far; a change means a new latest frame.
        std::function<std::uint64_t()> frameCount;
        // Lets the reader see the latest frame; false when there is none.
        std::function<bool(const std::function<void(const CPictureBuffer&)>&)> readLatest;
        std::function<QSize()> frameSize;
        std::function<double()> framesPerSecond;
        std::function<QString(int id)> loadString;
        // Shows a message to the user (a warning); null: nothing is shown.
        std::function<void(const QString& text)> tell;
    };

    explicit CLiveRecording(Hooks hooks, QObject* parent = nullptr);

    void SetOverlayPainter(CVideoRecorder::OverlayPainter painter) { recorder.SetOverlayPainter(std::move(painter)); }
    // The microphone's source element; tests give a generated tone.
    void SetAudioSource(const QString& element) { audioSource = element; }
    // Starts recording into `path` (its ending chooses WebM or MP4); false, after telling the
    // user why, when it could not begin.
    bool Start(const QString& path, bool withSound);
    void Stop();
    // The camera stopped (unplugged, stream ended): the recording ends and the user is told
    // that the file keeps what was recorded.
    void CameraStopped();
    // The camera's frames changed size: one file holds one size, so the recording ends.
    void FrameSizeChanged();

    bool IsRecording() const { return recorder.IsRecording(); }
    bool IsActive() const { return recorder.CurrentState() != CVideoRecorder::State::Idle; }
    qint64 ElapsedMilliseconds() const;
    // "REC 01:23", with the frames dropped when there were any.
    QString TimerText() const;
    CVideoRecorder& Recorder() { return recorder; }
    const CVideoRecorder& Recorder() const { return recorder; }
    // The message of the last recording that ended early or could not begin; empty otherwise.
    const QString& LastMessage() const { return lastMessage; }

    // 83 s -> "01:23", 3723 s -> "1:02:03".
    static QString FormatElapsed(qint64 milliseconds);
    // The file name offered for a new recording, e.g. "Recording 2027-01-03 09-15-00.webm".
    QString DefaultFileName(const QDateTime& when, const QString& extension) const;

signals:
    // Started, stopped or the timer moved on.
    void Changed();

private:
    QString String(int id) const;
    void Poll();
    void OnFinished(CVideoRecorder::Failure failure, const QString& detail);
    void Tell(const QString& text);

    Hooks hooks;
    CVideoRecorder recorder;
    QTimer poll;
    QTimer tick;
    QElapsedTimer clock;
    std::uint64_t lastFrame = 0;
    qint64 stoppedAt = 0; // the time recorded, once a stop was asked for
    QString audioSource = QStringLiteral("autoaudiosrc");
    QString lastMessage;
    int endingReason = 0; // the message for a stop this object asked for; 0: a plain stop
};
