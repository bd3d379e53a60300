#include "capture/MediaPipeline.h"

#include "capture/BmpFrameFile.h"
#include "capture/SimulatedCamera.h"

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/base/gstbasesink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <atomic>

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

    static GstFlowReturn NewSample(GstAppSink* sink, gpointer self);
    static void NeedData(GstAppSrc* source, guint length, gpointer self);
    static GstBusSyncReply BusMessage(GstBus* bus, GstMessage* message, gpointer self);
};

namespace {

// A frame in the sink's BGR layout seen from its last row: the bottom-up view callers expect.
bool BottomUpView(GstSample* sample, GstMapInfo& map, CaptureFrame& frame) {
    GstVideoInfo info;
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (!caps || !buffer || !gst_video_info_from_caps(&info, caps))
        return false;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return false;
    const int width = GST_VIDEO_INFO_WIDTH(&info);
    const int height = GST_VIDEO_INFO_HEIGHT(&info);
    const std::ptrdiff_t stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
    if (width <= 0 || height <= 0 || std::size_t(stride) * std::size_t(height) > map.size) {
        gst_buffer_unmap(buffer, &map);
        return false;
    }
    frame.firstRow = map.data + std::ptrdiff_t(height - 1) * stride;
    frame.stride = -stride;
    frame.width = width;
    frame.height = height;
    return true;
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

void UnrefFrameData(gpointer data) {
    delete static_cast<std::shared_ptr<const QByteArray>*>(data);
}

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
        caps.replace(u';', rate + u';');
        caps += rate;
    }
    return caps;
}

} // namespace

GstFlowReturn CMediaPipeline::Private::NewSample(GstAppSink* sink, gpointer self) {
    auto* d = static_cast<Private*>(self);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    if (!sample)
        return GST_FLOW_EOS;
    GstMapInfo map;
    CaptureFrame frame;
    if (BottomUpView(sample, map, frame)) {
        if (d->onFrame)
            d->onFrame(frame);
        gst_buffer_unmap(gst_sample_get_buffer(sample), &map);
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

void CMediaPipeline::Private::NeedData(GstAppSrc* source, guint, gpointer self) {
    auto* d = static_cast<Private*>(self);
    std::shared_ptr<const QByteArray> jpeg = d->simulated ? d->simulated->NextJpegFrame() : nullptr;
    if (!jpeg || jpeg->isEmpty()) {
        gst_app_src_end_of_stream(source);
        return;
    }
    auto* holder = new std::shared_ptr<const QByteArray>(std::move(jpeg));
    GstBuffer* buffer = gst_buffer_new_wrapped_full(
        GST_MEMORY_FLAG_READONLY, const_cast<char*>((*holder)->constData()),
        gsize((*holder)->size()), 0, gsize((*holder)->size()), holder, UnrefFrameData);
    const FrameInterval interval = d->settings.interval;
    const GstClockTime duration = gst_util_uint64_scale(GST_SECOND, guint64(interval.numerator),
                                                        guint64(interval.denominator));
    const std::uint64_t index = d->pushed++;
    GST_BUFFER_PTS(buffer) = index * duration;
    GST_BUFFER_DURATION(buffer) = duration;
    gst_app_src_push_buffer(source, buffer);
}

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
    d->description = source + decode +
                     QStringLiteral(" ! videoconvert ! video/x-raw,format=BGR ! appsink name=sink");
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
    d->pushed = 0;
    if (gst_element_set_state(d->pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        gst_element_set_state(d->pipeline, GST_STATE_NULL);
        return false;
    }
    return true;
}

bool CMediaPipeline::Stop() {
    if (!d->pipeline)
        return false;
    return gst_element_set_state(d->pipeline, GST_STATE_NULL) != GST_STATE_CHANGE_FAILURE;
}

void CMediaPipeline::TearDown() {
    if (d->pipeline) {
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
    GstMapInfo map;
    CaptureFrame frame;
    bool saved = false;
    if (BottomUpView(sample, map, frame)) {
        saved = SaveFrameAsBmp(path, frame);
        gst_buffer_unmap(gst_sample_get_buffer(sample), &map);
    }
    gst_sample_unref(sample);
    return saved;
}
