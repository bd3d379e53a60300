#include "capture/SimulatedCamera.h"

#include "document/picture/PictureBuffer.h"

#include <algorithm>
#include <cstring>

namespace {
std::shared_ptr<const QByteArray> EncodeJpeg(const QImage& image) {
    CPictureBuffer picture;
    if (image.isNull() || !picture.Create(image.width(), image.height(), 24))
        return nullptr;
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* from = image.constScanLine(y);
        std::uint8_t* to = picture.Row(image.height() - 1 - y);
        for (int x = 0; x < image.width(); ++x) {
            to[3 * x] = from[3 * x + 2];
            to[3 * x + 1] = from[3 * x + 1];
            to[3 * x + 2] = from[3 * x];
        }
    }
    std::vector<std::uint8_t> encoded;
    if (!picture.Encode(encoded, kPictureTypeJpg))
        return nullptr;
    return std::make_shared<const QByteArray>(reinterpret_cast<const char*>(encoded.data()),
                                              qsizetype(encoded.size()));
}
} // namespace

CSimulatedCamera::CSimulatedCamera(int preferredWidth, int preferredHeight) {
    const auto mjpg = [](QSize size) { return VideoFormat{QStringLiteral("MJPG"), size.width(), size.height()}; };
    const QSize large(2592, 1944);
    const QSize medium(2048, 1536);
    const QSize preferred(preferredWidth, preferredHeight);
    if (preferred == large || preferred == medium) {
        formats = {mjpg(preferred), mjpg(preferred == large ? medium : large)};
        for (const QSize& size : kOtherSizes)
            formats.push_back(mjpg(size));
    } else {
        // A camera built around another size: that one and the smaller common ones, listed
        // from the smallest up as many webcams do.
        for (auto size = std::rbegin(kOtherSizes); size != std::rend(kOtherSizes); ++size) {
            if (1LL * size->width() * size->height() < 1LL * preferredWidth * preferredHeight)
                formats.push_back(mjpg(*size));
        }
        formats.push_back(mjpg(preferred));
    }
    // Like a webcam, a modest default until a format is chosen.
    const auto modest = std::find(formats.begin(), formats.end(), mjpg(QSize(1280, 960)));
    current = modest != formats.end() ? *modest : formats.front();
}

std::vector<VideoFormat> CSimulatedCamera::Formats() {
    std::lock_guard guard(lock);
    return formats;
}

bool CSimulatedCamera::TrySetFormat(const VideoFormat& format) {
    std::lock_guard guard(lock);
    if (std::find(formats.begin(), formats.end(), format) == formats.end())
        return false;
    if (!(format == current)) {
        current = format;
        frames.clear();
    }
    return true;
}

VideoFormat CSimulatedCamera::CurrentFormat() {
    std::lock_guard guard(lock);
    return current;
}

FrameIntervalOffer CSimulatedCamera::FrameIntervals(const VideoFormat&) {
    FrameIntervalOffer offer;
    offer.continuous = true;
    offer.shortest = {1, 60};
    offer.longest = {1, 1};
    return offer;
}

std::vector<VideoControl> CSimulatedCamera::Controls() {
    std::lock_guard guard(lock);
    VideoControl brightness{kBrightness,
                            QStringLiteral("Brightness"),
                            VideoControl::kInteger,
                            -64,
                            64,
                            1,
                            0,
                            look.brightness,
                            {},
                            {}};
    VideoControl contrast{kContrast,
                          QStringLiteral("Contrast"),
                          VideoControl::kInteger,
                          0,
                          200,
                          1,
                          100,
                          look.contrast,
                          {},
                          {}};
    VideoControl angle{kPageAngle,
                       QStringLiteral("Page angle"),
                       VideoControl::kInteger,
                       -15,
                       15,
                       1,
                       3,
                       look.angleDegrees,
                       {},
                       {}};
    return {brightness, contrast, angle};
}

bool CSimulatedCamera::SetControl(std::uint32_t id, int value) {
    std::lock_guard guard(lock);
    SimulatedPageLook changed = look;
    switch (id) {
    case kBrightness:
        changed.brightness = std::clamp(value, -64, 64);
        break;
    case kContrast:
        changed.contrast = std::clamp(value, 0, 200);
        break;
    case kPageAngle:
        changed.angleDegrees = std::clamp(value, -15, 15);
        break;
    default:
        return false;
    }
    look = changed;
    frames.clear(); // drawn again with the new look on the next request
    return true;
}

SimulatedPageLook CSimulatedCamera::Look() const {
    std::lock_guard guard(lock);
    return look;
}

MediaSourceChoice CSimulatedCamera::MediaSource() {
    MediaSourceChoice choice;
    choice.simulated = this;
    return choice;
}

void CSimulatedCamera::RenderFrames() {
    frames.clear();
    for (int i = 0; i < kFramesInTurn; ++i) {
        auto jpeg =
            EncodeJpeg(RenderSimulatedPage(current.width, current.height, look, unsigned(i + 1)));
        if (!jpeg)
            break;
        frames.push_back(std::move(jpeg));
    }
    next = 0;
}

void CSimulatedCamera::Unplug() {
    std::lock_guard guard(lock);
    unplugged = true;
}

std::shared_ptr<const QByteArray> CSimulatedCamera::NextJpegFrame() {
    std::lock_guard guard(lock);
    if (unplugged)
        return nullptr;
    if (frames.empty())
        RenderFrames();
    if (frames.empty())
        return nullptr;
    auto frame = frames[next % frames.size()];
    ++next;
    return frame;
}
