/*
 * Works out which GStreamer elements a recording needs and writes the encoder and muxer as text
 * with their settings. The planning step takes the container from the file name, then asks a
 * callback which candidate elements are installed, and gathers what is missing along with the
 * packages to install. The description methods read the element names chosen there, so they belong
 * after it, and only once the plan reports nothing missing.
 */
#include "capture/RecordingPlan.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

struct ElementPackage {
    const char* element;
    const char* package;
};

// An element left out of this table is still reported when missing, but with an empty package
// name.
constexpr ElementPackage kPackages[] = {
    {"vp8enc", "gstreamer1.0-plugins-good"},     {"vp9enc", "gstreamer1.0-plugins-good"},
    {"webmmux", "gstreamer1.0-plugins-good"},    {"matroskamux", "gstreamer1.0-plugins-good"},
    {"mp4mux", "gstreamer1.0-plugins-good"},     {"pulsesrc", "gstreamer1.0-pulseaudio"},
    {"autoaudiosrc", "gstreamer1.0-plugins-good"}, {"x264enc", "gstreamer1.0-plugins-ugly"},
    {"openh264enc", "gstreamer1.0-plugins-bad"}, {"h264parse", "gstreamer1.0-plugins-bad"},
    {"voaacenc", "gstreamer1.0-plugins-bad"},    {"fdkaacenc", "gstreamer1.0-plugins-bad"},
    {"avenc_aac", "gstreamer1.0-libav"},         {"opusenc", "gstreamer1.0-plugins-base"},
    {"vorbisenc", "gstreamer1.0-plugins-base"},  {"videoconvert", "gstreamer1.0-plugins-base"},
    {"videoscale", "gstreamer1.0-plugins-base"}, {"audioconvert", "gstreamer1.0-plugins-base"},
    {"audioresample", "gstreamer1.0-plugins-base"}, {"appsrc", "gstreamer1.0-plugins-base"},
    {"audiotestsrc", "gstreamer1.0-plugins-base"}, {"queue", "libgstreamer1.0-0"},
    {"filesink", "libgstreamer1.0-0"},
};

} // namespace

QString RecordingPlan::PackageOf(const QString& element) {
    for (const ElementPackage& entry : kPackages) {
        if (element == QLatin1String(entry.element))
            return QString::fromLatin1(entry.package);
    }
    return {};
}

// Planning does not stop at the first gap, so one call reports everything missing for this
// container and sound choice. The callback is called unchecked and must not be empty.
RecordingPlan RecordingPlan::For(const QString& path, bool withSound, const QString& audioSource,
                                 const Installed& installed) {
    RecordingPlan plan;
    // Lower case lets "a.MP4" count as MP4; a name without an ending becomes WebM.
    const QString suffix = QFileInfo(path).suffix().toLower();
    plan.container = suffix == QLatin1String("mp4")   ? Container::Mp4
                     : suffix == QLatin1String("mkv") ? Container::Matroska
                                                      : Container::WebM;
    // The first installed of `candidates`; when none is, all of them are named as missing.
    const auto pick = [&](std::initializer_list<const char*> candidates) {
        // Order is preference, as the first installed candidate wins. With neither vp8enc nor
        // vp9enc, the missing element reads "vp8enc or vp9enc" while their shared package is named
        // once. Both lists grow together, so equal positions belong together.
        QStringList names;
        for (const char* candidate : candidates) {
            const QString name = QString::fromLatin1(candidate);
            if (installed(name))
                return name;
            names << name;
        }
        plan.missingElements << names.join(QLatin1String(" or "));
        QStringList packages;
        for (const QString& name : names) {
            const QString package = PackageOf(name);
            if (!package.isEmpty() && !packages.contains(package))
                packages << package;
        }
        plan.missingPackages << packages.join(QLatin1String(" or "));
        return QString();
    };
    // These have no alternatives, so the returned name is dropped and the call serves only to note
    // a missing one.
    for (const char* always : {"appsrc", "videoconvert", "videoscale", "queue", "filesink"})
        pick({always});
    switch (plan.container) {
    case Container::WebM:
        plan.videoEncoder = pick({"vp8enc", "vp9enc"});
        plan.muxer = pick({"webmmux"});
        if (withSound)
            plan.audioEncoder = pick({"opusenc", "vorbisenc"});
        break;
    case Container::Matroska:
        plan.videoEncoder = pick({"vp8enc", "vp9enc", "x264enc", "openh264enc"});
        plan.muxer = pick({"matroskamux"});
        if (withSound)
            plan.audioEncoder = pick({"opusenc", "vorbisenc"});
        break;
    case Container::Mp4:
        plan.videoEncoder = pick({"x264enc", "openh264enc"});
        plan.muxer = pick({"mp4mux"});
        if (withSound)
            plan.audioEncoder = pick({"voaacenc", "avenc_aac", "fdkaacenc"});
        break;
    }
    // Decided by the encoder and not the container, since Matroska may end up with H.264 too. When
    // no encoder was found the name is empty and no parser is asked for.
    if (plan.videoEncoder == QLatin1String("x264enc") || plan.videoEncoder == QLatin1String("openh264enc"))
        plan.videoParser = pick({"h264parse"});
    // A source given as "pulsesrc device=x" is looked up as "pulsesrc".
    if (withSound) {
        // The source's own name, without its settings.
        pick({qPrintable(audioSource.section(u' ', 0, 0))});
        pick({"audioconvert"});
        pick({"audioresample"});
    }
    return plan;
}

// The bitrate grows with size and frame rate within fixed limits: 1920 x 1080 at 30 frames gives
// 6221 kbit/s, while 640 x 480 at 15 gives 461 and is raised to 500.
QString RecordingPlan::VideoEncoderDescription(QSize encoded, int framesPerSecond) const {
    const int fps = std::clamp(framesPerSecond, 1, 60);
    // About 0.1 bit a pixel at 30 frames a second: a page's text stays sharp.
    const int kbps = std::clamp(int(std::lround(double(encoded.width()) * encoded.height() * fps / 10000.0)),
                                500, 12000);
    // A key frame at least every two seconds, so 60 frames apart at 30 a second.
    const int keyEvery = fps * 2;
    // One encoder thread: libvpx's worker threads wait for each other busily, which costs far
    // more than it gains on a machine that has other work to do.
    if (videoEncoder == QLatin1String("vp8enc") || videoEncoder == QLatin1String("vp9enc"))
        return QStringLiteral("%1 deadline=1 cpu-used=%2 lag-in-frames=0 end-usage=cbr target-bitrate=%3 "
                              "keyframe-max-dist=%4")
            .arg(videoEncoder)
            .arg(videoEncoder == QLatin1String("vp8enc") ? 8 : 6)
            .arg(qint64(kbps) * 1000)
            .arg(keyEvery);
    // x264enc takes its bitrate in kbit/s, unlike the other encoders here, which get bits per
    // second.
    if (videoEncoder == QLatin1String("x264enc"))
        return QStringLiteral("x264enc tune=zerolatency speed-preset=veryfast bitrate=%1 key-int-max=%2")
            .arg(kbps)
            .arg(keyEvery);
    if (videoEncoder == QLatin1String("openh264enc"))
        return QStringLiteral("openh264enc complexity=low rate-control=bitrate bitrate=%1 gop-size=%2")
            .arg(qint64(kbps) * 1000)
            .arg(keyEvery);
    return videoEncoder;
}

QString RecordingPlan::AudioEncoderDescription() const { return audioEncoder; }

// MP4 gives its fixed text whether or not the muxer was found; the others return the chosen name,
// which is empty when it is missing.
QString RecordingPlan::MuxerDescription() const {
    switch (container) {
    case Container::Mp4:
        // Fragments of a second: a file cut short loses at most the last one.
        return QStringLiteral("mp4mux fragment-duration=1000");
    case Container::WebM:
    case Container::Matroska:
        break;
    }
    return muxer;
}

// The square root spreads the reduction over both sides: 2592 x 1944 is scaled by about 0.6415 to
// 1662 x 1246. Smaller frames keep their size apart from the rounding to even sides, and an empty
// frame gives an invalid size.
QSize RecordingPlan::EncodedSize(QSize frame) {
    if (frame.width() <= 0 || frame.height() <= 0)
        return {};
    double scale = 1.0;
    const double pixels = double(frame.width()) * frame.height();
    if (pixels > kMaxPixels)
        scale = std::sqrt(double(kMaxPixels) / pixels);
    // Clearing the lowest bit rounds down to even, and the floor of 2 keeps a very thin frame from
    // losing a side altogether.
    const auto even = [](double side) { return std::max(2, int(side) & ~1); };
    return {even(frame.width() * scale), even(frame.height() * scale)};
}
