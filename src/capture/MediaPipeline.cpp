#include "capture/MediaPipeline.h"

#include "capture/BmpFrameFile.h"
#include "capture/SimulatedCamera.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/base/gstbasesink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

// A sample the frame callback may keep past the call that handed it on: mapped once, unmapped
// and given back when the last hold goes. A few slots are enough: the callback keeps the
// latest frame only, and lets the one before go once the next is kept.
struct HeldSample {
    std::atomic<bool> busy{false}; // taken by a frame until its last hold goes
    std::atomic<int> holds{0};
    GstSample* sample = nullptr;
    GstVideoFrame video{};
    bool mapped = false;
};

struct CMediaPipeline::Private {
    GstElement* pipeline = nullptr;
    GstElement* sink = nullptr;
    GstElement* appSource = nullptr;
    CSimulatedCamera* simulated = nullptr;
    Settings settings;
    FrameHandler onFrame;
    ErrorHandler onError;
    std::atomic<std::uint64_t> pushed{0};
    QString description;
    HeldSample held[4];
    bool keepFrames = false; // the frames are the decoder's, not the device's

    ~Private();
    static GstFlowReturn NewSample(GstAppSink* sink, gpointer self);
    static void NeedData(GstAppSrc* source, guint length, gpointer self);
    static GstBusSyncReply BusMessage(GstBus* bus, GstMessage* message, gpointer self);
};

namespace {

// The options videoconvert runs with by default, so that a frame converted here is byte for
// byte the frame a "videoconvert ! video/x-raw,format=BGR" pipeline would have handed on.
GstStructure* VideoconvertOptions() {
    return gst_structure_new(
        "GstVideoConverter", GST_VIDEO_CONVERTER_OPT_DITHER_METHOD, GST_TYPE_VIDEO_DITHER_METHOD,
        GST_VIDEO_DITHER_BAYER, GST_VIDEO_CONVERTER_OPT_DITHER_QUANTIZATION, G_TYPE_UINT, 1u,
        GST_VIDEO_CONVERTER_OPT_CHROMA_RESAMPLER_METHOD, GST_TYPE_VIDEO_RESAMPLER_METHOD,
        GST_VIDEO_RESAMPLER_METHOD_LINEAR, GST_VIDEO_CONVERTER_OPT_ALPHA_MODE, GST_TYPE_VIDEO_ALPHA_MODE,
        GST_VIDEO_ALPHA_MODE_COPY, GST_VIDEO_CONVERTER_OPT_ALPHA_VALUE, G_TYPE_DOUBLE, 1.0,
        GST_VIDEO_CONVERTER_OPT_CHROMA_MODE, GST_TYPE_VIDEO_CHROMA_MODE, GST_VIDEO_CHROMA_MODE_FULL,
        GST_VIDEO_CONVERTER_OPT_MATRIX_MODE, GST_TYPE_VIDEO_MATRIX_MODE, GST_VIDEO_MATRIX_MODE_FULL,
        GST_VIDEO_CONVERTER_OPT_GAMMA_MODE, GST_TYPE_VIDEO_GAMMA_MODE, GST_VIDEO_GAMMA_MODE_NONE,
        GST_VIDEO_CONVERTER_OPT_PRIMARIES_MODE, GST_TYPE_VIDEO_PRIMARIES_MODE, GST_VIDEO_PRIMARIES_MODE_NONE,
        GST_VIDEO_CONVERTER_OPT_THREADS, G_TYPE_UINT, 1u, nullptr);
}

// The decoder's matrix and range as integer steps for the converter that looks at a few
// pixels only. Streams that name none (or RGB) are taken as a JPEG decoder's: full-range
// BT.601.
YuvToRgb MatrixOf(const GstVideoInfo& info) {
    gdouble kr = 0.299, kb = 0.114;
    const GstVideoColorimetry& colour = GST_VIDEO_INFO_COLORIMETRY(&info);
    if (colour.matrix != GST_VIDEO_COLOR_MATRIX_RGB && colour.matrix != GST_VIDEO_COLOR_MATRIX_UNKNOWN &&
        !gst_video_color_matrix_get_Kr_Kb(colour.matrix, &kr, &kb)) {
        kr = 0.299;
        kb = 0.114;
    }
    gint offset[GST_VIDEO_MAX_COMPONENTS] = {};
    gint scale[GST_VIDEO_MAX_COMPONENTS] = {};
    gst_video_color_range_offsets(colour.range, info.finfo, offset, scale);
    const double luma = scale[0] > 0 ? 255.0 / scale[0] : 1.0;
    const double chroma = scale[1] > 0 ? 255.0 / scale[1] : 1.0;
    const double kg = 1.0 - kr - kb;
    const auto unit = [](double value) { return std::int32_t(std::lround(value * 65536.0)); };
    YuvToRgb matrix;
    matrix.yScale = unit(luma);
    matrix.yOffset = offset[0];
    matrix.rFromV = unit(2.0 * (1.0 - kr) * chroma);
    matrix.gFromU = unit(-2.0 * (1.0 - kb) * kb / kg * chroma);
    matrix.gFromV = unit(-2.0 * (1.0 - kr) * kr / kg * chroma);
    matrix.bFromU = unit(2.0 * (1.0 - kb) * chroma);
    return matrix;
}

// A mapped frame as the callback sees it; false for a layout the sink does not ask for.
bool Describe(const GstVideoFrame& video, CaptureFrame& frame) {
    const int width = GST_VIDEO_FRAME_WIDTH(&video);
    const int height = GST_VIDEO_FRAME_HEIGHT(&video);
    if (width <= 0 || height <= 0)
        return false;
    frame.width = width;
    frame.height = height;
    switch (GST_VIDEO_FRAME_FORMAT(&video)) {
    case GST_VIDEO_FORMAT_BGR: {
        // Seen from its last row: the bottom-up view callers expect.
        const std::ptrdiff_t stride = GST_VIDEO_FRAME_PLANE_STRIDE(&video, 0);
        frame.layout = CaptureLayout::Bgr;
        frame.firstRow = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&video, 0)) +
                         std::ptrdiff_t(height - 1) * stride;
        frame.stride = -stride;
        return true;
    }
    case GST_VIDEO_FORMAT_I420:
        frame.layout = CaptureLayout::I420;
        break;
    case GST_VIDEO_FORMAT_YUY2:
        frame.layout = CaptureLayout::Yuy2;
        break;
    default:
        return false;
    }
    for (guint plane = 0; plane < GST_VIDEO_FRAME_N_PLANES(&video) && plane < 3; ++plane) {
        frame.planes[plane] = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&video, plane));
        frame.planeStrides[plane] = GST_VIDEO_FRAME_PLANE_STRIDE(&video, plane);
    }
    frame.matrix = MatrixOf(video.info);
    return true;
}

// Writes a mapped frame as 24-bit rows: the bottom row at `target`, the next one up
// `targetStride` further (a bitmap's order when positive).
bool WriteBgr(const GstVideoFrame& video, std::uint8_t* target, std::ptrdiff_t targetStride) {
    const int width = GST_VIDEO_FRAME_WIDTH(&video);
    const int height = GST_VIDEO_FRAME_HEIGHT(&video);
    const std::size_t step = std::size_t(targetStride < 0 ? -targetStride : targetStride);
    if (!target || width <= 0 || height <= 0 || step < std::size_t(width) * 3)
        return false;
    // The rows are written top-down from the lowest address and turned over when the target
    // wants them bottom-up.
    std::uint8_t* lowest = targetStride < 0 ? target + std::ptrdiff_t(height - 1) * targetStride : target;
    const std::size_t bytes = step * std::size_t(height);
    if (GST_VIDEO_FRAME_FORMAT(&video) == GST_VIDEO_FORMAT_BGR) {
        const std::ptrdiff_t stride = GST_VIDEO_FRAME_PLANE_STRIDE(&video, 0);
        const auto* rows = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&video, 0));
        for (int row = 0; row < height; ++row)
            std::memcpy(lowest + std::size_t(row) * step, rows + row * stride, std::size_t(width) * 3);
    } else {
        // The converter wants the frames' timing and shape alike on both sides.
        GstVideoInfo out;
        gst_video_info_set_interlaced_format(&out, GST_VIDEO_FORMAT_BGR, GST_VIDEO_INFO_INTERLACE_MODE(&video.info),
                                             guint(width), guint(height));
        out.fps_n = video.info.fps_n;
        out.fps_d = video.info.fps_d;
        out.par_n = video.info.par_n;
        out.par_d = video.info.par_d;
        out.stride[0] = gint(step);
        out.size = bytes;
        GstBuffer* buffer = gst_buffer_new_wrapped_full(GstMemoryFlags(0), lowest, bytes, 0, bytes, nullptr, nullptr);
        GstVideoFrame outFrame;
        if (!gst_video_frame_map(&outFrame, &out, buffer, GST_MAP_WRITE)) {
            gst_buffer_unref(buffer);
            return false;
        }
        GstVideoInfo in = video.info;
        GstVideoConverter* converter = gst_video_converter_new(&in, &out, VideoconvertOptions());
        if (converter) {
            gst_video_converter_frame(converter, &video, &outFrame);
            gst_video_converter_free(converter);
        }
        gst_video_frame_unmap(&outFrame);
        gst_buffer_unref(buffer);
        if (!converter)
            return false;
    }
    if (targetStride > 0) {
        for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
            std::uint8_t* upper = lowest + std::size_t(top) * step;
            std::swap_ranges(upper, upper + std::size_t(width) * 3, lowest + std::size_t(bottom) * step);
        }
    }
    return true;
}

void KeepHeld(const void* token) {
    static_cast<HeldSample*>(const_cast<void*>(token))->holds.fetch_add(1, std::memory_order_relaxed);
}

void ReleaseHeld(const void* token) {
    auto* held = static_cast<HeldSample*>(const_cast<void*>(token));
    if (held->holds.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    if (held->mapped)
        gst_video_frame_unmap(&held->video);
    held->mapped = false;
    if (held->sample)
        gst_sample_unref(held->sample);
    held->sample = nullptr;
    held->busy.store(false, std::memory_order_release); // only now may the next frame take it
}

bool HeldToBgr(const void* token, std::uint8_t* target, std::ptrdiff_t targetStride) {
    const auto* held = static_cast<const HeldSample*>(token);
    return held->mapped && WriteBgr(held->video, target, targetStride);
}

// Maps `sample` as a video frame; false when its caps or buffer cannot be read.
bool MapVideo(GstSample* sample, GstVideoFrame& video) {
    GstVideoInfo info;
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    return caps && buffer && gst_video_info_from_caps(&info, caps) &&
           gst_video_frame_map(&video, &info, buffer, GST_MAP_READ);
}

// A JPEG frame that arrived whole: it starts with its start-of-image marker and ends with its
// end-of-image marker, perhaps followed by the zero padding some cameras add. Cheap cameras
// send frames cut short (lost packets); a decoder would show such a frame torn, half of it
// grey, so it is dropped and the last whole frame stays on screen. Scanning back from the end
// is enough: the entropy-coded data cannot hold the marker (every 0xFF in it is stuffed).
bool IsWholeJpeg(const std::uint8_t* data, std::size_t size) {
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    std::size_t end = size;
    while (end > 2 && data[end - 1] == 0)
        --end;
    return end >= 4 && data[end - 2] == 0xFF && data[end - 1] == 0xD9;
}

GstPadProbeReturn DropCutShortJpeg(GstPad*, GstPadProbeInfo* info, gpointer) {
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (!buffer)
        return GST_PAD_PROBE_OK;
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return GST_PAD_PROBE_DROP;
    const bool whole = IsWholeJpeg(map.data, map.size);
    gst_buffer_unmap(buffer, &map);
    return whole ? GST_PAD_PROBE_OK : GST_PAD_PROBE_DROP;
}

// Runs when the framework lets go of the buffer; until then this shared pointer keeps the JPEG
// bytes alive, as the buffer wraps them without a copy.
void UnrefFrameData(gpointer data) {
    delete static_cast<std::shared_ptr<const QByteArray>*>(data);
}

// MJPG at 1280x720 with a forced interval of 1/30 gives
// "image/jpeg,width=1280,height=720,framerate=30/1": the interval is a duration, so its parts swap
// places to become a rate. A sized format of another subtype yields two alternatives, raw or JPEG,
// separated by a semicolon.
QString CapsText(const CMediaPipeline::Settings& settings) {
    QString caps;
    const VideoFormat& format = settings.format;
    if (format.subtype == QLatin1String("MJPG"))
        caps = QStringLiteral("image/jpeg");
    else if (format.subtype == QLatin1String("YUY2"))
        caps = QStringLiteral("video/x-raw,format=YUY2");
    if (format.width > 0 && format.height > 0) {
        const QString size =
            QStringLiteral(",width=%1,height=%2").arg(format.width).arg(format.height);
        if (caps.isEmpty())
            caps = QStringLiteral("video/x-raw") + size + QStringLiteral(";image/jpeg") + size;
        else
            caps += size;
    }
    if (settings.forceRate && settings.interval.numerator > 0) {
        const QString rate = QStringLiteral(",framerate=%1/%2")
                                 .arg(settings.interval.denominator)
                                 .arg(settings.interval.numerator);
        // Each alternative needs the rate: this inserts it before the semicolon, the append below
        // covers the last one.
        caps.replace(u';', rate + u';');
        caps += rate;
    }
    return caps;
}

} // namespace

CMediaPipeline::Private::~Private() {
    // The graph lets every frame go before the pipeline goes; whatever is left is given back.
    for (HeldSample& slot : held) {
        if (slot.busy.load()) {
            slot.holds = 1;
            ReleaseHeld(&slot);
        }
    }
}

GstFlowReturn CMediaPipeline::Private::NewSample(GstAppSink* sink, gpointer self) {
    auto* d = static_cast<Private*>(self);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_EOS;
    // A free slot: one nobody holds. The frame is passed on in the decoder's layout, not
    // copied; the callback keeps it if it wants it.
    HeldSample* slot = nullptr;
    for (HeldSample& candidate : d->held) {
        bool taken = false;
        if (candidate.busy.compare_exchange_strong(taken, true, std::memory_order_acq_rel)) {
            candidate.holds.store(1, std::memory_order_relaxed);
            slot = &candidate;
            break;
        }
    }
    if (!slot) {
        gst_sample_unref(sample); // every frame before is still looked at: this one is let go
        return GST_FLOW_OK;
    }
    slot->sample = sample;
    slot->mapped = MapVideo(sample, slot->video);
    CaptureFrame frame;
    if (slot->mapped && Describe(slot->video, frame)) {
        if (d->keepFrames) {
            frame.token = slot;
            frame.keep = &KeepHeld;
            frame.release = &ReleaseHeld;
            frame.toBgr = &HeldToBgr;
        }
        if (d->onFrame)
            d->onFrame(frame);
    }
    ReleaseHeld(slot);
    return GST_FLOW_OK;
}

void CMediaPipeline::Private::NeedData(GstAppSrc* source, guint, gpointer self) {
    auto* d = static_cast<Private*>(self);
    std::shared_ptr<const QByteArray> jpeg = d->simulated ? d->simulated->NextJpegFrame() : nullptr;
    // No more pictures ends the stream, which reaches the owner through BusMessage as an error.
    if (!jpeg || jpeg->isEmpty()) {
        gst_app_src_end_of_stream(source);
        return;
    }
    auto* holder = new std::shared_ptr<const QByteArray>(std::move(jpeg));
    GstBuffer* buffer = gst_buffer_new_wrapped_full(
        GST_MEMORY_FLAG_READONLY, const_cast<char*>((*holder)->constData()),
        gsize((*holder)->size()), 0, gsize((*holder)->size()), holder, UnrefFrameData);
    const FrameInterval interval = d->settings.interval;
    // The interval 1/15 gives 66666666 ns, rounded down, so the frame with index 3 is stamped
    // 199999998 ns.
    const GstClockTime duration = gst_util_uint64_scale(GST_SECOND, guint64(interval.numerator),
                                                        guint64(interval.denominator));
    const std::uint64_t index = d->pushed++;
    GST_BUFFER_PTS(buffer) = index * duration;
    GST_BUFFER_DURATION(buffer) = duration;
    // The push takes over the buffer reference, so there is nothing to release here.
    gst_app_src_push_buffer(source, buffer);
}

// Called on whichever thread posts the message, so onError must be able to run there.
GstBusSyncReply CMediaPipeline::Private::BusMessage(GstBus*, GstMessage* message, gpointer self) {
    auto* d = static_cast<Private*>(self);
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError* error = nullptr;
        gchar* debug = nullptr;
        gst_message_parse_error(message, &error, &debug);
        const QString text =
            error ? QString::fromUtf8(error->message) : QStringLiteral("capture error");
        if (error)
            g_error_free(error);
        g_free(debug);
        if (d->onError)
            d->onError(text);
    } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
        if (d->onError)
            d->onError(QStringLiteral("the capture stream ended"));
    }
    return GST_BUS_DROP;
}

CMediaPipeline::CMediaPipeline() : d(std::make_unique<Private>()) {}

CMediaPipeline::~CMediaPipeline() {
    TearDown();
}

// Repeated calls are fine: once GStreamer is initialised, the check just succeeds again.
bool CMediaPipeline::Initialise() {
    return gst_init_check(nullptr, nullptr, nullptr);
}

bool CMediaPipeline::IsBuilt() const {
    return d->pipeline != nullptr;
}

QString CMediaPipeline::Description() const {
    return d->description;
}

bool CMediaPipeline::Build(const Settings& settings, FrameHandler onFrame, ErrorHandler onError) {
    TearDown();
    if (!Initialise())
        return false;
    d->settings = settings;
    d->onFrame = std::move(onFrame);
    d->onError = std::move(onError);
    d->simulated = settings.source.simulated;
    d->pushed = 0;

    const QString caps = CapsText(settings);
    QString source;
    bool jpeg = settings.format.subtype == QLatin1String("MJPG");
    if (d->simulated) {
        if (!settings.forceRate || settings.interval.numerator <= 0) {
            d->settings.interval = {1, 15};
            d->settings.forceRate = true;
        }
        source =
            QStringLiteral("appsrc name=source is-live=true format=time max-bytes=0 caps=\"%1\"")
                .arg(CapsText(d->settings));
        jpeg = true;
    } else {
        if (settings.source.v4l2Device.isEmpty())
            return false;
        // The device path is outside input: quoted as a property value, never parsed as pipeline
        // text.
        source = QStringLiteral("v4l2src name=source");
        if (!caps.isEmpty())
            source += QStringLiteral(" ! %1").arg(caps);
    }
    // YUY2 needs only the colour conversion; a default format of another kind is decoded by
    // whatever the framework has for it.
    QString decode = QStringLiteral(" ! decodebin");
    if (jpeg)
        decode = QStringLiteral(" ! jpegdec");
    else if (settings.format.subtype == QLatin1String("YUY2"))
        decode.clear();
    // A decoder's frames are its own to lend: they are handed on as they are and kept. A raw
    // camera's frames are the device's few buffers, which the driver wants back at once: they
    // are converted, and the callback copies them.
    d->keepFrames = !decode.isEmpty();
    d->description = source + decode +
                     (d->keepFrames ? QStringLiteral(" ! videoconvert ! video/x-raw,format={I420,YUY2,BGR}")
                                    : QStringLiteral(" ! videoconvert ! video/x-raw,format=BGR")) +
                     QStringLiteral(" ! appsink name=sink");
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(d->description.toUtf8().constData(), &error);
    if (error) {
        g_error_free(error);
        if (pipeline)
            gst_object_unref(pipeline);
        return false;
    }
    if (!pipeline)
        return false;
    d->pipeline = pipeline;
    GstElement* sourceElement = gst_bin_get_by_name(GST_BIN(pipeline), "source");
    d->sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    if (!sourceElement || !d->sink) {
        if (sourceElement)
            gst_object_unref(sourceElement);
        TearDown();
        return false;
    }
    if (d->simulated) {
        d->appSource = sourceElement;
        GstAppSrcCallbacks callbacks{};
        callbacks.need_data = &Private::NeedData;
        gst_app_src_set_callbacks(GST_APP_SRC(sourceElement), &callbacks, d.get(), nullptr);
        gst_app_src_set_max_buffers(GST_APP_SRC(sourceElement), 2);
    } else {
        g_object_set(sourceElement, "device", settings.source.v4l2Device.toLocal8Bit().constData(),
                     nullptr);
        if (jpeg) {
            if (GstPad* pad = gst_element_get_static_pad(sourceElement, "src")) {
                gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &DropCutShortJpeg, nullptr,
                                  nullptr);
                gst_object_unref(pad);
            }
        }
        gst_object_unref(sourceElement);
    }
    // The simulated camera is paced by the sink's clock; a real one by the device.
    g_object_set(d->sink, "sync", d->simulated ? TRUE : FALSE, "max-buffers", 2, "drop", TRUE,
                 "enable-last-sample", TRUE, nullptr);
    GstAppSinkCallbacks sinkCallbacks{};
    sinkCallbacks.new_sample = &Private::NewSample;
    gst_app_sink_set_callbacks(GST_APP_SINK(d->sink), &sinkCallbacks, d.get(), nullptr);
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, &Private::BusMessage, d.get(), nullptr);
    gst_object_unref(bus);
    return true;
}

bool CMediaPipeline::Start() {
    if (!d->pipeline)
        return false;
    // Each start begins a new timeline, so the timestamps have to count from zero again.
    d->pushed = 0;
    // The change may finish later on other threads: only an immediate failure shows here, a later
    // one arrives through onError. A failed start can leave some elements running, hence the
    // return to NULL.
    if (gst_element_set_state(d->pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        gst_element_set_state(d->pipeline, GST_STATE_NULL);
        return false;
    }
    return true;
}

// Going to NULL waits for the streaming threads to end, so this must not be called from the frame
// handler, which runs on one of them. The elements stay, ready for another Start.
bool CMediaPipeline::Stop() {
    if (!d->pipeline)
        return false;
    return gst_element_set_state(d->pipeline, GST_STATE_NULL) != GST_STATE_CHANGE_FAILURE;
}

void CMediaPipeline::TearDown() {
    if (d->pipeline) {
        // This has to come first: once the streaming threads have ended, no frame callback can
        // reach Private while its pointers are released. With nothing built the whole function
        // does nothing, so Build and the destructor call it unconditionally.
        gst_element_set_state(d->pipeline, GST_STATE_NULL);
        GstBus* bus = gst_element_get_bus(d->pipeline);
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
    }
    if (d->appSource)
        gst_object_unref(d->appSource);
    if (d->sink)
        gst_object_unref(d->sink);
    if (d->pipeline)
        gst_object_unref(d->pipeline);
    d->appSource = nullptr;
    d->sink = nullptr;
    d->pipeline = nullptr;
    d->simulated = nullptr;
}

bool CMediaPipeline::SaveLastFrameAsBmp(const QString& path) const {
    if (!d->sink)
        return false;
    GstSample* sample = gst_base_sink_get_last_sample(GST_BASE_SINK(d->sink));
    if (!sample)
        return false;
    GstVideoFrame video;
    bool saved = false;
    if (MapVideo(sample, video)) {
        CaptureFrame frame;
        if (Describe(video, frame)) {
            if (frame.layout == CaptureLayout::Bgr) {
                saved = SaveFrameAsBmp(path, frame);
            } else {
                // The decoder's frame in the bitmap's colours, converted as the pipeline once did.
                const std::size_t rowBytes = frame.PackedRowBytes();
                std::vector<std::uint8_t> rows;
                try {
                    rows.resize(rowBytes * std::size_t(frame.height));
                } catch (const std::bad_alloc&) {
                    rows.clear();
                }
                if (!rows.empty() && WriteBgr(video, rows.data(), std::ptrdiff_t(rowBytes))) {
                    const CaptureFrame bottomUp{rows.data(), std::ptrdiff_t(rowBytes), frame.width, frame.height};
                    saved = SaveFrameAsBmp(path, bottomUp);
                }
            }
        }
        gst_video_frame_unmap(&video);
    }
    gst_sample_unref(sample);
    return saved;
}
