#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

// How a recording of the live picture is encoded, worked out before anything is built: the
// container from the file's name, the first installed encoder of each kind for it and the
// size the frames are encoded at. The containers are chosen so that a file cut short (a full
// disk, a pulled camera, a crash) still plays up to where it ends: WebM and Matroska write
// clusters one after the other, MP4 is written fragmented.
struct RecordingPlan {
    enum class Container { WebM, Mp4, Matroska };
    // Frames larger than this many pixels are scaled down before encoding: a software encoder
    // keeps up in real time with 1080p, not with a five-megapixel document camera frame.
    static constexpr int kMaxPixels = 1920 * 1080;

    Container container = Container::WebM;
    QString videoEncoder; // element name, e.g. "vp8enc"
    QString videoParser;  // empty, or the parser between encoder and muxer ("h264parse")
    QString audioEncoder; // empty without sound
    QString muxer;
    // The elements that are missing, each as "a or b" when any one of them would do; empty
    // when everything is installed. missingPackages names the Debian package of each.
    QStringList missingElements;
    QStringList missingPackages;

    bool Ok() const { return missingElements.isEmpty(); }

    // Whether an element of that name is installed (the framework's registry; a table in tests).
    using Installed = std::function<bool(const QString& element)>;
    // `path`'s ending picks the container: .mp4, .mkv, anything else WebM.
    static RecordingPlan For(const QString& path, bool withSound, const QString& audioSource,
                             const Installed& installed);
    // The encoder with the settings for live encoding (no look-ahead, a bitrate for the size).
    QString VideoEncoderDescription(QSize encoded, int framesPerSecond) const;
    QString AudioEncoderDescription() const;
    QString MuxerDescription() const;

    // The size frames of `frame` are encoded at: at most kMaxPixels, the aspect kept, even sides.
    static QSize EncodedSize(QSize frame);
    // The Debian package that ships `element`; empty when not known.
    static QString PackageOf(const QString& element);
};
