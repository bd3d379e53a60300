/*
 * Records offered frames, and sound if wanted, by building a GStreamer pipeline from a text
 * description and pushing stamped copies of the frames into its app source. Start plans, builds
 * and runs the pipeline, Offer feeds it, Stop sends the end of the stream, and TearDown releases
 * everything once the end, an error or a stalled stop is seen. Bus messages arrive on the
 * framework's threads, so the handler touches only lock-guarded fields and posts the rest to the
 * owner's thread. Each posted call carries its pipeline's generation, which keeps a late message
 * from ending a newer recording.
 */
#include "capture/VideoRecorder.h"

#include "capture/MediaPipeline.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace {

// A stop waits while the queued frames are still being encoded; a pipeline that makes no
// progress for this long is closed as it is.
constexpr int kStopTimeoutMilliseconds = 5000;
// What may wait for the encoder at most, whatever the frame size (and at least two frames).
constexpr std::uint64_t kMaxQueueBytes = 96u << 20;

// The lookup hands back a reference of its own, released at once because only its existence
// matters. The framework must be initialised first, which Start sees to before it makes the plan.
bool RegistryHas(const QString& element) {
    GstElementFactory* factory = gst_element_factory_find(element.toUtf8().constData());
    if (!factory)
        return false;
    gst_object_unref(factory);
    return true;
}

} // namespace

// The framework's side; lives on the heap so that the bus handler's pointer stays put.
struct CVideoRecorder::Pipeline {
    // This pointer and the next three are references the struct owns, but no destructor releases
    // them: TearDown has to run before the struct is freed.
    GstElement* pipeline = nullptr;
    GstElement* video = nullptr; // the app source
    GstElement* audio = nullptr; // the microphone's source, or null
    GstClock* clock = nullptr;
    GstClockTime base = 0;
    // The previous frame's time, counted from base. It is invalid until the first frame, and a new
    // struct per recording resets it.
    GstClockTime lastStamp = GST_CLOCK_TIME_NONE;
    CVideoRecorder* owner = nullptr;
    int generation = 0;
    std::mutex lock;
    std::condition_variable ended; // the end of the stream or an error reached the bus
    bool over = false;             // guarded by lock
    QString firstError;            // guarded by lock: the first failure the bus reported

    static GstBusSyncReply BusMessage(GstBus*, GstMessage* message, gpointer data);
    static GstPadProbeReturn CountEncoded(GstPad*, GstPadProbeInfo* info, gpointer counter);
};

// Runs on the encoder's streaming thread, hence the atomic counter. One call may carry a whole
// list of buffers: a list of three adds 3, a single buffer adds 1.
GstPadProbeReturn CVideoRecorder::Pipeline::CountEncoded(GstPad*, GstPadProbeInfo* info, gpointer counter) {
    auto* count = static_cast<std::atomic<std::uint64_t>*>(counter);
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER_LIST)
        count->fetch_add(gst_buffer_list_length(GST_PAD_PROBE_INFO_BUFFER_LIST(info)));
    else
        count->fetch_add(1);
    return GST_PAD_PROBE_OK;
}

// Called on whichever thread posts the message, while the owner may be busy elsewhere. It reads
// owner and generation without the lock because both are set before the handler is installed and
// not changed afterwards.
GstBusSyncReply CVideoRecorder::Pipeline::BusMessage(GstBus*, GstMessage* message, gpointer data) {
    auto* self = static_cast<Pipeline*>(data);
    const int generation = self->generation;
    CVideoRecorder* owner = self->owner;
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS: {
        {
            std::lock_guard guard(self->lock);
            self->over = true;
        }
        // Wakes the destructor, which blocks its thread and so could not receive the queued call
        // below. In the ordinary case nobody waits here and the queued call does the work.
        self->ended.notify_all();
        QMetaObject::invokeMethod(
            owner,
            [owner, generation] {
                // Checked on the owner's thread when the call finally runs: the pipeline may be
                // gone by then, or replaced by one with a higher generation.
                if (owner->pipeline && owner->pipeline->generation == generation)
                    owner->OnPipelineEnded();
            },
            Qt::QueuedConnection);
        break;
    }
    case GST_MESSAGE_ERROR: {
        GError* error = nullptr;
        gchar* debug = nullptr;
        gst_message_parse_error(message, &error, &debug);
        // A file sink that cannot write: the disk is full, or the file hit a size limit.
        const bool fromFile = GST_MESSAGE_SRC(message) && GST_IS_ELEMENT(GST_MESSAGE_SRC(message)) &&
                              g_strcmp0(GST_OBJECT_NAME(GST_MESSAGE_SRC(message)), "file") == 0;
        // A general write error counts as a full disk only when it comes from the element the
        // description names "file". The same code from another element stays an ordinary failure.
        const bool diskFull =
            error && error->domain == GST_RESOURCE_ERROR &&
            (error->code == GST_RESOURCE_ERROR_NO_SPACE_LEFT || (fromFile && error->code == GST_RESOURCE_ERROR_WRITE));
        // Copied before the error is freed, since both the stored text and the queued call outlive
        // it.
        const QString text = QString::fromUtf8(error ? error->message : "");
        g_clear_error(&error);
        g_free(debug);
        {
            std::lock_guard guard(self->lock);
            // An error also counts as over: no end of stream need follow it, and the destructor
            // would otherwise sit out its whole timeout.
            self->over = true;
            if (self->firstError.isEmpty())
                self->firstError = text;
        }
        self->ended.notify_all();
        QMetaObject::invokeMethod(
            owner,
            [owner, generation, diskFull, text] {
                if (owner->pipeline && owner->pipeline->generation == generation)
                    owner->OnPipelineError(diskFull, text);
            },
            Qt::QueuedConnection);
        break;
    }
    default:
        break;
    }
    return GST_BUS_DROP;
}

CVideoRecorder::CVideoRecorder(QObject* parent)
    : QObject(parent), encoded(std::make_shared<std::atomic<std::uint64_t>>(0)),
      audioEncoded(std::make_shared<std::atomic<std::uint64_t>>(0)) {
    // Lets the enum travel as a signal argument through queued connections.
    qRegisterMetaType<CVideoRecorder::Failure>("CVideoRecorder::Failure");
}

// Waits at most one timeout in all, unlike WatchStop, which renews its wait while frames still
// come out. In the Stopping state Stop has already sent the end of the stream, so only the wait
// remains. Finished is not emitted from here.
CVideoRecorder::~CVideoRecorder() {
    if (pipeline && state != State::Idle) {
        // The file is closed properly even when the program ends while recording.
        if (state == State::Recording) {
            gst_app_src_end_of_stream(GST_APP_SRC(pipeline->video));
            if (pipeline->audio)
                gst_element_send_event(pipeline->audio, gst_event_new_eos());
        }
        // The guard's scope ends before TearDown, which is needed twice over: a streaming thread
        // being joined may want this lock, and TearDown destroys the mutex.
        std::unique_lock guard(pipeline->lock);
        pipeline->ended.wait_for(guard, std::chrono::milliseconds(kStopTimeoutMilliseconds),
                                 [this] { return pipeline->over; });
    }
    TearDown();
}

// The first two counts are plain integers changed by Offer, so call this on the thread that
// offers. The other two are written by streaming threads and loaded separately, so they are not
// one consistent snapshot.
CVideoRecorder::Counts CVideoRecorder::FrameCounts() const {
    return {offered, dropped, encoded->load(), audioEncoded->load()};
}

// A refused call leaves no pipeline behind and the state Idle, except when a recording is already
// under way: that one goes on, with its options and counts untouched.
bool CVideoRecorder::Start(const Options& wanted) {
    failure = Failure::None;
    detail.clear();
    missingPackages.clear();
    if (state != State::Idle) {
        failure = Failure::CannotStart;
        return false;
    }
    if (!CMediaPipeline::Initialise()) {
        failure = Failure::MissingElement;
        detail = QStringLiteral("GStreamer");
        return false;
    }
    options = wanted;
    plan = RecordingPlan::For(options.path, options.withSound, options.audioSource,
                              installed ? installed : Installed(&RegistryHas));
    if (!plan.Ok()) {
        failure = Failure::MissingElement;
        detail = plan.missingElements.join(QLatin1String(", "));
        missingPackages = plan.missingPackages.join(QLatin1String(", "));
        return false;
    }
    const QSize size = options.frameSize;
    const QSize encodedSize = RecordingPlan::EncodedSize(size);
    if (encodedSize.isEmpty()) {
        failure = Failure::CannotStart;
        detail = QStringLiteral("no picture");
        return false;
    }
    const int fps = std::clamp(options.framesPerSecond, 1, 60);
    // Rows are padded to four bytes, as in the QImage that Offer fills: a width of 641 gives 1923
    // bytes, rounded up to 1924.
    const std::uint64_t frameBytes = std::uint64_t((size.width() * 3 + 3) & ~3) * std::uint64_t(size.height());
    const int frames = options.queueFrames > 0 ? options.queueFrames : std::max(4, fps);
    // At 1920x1080 a frame takes 6,220,800 bytes. Fifteen frames make 93,312,000 and fit under the
    // cap of 100,663,296; thirty would not, so the cap applies and 16 whole frames fit. For frames
    // so large that two exceed the cap, the two-frame minimum wins.
    queueBytes = std::max(frameBytes * 2, std::min(frameBytes * std::uint64_t(frames), kMaxQueueBytes));
    QString text = QStringLiteral("appsrc name=video ! videoscale ! videoconvert ! "
                                  "video/x-raw,format=I420,width=%1,height=%2,pixel-aspect-ratio=1/1 ! "
                                  "queue max-size-buffers=%3 max-size-bytes=0 max-size-time=0 ! %4 name=encoder ! ")
                       .arg(encodedSize.width())
                       .arg(encodedSize.height())
                       .arg(frames)
                       .arg(plan.VideoEncoderDescription(encodedSize, fps));
    if (!plan.videoParser.isEmpty())
        text += plan.videoParser + QStringLiteral(" ! ");
    // "mux." may be named before the muxer is described, as links are resolved by name. The queues
    // give each branch its own thread, so a muxer waiting for one branch does not hold up the
    // other.
    text += QStringLiteral("queue ! mux. %1 name=mux ! filesink name=file async=false").arg(plan.MuxerDescription());
    if (options.withSound)
        text += QStringLiteral(" %1 name=audio ! audioconvert ! audioresample ! queue ! %2 name=audioencoder ! queue ! mux.")
                    .arg(options.audioSource, plan.AudioEncoderDescription());
    description = text;

    GError* error = nullptr;
    GstElement* built = gst_parse_launch(text.toUtf8().constData(), &error);
    // The parser can return a partly built pipeline together with an error, so both are checked
    // and both released.
    if (!built || error) {
        failure = Failure::CannotStart;
        detail = QString::fromUtf8(error ? error->message : "");
        g_clear_error(&error);
        if (built)
            gst_object_unref(built);
        return false;
    }
    pipeline = std::make_unique<Pipeline>();
    pipeline->pipeline = built;
    pipeline->owner = this;
    pipeline->generation = ++generations; // a late message of an earlier pipeline is ignored
    pipeline->video = gst_bin_get_by_name(GST_BIN(built), "video");
    pipeline->audio = options.withSound ? gst_bin_get_by_name(GST_BIN(built), "audio") : nullptr;
    GstElement* file = gst_bin_get_by_name(GST_BIN(built), "file");
    // Set as a property rather than written into the description, where spaces or quotes in a path
    // would need escaping.
    g_object_set(file, "location", options.path.toUtf8().constData(), nullptr);
    gst_object_unref(file);

    GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGR", "width", G_TYPE_INT,
                                        size.width(), "height", G_TYPE_INT, size.height(), "framerate",
                                        GST_TYPE_FRACTION, fps, 1, "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1,
                                        nullptr);
    // Pushing never blocks, and the source's own limit is twice what Offer allows, so it is
    // Offer's check that decides about dropping. The time format is needed because the buffers
    // carry time stamps.
    g_object_set(pipeline->video, "caps", caps, "is-live", TRUE, "format", GST_FORMAT_TIME, "block", FALSE,
                 "max-bytes", guint64(queueBytes * 2), nullptr);
    gst_caps_unref(caps);

    encoded->store(0);
    GstElement* encoder = gst_bin_get_by_name(GST_BIN(built), "encoder");
    GstPad* pad = gst_element_get_static_pad(encoder, "src");
    // The probe borrows the counter without sharing ownership; the counter must outlive the
    // pipeline, and as a member set up in the constructor it does.
    gst_pad_add_probe(pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                      &Pipeline::CountEncoded, encoded.get(), nullptr);
    gst_object_unref(pad);
    gst_object_unref(encoder);
    audioEncoded->store(0);
    if (GstElement* audioEncoder = gst_bin_get_by_name(GST_BIN(built), "audioencoder")) {
        GstPad* audioPad = gst_element_get_static_pad(audioEncoder, "src");
        gst_pad_add_probe(audioPad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                          &Pipeline::CountEncoded, audioEncoded.get(), nullptr);
        gst_object_unref(audioPad);
        gst_object_unref(audioEncoder);
    }

    GstBus* bus = gst_element_get_bus(built);
    // Installed before the pipeline is started, so that an error raised during the start is
    // already in firstError when Start reads it.
    gst_bus_set_sync_handler(bus, &Pipeline::BusMessage, pipeline.get(), nullptr);
    gst_object_unref(bus);

    // The frames' times are counted from a base time set here, on the clock the microphone
    // is stamped with, so a frame is stamped when it is offered and sound and picture agree.
    pipeline->clock = gst_system_clock_obtain();
    gst_pipeline_use_clock(GST_PIPELINE(built), pipeline->clock);
    // Without this the pipeline would choose a base time of its own on going to PLAYING and
    // overwrite the one set below.
    gst_element_set_start_time(built, GST_CLOCK_TIME_NONE);
    pipeline->base = gst_clock_get_time(pipeline->clock);
    gst_element_set_base_time(built, pipeline->base);

    offered = 0;
    dropped = 0;
    if (gst_element_set_state(built, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        failure = Failure::CannotStart;
        // The element's own message says why (a file that cannot be made, ...).
        {
            std::lock_guard guard(pipeline->lock);
            detail = pipeline->firstError;
        }
        // The error's queued call later finds no pipeline and does nothing, so a Start that
        // returned false is not followed by Finished.
        TearDown();
        return false;
    }
    state = State::Recording;
    return true;
}

// Must run on the thread that calls Start and Stop, as state, counts and stamps have no lock. A
// frame of the wrong size or depth is counted as dropped, just like one that finds the queue full.
bool CVideoRecorder::Offer(const CPictureBuffer& frame) {
    if (state != State::Recording || !pipeline)
        return false;
    ++offered;
    const int width = options.frameSize.width();
    const int height = options.frameSize.height();
    const guint64 frameBytes = guint64((width * 3 + 3) & ~3) * guint64(height);
    // Full: the encoder is behind. The frame is dropped here rather than waited for.
    if (frame.Width() != width || frame.Height() != height || frame.Bpp() != 24 ||
        gst_app_src_get_current_level_bytes(GST_APP_SRC(pipeline->video)) + frameBytes > queueBytes) {
        ++dropped;
        return false;
    }
    auto* image = new QImage(width, height, QImage::Format_BGR888);
    if (image->isNull()) {
        delete image;
        ++dropped;
        return false;
    }
    for (int y = 0; y < height; ++y)
        std::memcpy(image->scanLine(y), frame.Row(height - 1 - y), std::size_t(width) * 3);
    if (overlay) {
        // The painter ends with this block, before the image's memory is handed to the pipeline.
        QPainter painter(image);
        overlay(painter, options.frameSize);
    }
    GstClockTime stamp = gst_clock_get_time(pipeline->clock) - pipeline->base;
    // Stamps must rise strictly: if the clock gives 40,000,000 ns twice, the second frame gets
    // 40,000,001. The validity test matters because the "none" value is the largest number, and
    // the first frame would otherwise always compare as earlier.
    if (GST_CLOCK_TIME_IS_VALID(pipeline->lastStamp) && stamp <= pipeline->lastStamp)
        stamp = pipeline->lastStamp + 1;
    pipeline->lastStamp = stamp;
    const gsize bytes = gsize(image->sizeInBytes());
    // From here the buffer owns the image and deletes it with its last reference, possibly on a
    // streaming thread. Pushing takes the buffer over even when it fails, so the failure path
    // below frees nothing.
    GstBuffer* buffer = gst_buffer_new_wrapped_full(GST_MEMORY_FLAG_READONLY, image->bits(), bytes, 0, bytes, image,
                                                    [](gpointer data) { delete static_cast<QImage*>(data); });
    GST_BUFFER_PTS(buffer) = stamp;
    if (gst_app_src_push_buffer(GST_APP_SRC(pipeline->video), buffer) != GST_FLOW_OK) {
        ++dropped;
        return false;
    }
    return true;
}

// Returns without waiting; Finished comes later through the event loop. The microphone would go on
// by itself, and the muxer closes the file only when both its inputs have ended, so each source is
// told.
void CVideoRecorder::Stop() {
    if (state != State::Recording || !pipeline)
        return;
    state = State::Stopping;
    gst_app_src_end_of_stream(GST_APP_SRC(pipeline->video));
    if (pipeline->audio)
        gst_element_send_event(pipeline->audio, gst_event_new_eos());
    WatchStop(pipeline->generation, encoded->load());
}

// Compares the encoder's count across each interval. With 120 frames at the stop and 180 five
// seconds later it waits again; still 180 after ten seconds, it closes the pipeline and reports a
// normal end. The timer does nothing if that recording has already finished.
void CVideoRecorder::WatchStop(int generation, std::uint64_t encodedBefore) {
    // A pipeline that stops making progress without reporting its end is closed anyway.
    QTimer::singleShot(kStopTimeoutMilliseconds, this, [this, generation, encodedBefore] {
        if (!pipeline || pipeline->generation != generation || state != State::Stopping)
            return;
        const std::uint64_t now = encoded->load();
        if (now != encodedBefore)
            WatchStop(generation, now);
        else
            OnPipelineEnded();
    });
}

void CVideoRecorder::OnPipelineEnded() {
    TearDown();
    // Idle before the signal, so that a directly connected slot may start the next recording.
    state = State::Idle;
    emit Finished(Failure::None, QString());
}

void CVideoRecorder::OnPipelineError(bool diskFull, const QString& message) {
    TearDown();
    // A start can fail after Start returned true, as with a source that opens late. An error
    // before any frame was offered is therefore reported as CannotStart; after the first frame, or
    // during a stop, it is Other unless the disk is full.
    const bool wasStarting = offered == 0 && state == State::Recording;
    state = State::Idle;
    failure = diskFull ? Failure::DiskFull : (wasStarting ? Failure::CannotStart : Failure::Other);
    detail = message;
    emit Finished(failure, detail);
}

// Leaves state and signals to its callers, and does nothing when there is no pipeline. Do not hold
// the pipeline's lock here, since the threads being joined may need it.
void CVideoRecorder::TearDown() {
    if (!pipeline)
        return;
    // Joins the streaming threads: after this no message comes from this pipeline.
    gst_element_set_state(pipeline->pipeline, GST_STATE_NULL);
    GstBus* bus = gst_element_get_bus(pipeline->pipeline);
    // The handler holds a raw pointer to the struct freed below, so it is detached first.
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    if (pipeline->audio)
        gst_object_unref(pipeline->audio);
    if (pipeline->video)
        gst_object_unref(pipeline->video);
    if (pipeline->clock)
        gst_object_unref(pipeline->clock);
    gst_object_unref(pipeline->pipeline);
    pipeline.reset();
}

// Call it on this object's own thread: the queued end and WatchStop's timer run only through its
// events. It does not stop anything itself, so without a Stop or an error it returns false once
// the time is up.
bool CVideoRecorder::WaitUntilIdle(int milliseconds) {
    const QDeadlineTimer deadline(milliseconds);
    while (state != State::Idle && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return state == State::Idle;
}
