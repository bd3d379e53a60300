/*
 * Feeds a video recorder from the camera with two timers: one watches the camera's frame counter
 * and offers a new frame, the other emits Changed so that the time shown moves on. Start takes
 * size and rate from the hooks and sets both timers going. Stop asks the recorder to end, and the
 * recorder's Finished signal leads to OnFinished, which turns the outcome into a message. A stop
 * caused by the camera leaves its reason in endingReason for that step.
 */
#include "capture/LiveRecording.h"

#include <algorithm>
#include <cmath>

CLiveRecording::CLiveRecording(Hooks recordingHooks, QObject* parent)
    : QObject(parent), hooks(std::move(recordingHooks)) {
    connect(&poll, &QTimer::timeout, this, &CLiveRecording::Poll);
    tick.setInterval(kTickMilliseconds);
    connect(&tick, &QTimer::timeout, this, &CLiveRecording::Changed);
    connect(&recorder, &CVideoRecorder::Finished, this, &CLiveRecording::OnFinished);
}

QString CLiveRecording::String(int id) const { return hooks.loadString ? hooks.loadString(id) : QString(); }

void CLiveRecording::Tell(const QString& text) {
    lastMessage = text;
    if (hooks.tell)
        hooks.tell(text);
}

QString CLiveRecording::FormatElapsed(qint64 milliseconds) {
    // Part seconds are cut off and a negative time counts as zero. Hours appear from 3600 s on:
    // 3599 s gives "59:59", 3600 s "1:00:00".
    const qint64 seconds = std::max<qint64>(0, milliseconds / 1000);
    const auto two = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    if (seconds >= 3600)
        return QStringLiteral("%1:%2:%3").arg(seconds / 3600).arg(two(seconds / 60 % 60), two(seconds % 60));
    return QStringLiteral("%1:%2").arg(two(seconds / 60), two(seconds % 60));
}

QString CLiveRecording::DefaultFileName(const QDateTime& when, const QString& extension) const {
    QString pattern = String(kStringDefaultName);
    // A pattern without a place for the date, such as an empty one when no string can be loaded,
    // would lose the date and time.
    if (!pattern.contains(QLatin1String("%1")))
        pattern = QStringLiteral("Recording %1");
    return pattern.arg(when.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"))) + u'.' + extension;
}

QString CLiveRecording::TimerText() const {
    const std::uint64_t dropped = recorder.FrameCounts().dropped;
    const QString time = FormatElapsed(ElapsedMilliseconds());
    if (dropped > 0)
        return String(kStringTimerDropped).arg(time).arg(dropped);
    return String(kStringTimer).arg(time);
}

bool CLiveRecording::Start(const QString& path, bool withSound) {
    lastMessage.clear();
    endingReason = 0;
    // Also refuses while an earlier recording is still closing its file.
    if (recorder.CurrentState() != CVideoRecorder::State::Idle)
        return false;
    CVideoRecorder::Options options;
    options.path = path;
    options.frameSize = hooks.frameSize ? hooks.frameSize() : QSize();
    const double rate = hooks.framesPerSecond ? hooks.framesPerSecond() : 15.0;
    // The recorder gets a whole rate from 1 to 60: 29.97 becomes 30, and a camera reporting 0 gets
    // 1.
    options.framesPerSecond = std::clamp(int(std::lround(rate)), 1, 60);
    options.withSound = withSound;
    options.audioSource = audioSource;
    if (!recorder.Start(options)) {
        // Both texts go into one arg call, so a percent sign with a digit in the first is not
        // taken for the place of the second.
        if (recorder.LastFailure() == CVideoRecorder::Failure::MissingElement)
            Tell(String(kStringMissingElement).arg(recorder.LastDetail(), recorder.MissingPackages()));
        else
            Tell(String(kStringCannotStart).arg(recorder.LastDetail()));
        return false;
    }
    // The frame already there counts as seen; the recording begins with the next one.
    lastFrame = hooks.frameCount ? hooks.frameCount() : 0;
    // A few looks per frame interval, so that no frame is replaced before it is seen.
    poll.start(std::clamp(int(1000.0 / (std::max(rate, 1.0) * 4.0)), 2, 50));
    // At 30 frames a second the poll above runs every 8 ms, at 15 every 16 ms; very slow cameras
    // are held to 50 ms.
    tick.start();
    clock.start();
    stoppedAt = 0;
    emit Changed();
    return true;
}

void CLiveRecording::Poll() {
    if (!recorder.IsRecording() || !hooks.frameCount || !hooks.readLatest)
        return;
    const std::uint64_t count = hooks.frameCount();
    // Tested for any difference, not for growth, so a counter that starts again is noticed too.
    // When several frames came between two polls, the latest is the one offered.
    if (count == lastFrame)
        return;
    lastFrame = count;
    hooks.readLatest([this](const CPictureBuffer& frame) { recorder.Offer(frame); });
}

void CLiveRecording::Stop() {
    poll.stop();
    tick.stop();
    // Taken before the recorder is stopped, while it still counts as recording. A second Stop
    // during closing leaves the time as it was.
    if (recorder.IsRecording())
        stoppedAt = clock.elapsed(); // the timer shows what was recorded while the file closes
    recorder.Stop();
    emit Changed();
}

qint64 CLiveRecording::ElapsedMilliseconds() const {
    if (!IsActive())
        return 0;
    return recorder.IsRecording() ? clock.elapsed() : stoppedAt;
}

void CLiveRecording::CameraStopped() {
    if (!recorder.IsRecording())
        return;
    // Set before Stop, so that the reason is in place whenever the recorder reports the end. The
    // test above keeps a stop already under way from being reported as the camera's.
    endingReason = kStringCameraStopped;
    Stop();
}

void CLiveRecording::FrameSizeChanged() {
    if (!recorder.IsRecording())
        return;
    endingReason = kStringSizeChanged;
    Stop();
}

void CLiveRecording::OnFinished(CVideoRecorder::Failure failure, const QString& detail) {
    // The recorder can also end by itself on a failure, without Stop having run, so the timers are
    // stopped here too. In that case stoppedAt is still 0 and the log line below reads the clock.
    poll.stop();
    tick.stop();
    const CVideoRecorder::Counts counts = recorder.FrameCounts();
    qInfo("recording %s: %llu frames offered, %llu dropped, %llu encoded, %.1f s", qPrintable(recorder.Path()),
          static_cast<unsigned long long>(counts.offered), static_cast<unsigned long long>(counts.dropped),
          static_cast<unsigned long long>(counts.encoded), double(stoppedAt > 0 ? stoppedAt : clock.elapsed()) / 1000.0);
    // The bar goes before the message is shown: the message box waits for the user.
    QString message;
    const QString& file = recorder.Path();
    // A failure of the recorder outranks the reason for the stop, which is used when the file
    // closed without one. A plain stop leaves the message empty and nothing is told.
    switch (failure) {
    case CVideoRecorder::Failure::None:
        if (endingReason != 0)
            message = String(endingReason).arg(file);
        break;
    case CVideoRecorder::Failure::DiskFull:
        message = String(kStringDiskFull).arg(file);
        break;
    case CVideoRecorder::Failure::CannotStart:
        message = String(kStringCannotStart).arg(detail);
        break;
    case CVideoRecorder::Failure::MissingElement:
    case CVideoRecorder::Failure::Other:
        message = String(kStringFailed).arg(detail, file);
        break;
    }
    endingReason = 0;
    emit Changed();
    if (!message.isEmpty())
        Tell(message);
}
