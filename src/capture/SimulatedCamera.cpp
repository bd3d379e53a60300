/*
 * Makes up a camera stream out of JPEG pictures: a drawn page on a desk, picture files shown in
 * turn, or a scripted session. NextJpegFrame feeds the stream; it hands out pointers from
 * `frames`, a small store of encoded pictures, and has the store filled when it is empty. A new
 * format, control value or picture works through that store: the change clears it and leaves the
 * drawing to the next request. One mutex guards the state that changes after construction. The
 * private helpers that draw or move on expect their caller to hold it, as it is not recursive.
 */
#include "capture/SimulatedCamera.h"

#include "document/picture/PictureBuffer.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Reads three bytes per pixel, so the image has to be in a 24-bit RGB layout such as
// Format_RGB888. Returns null for a null image or when the buffer or the encoder fails.
std::shared_ptr<const QByteArray> EncodeJpeg(const QImage& image) {
    CPictureBuffer picture;
    if (image.isNull() || !picture.Create(image.width(), image.height(), 24))
        return nullptr;
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* from = image.constScanLine(y);
        // The picture buffer counts its rows from the other end: image row 0 goes to Row(height -
        // 1). The loop below also swaps the first and third byte, turning RGB into BGR.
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

// Name order with runs of digits compared by their value.
bool NameBefore(const QString& a, const QString& b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype ei = i;
            qsizetype ej = j;
            while (ei < a.size() && a[ei].isDigit())
                ++ei;
            while (ej < b.size() && b[ej].isDigit())
                ++ej;
            // Leading zeros go, but the lookahead keeps a last digit, so "007" becomes "7" and
            // "000" becomes "0". Without zeros the longer run is the larger number: "2" comes
            // before "10" by length, and runs of equal length compare as text. Nothing is
            // converted to an integer, so a very long run cannot overflow.
            const QString da = a.mid(i, ei - i).remove(QRegularExpression(QStringLiteral("^0+(?=.)")));
            const QString db = b.mid(j, ej - j).remove(QRegularExpression(QStringLiteral("^0+(?=.)")));
            if (da.size() != db.size())
                return da.size() < db.size();
            if (da != db)
                return da < db;
            i = ei;
            j = ej;
            continue;
        }
        const int order = QString::compare(a.mid(i, 1), b.mid(j, 1), Qt::CaseInsensitive);
        if (order != 0)
            return order < 0;
        ++i;
        ++j;
    }
    // One name has run out, and the one with less left goes first: "page" before "page_2".
    if ((a.size() - i) != (b.size() - j))
        return a.size() - i < b.size() - j;
    // Names that differ only in case or leading zeros get here, such as "page_02" and "page_2".
    // The plain comparison gives them a fixed order, and equal names yield false, as std::sort
    // requires.
    return a < b;
}

// A picture file, or the pictures of a folder in name order with numbers compared as
// numbers (page_2 before page_10).
QStringList PicturesToPlay(const QString& path) {
    const QFileInfo info(path);
    // A single file is taken whatever its extension. A path that does not exist gives an empty
    // list, which the camera treats as no pictures to play.
    if (!info.isDir())
        return info.exists() ? QStringList{info.absoluteFilePath()} : QStringList{};
    const QDir folder(path);
    QStringList names = folder.entryList(
        {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png"),
         QStringLiteral("*.bmp"), QStringLiteral("*.tif"), QStringLiteral("*.tiff")},
        QDir::Files | QDir::Readable);
    std::sort(names.begin(), names.end(), NameBefore);
    QStringList paths;
    for (const QString& name : names)
        paths << folder.absoluteFilePath(name);
    return paths;
}

// A played picture fitted into the frame, on a dark ground where the proportions differ; a
// picture that cannot be read shows as the dark ground alone.
QImage FitPicture(const QString& path, int width, int height) {
    // RGB888 is the layout EncodeJpeg reads byte by byte.
    QImage frame(width, height, QImage::Format_RGB888);
    frame.fill(QColor(16, 16, 16));
    const QImage picture(path);
    if (picture.isNull())
        return frame;
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The largest size of the same proportions that fits, then centred: a 1000 x 2000 picture in a
    // 2592 x 1944 frame becomes 972 x 1944 and starts at x = (2592 - 972) / 2 = 810.
    const QSize fitted = picture.size().scaled(width, height, Qt::KeepAspectRatio);
    painter.drawImage(QRect(QPoint((width - fitted.width()) / 2, (height - fitted.height()) / 2), fitted),
                      picture);
    return frame;
}

// English names at index id - 1, so the order must follow the control ids from kBrightness to
// kPicture. The text is read as UTF-8 because of the minus sign.
const char* const kControlNames[] = {"Brightness", "Contrast",    "Page angle",
                                     "Camera lean (%)", "Side lamp (+ left, \u2212 right, %)",
                                     "Shadow band (%)", "Page curl (0.1 %)", "Picture"};
} // namespace

// `loadString` and `clock` stay empty here, which means English control names and the steady clock
// unless the caller sets them afterwards.
SimulatedCameraSetup SimulatedCameraSetup::From(const SimulatedCameraChoice& choice) {
    SimulatedCameraSetup setup;
    setup.preferredWidth = choice.width;
    setup.preferredHeight = choice.height;
    setup.look = choice.look;
    setup.play = choice.play;
    setup.secondsEach = choice.secondsEach;
    setup.session = choice.session;
    return setup;
}

CSimulatedCamera::CSimulatedCamera(int preferredWidth, int preferredHeight)
    : CSimulatedCamera(SimulatedCameraSetup{preferredWidth, preferredHeight, {}, {}, 3, {}, {}, {}}) {}

// `clock` has to be in place before the body runs, since the body calls Now(). A negative
// `secondsEach` becomes 0, which stops pictures from changing by themselves.
CSimulatedCamera::CSimulatedCamera(SimulatedCameraSetup setup)
    : look(setup.look), loadString(std::move(setup.loadString)), clock(std::move(setup.clock)),
      secondsEach(std::max(0, setup.secondsEach)) {
    const auto mjpg = [](QSize size) { return VideoFormat{QStringLiteral("MJPG"), size.width(), size.height()}; };
    const QSize large(2592, 1944);
    const QSize medium(2048, 1536);
    const QSize preferred(setup.preferredWidth, setup.preferredHeight);
    // Both high-resolution sizes are offered, the preferred one first, followed by the other sizes
    // from the largest down.
    if (preferred == large || preferred == medium) {
        formats = {mjpg(preferred), mjpg(preferred == large ? medium : large)};
        for (const QSize& size : kOtherSizes)
            formats.push_back(mjpg(size));
    } else {
        // A camera built around another size: that one and the smaller common ones, listed
        // from the smallest up as many webcams do.
        for (auto size = std::rbegin(kOtherSizes); size != std::rend(kOtherSizes); ++size) {
            // Compared by pixel count. Strictly smaller keeps the preferred size from being listed
            // twice: 1920 x 1080 gives 640 x 480, 1280 x 960 and then itself.
            if (1LL * size->width() * size->height() < 1LL * preferred.width() * preferred.height())
                formats.push_back(mjpg(*size));
        }
        formats.push_back(mjpg(preferred));
    }
    // Like a webcam, a modest default until a format is chosen.
    const auto modest = std::find(formats.begin(), formats.end(), mjpg(QSize(1280, 960)));
    // 1280 x 960 is missing when the camera is built around a smaller size; the first entry then
    // serves. The list holds at least the preferred size, so front() is valid.
    current = modest != formats.end() ? *modest : formats.front();
    if (!setup.play.isEmpty())
        pictures = PicturesToPlay(setup.play);
    shownSince = Now();
    if (!setup.session.isEmpty()) {
        QString error;
        // A value that does not read leaves `session` null and its error text is dropped; the
        // camera then shows its pictures or the drawn page.
        if (auto script = CSimulatedSessionScript::FromValue(setup.session, error))
            session = std::make_unique<CSimulatedSession>(std::move(*script), look);
    }
    // Picture and session time start from the same instant, taken before the script was read.
    sessionStart = shownSince;
}

std::chrono::steady_clock::time_point CSimulatedCamera::Now() const {
    return clock ? clock() : std::chrono::steady_clock::now();
}

// Expects an id from 1 to 8, as it indexes the table without a check. Id 8 asks for string 62840 +
// 7 = 62847; an empty answer falls back to the English name.
QString CSimulatedCamera::ControlName(std::uint32_t id) const {
    const int index = int(id) - 1;
    const QString translated = loadString ? loadString(kStringFirstControl + index) : QString();
    return translated.isEmpty() ? QString::fromUtf8(kControlNames[index]) : translated;
}

std::vector<VideoFormat> CSimulatedCamera::Formats() {
    std::lock_guard guard(lock);
    return formats;
}

bool CSimulatedCamera::TrySetFormat(const VideoFormat& format) {
    std::lock_guard guard(lock);
    // A format that is not in the list is refused and the current one stays.
    if (std::find(formats.begin(), formats.end(), format) == formats.end())
        return false;
    // Setting the same format again keeps the encoded frames; another one drops them, so that the
    // next request draws at the new size.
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

// The same offer for every format: an interval between 1/60 second and 1 second. NextJpegFrame
// does not wait between frames, so keeping to a rate is up to its caller.
FrameIntervalOffer CSimulatedCamera::FrameIntervals(const VideoFormat&) {
    FrameIntervalOffer offer;
    offer.continuous = true;
    offer.shortest = {1, 60};
    offer.longest = {1, 1};
    return offer;
}

std::vector<VideoControl> CSimulatedCamera::Controls() {
    std::lock_guard guard(lock);
    auto integer = [this](std::uint32_t id, int minimum, int maximum, int byDefault, int value) {
        return VideoControl{id, ControlName(id), VideoControl::kInteger, minimum, maximum, 1,
                            byDefault, value, {}, {}};
    };
    if (!pictures.isEmpty()) {
        // Moves on first, so that the value reported is the picture due now. `shown` counts from
        // 0, the control from 1.
        CatchUpPlaying();
        return {integer(kPicture, 1, int(pictures.size()), 1, shown + 1)};
    }
    using namespace SimulatedLookRange;
    // The controls take whole numbers while the look may hold fractions from the start options: a
    // lean of 12.5 is reported as 13. Curl is reported in tenths, so 1.5 percent reads as 15.
    return {integer(kBrightness, -64, 64, 0, look.brightness),
            integer(kContrast, 0, 200, 100, look.contrast),
            integer(kPageAngle, -kMaxAngle, kMaxAngle, 3, look.angleDegrees),
            integer(kLean, 0, int(kMaxLean), 0, int(std::lround(look.leanPercent))),
            integer(kLamp, -int(kMaxLamp), int(kMaxLamp), 0, int(std::lround(look.lampPercent))),
            integer(kShadow, 0, int(kMaxShadow), 0, int(std::lround(look.shadowPercent))),
            integer(kCurl, 0, int(kMaxCurl * 10), 0, int(std::lround(look.curlPercent * 10)))};
}

// Values out of range are clamped and count as success; false means that the id does not apply.
// While pictures play that is every id but kPicture, otherwise kPicture itself and unknown ids.
bool CSimulatedCamera::SetControl(std::uint32_t id, int value) {
    using namespace SimulatedLookRange;
    std::lock_guard guard(lock);
    if (!pictures.isEmpty()) {
        if (id != kPicture)
            return false;
        ShowPicture(std::clamp(value, 1, int(pictures.size())) - 1);
        return true;
    }
    // The change is made on a copy, so that it can be compared with the present look. Setting a
    // value that is already in force then costs no new drawing.
    SimulatedPageLook changed = look;
    switch (id) {
    case kBrightness:
        changed.brightness = std::clamp(value, -64, 64);
        break;
    case kContrast:
        changed.contrast = std::clamp(value, 0, 200);
        break;
    case kPageAngle:
        changed.angleDegrees = std::clamp(value, -kMaxAngle, kMaxAngle);
        break;
    case kLean:
        changed.leanPercent = std::clamp(double(value), 0.0, kMaxLean);
        break;
    case kLamp:
        changed.lampPercent = std::clamp(double(value), -kMaxLamp, kMaxLamp);
        break;
    case kShadow:
        changed.shadowPercent = std::clamp(double(value), 0.0, kMaxShadow);
        break;
    case kCurl:
        changed.curlPercent = std::clamp(value / 10.0, 0.0, kMaxCurl);
        break;
    default:
        return false;
    }
    if (changed == look)
        return true;
    look = changed;
    frames.clear(); // drawn again with the new look on the next request
    return true;
}

SimulatedPageLook CSimulatedCamera::Look() const {
    std::lock_guard guard(lock);
    return look;
}

QStringList CSimulatedCamera::PlayedPictures() const {
    std::lock_guard guard(lock);
    return pictures;
}

// Not const, because asking may move the playing on and drop the frames of the earlier picture.
int CSimulatedCamera::ShownPicture() {
    std::lock_guard guard(lock);
    CatchUpPlaying();
    return shown;
}

void CSimulatedCamera::ShowNextPicture() {
    std::lock_guard guard(lock);
    if (!pictures.isEmpty()) {
        // Without catching up, the step would start from a picture whose time is already over.
        CatchUpPlaying();
        ShowPicture(int((shown + 1) % pictures.size()));
    }
}

// Expects an index within `pictures`. The picture's time starts anew even if it is the one already
// shown, but its encoded frame is then kept.
void CSimulatedCamera::ShowPicture(int index) {
    shownSince = Now();
    if (index != shown) {
        shown = index;
        frames.clear();
    }
}

void CSimulatedCamera::CatchUpPlaying() {
    if (pictures.isEmpty() || secondsEach <= 0)
        return;
    const auto each = std::chrono::seconds(secondsEach);
    const auto elapsed = Now() - shownSince;
    if (elapsed < each)
        return;
    // Whole periods only, the remainder counting for the new picture. With 3 seconds each and 10
    // elapsed, that is 3 steps: `shownSince` moves by 9 seconds and 1 second is already used. From
    // index 2 of 4 pictures, (2 + 3) % 4 gives index 1.
    const auto steps = elapsed / each;
    shownSince += steps * each;
    const int moved = int((shown + steps) % pictures.size());
    // A full round, or a folder with one picture, ends on the same index and keeps its frame.
    if (moved != shown) {
        shown = moved;
        frames.clear();
    }
}

MediaSourceChoice CSimulatedCamera::MediaSource() {
    MediaSourceChoice choice;
    // The choice points back at this camera, which therefore has to outlive its use.
    choice.simulated = this;
    return choice;
}

void CSimulatedCamera::RenderFrames() {
    frames.clear();
    next = 0;
    if (!pictures.isEmpty()) {
        // One frame is enough here, as no noise is added to a played picture. If encoding fails,
        // `frames` stays empty and the next request tries again.
        if (auto jpeg = EncodeJpeg(FitPicture(pictures[shown], current.width, current.height)))
            frames.push_back(std::move(jpeg));
        return;
    }
    // The desk is drawn once; each frame in turn gets only its own sensor noise.
    const SimulatedDeskPicture desk =
        DrawSimulatedDesk(current.width, current.height, look, SimulatedPrint{});
    for (int i = 0; i < kFramesInTurn; ++i) {
        // Noise goes onto a fresh copy, so that it does not build up on the desk. The seeds 1, 2
        // and 3 set the frames apart.
        QImage frame = desk.image.copy();
        FinishSimulatedFrame(frame, look, unsigned(i + 1));
        auto jpeg = EncodeJpeg(frame);
        // Frames encoded before a failure are still used.
        if (!jpeg)
            break;
        frames.push_back(std::move(jpeg));
    }
}

void CSimulatedCamera::Unplug() {
    std::lock_guard guard(lock);
    unplugged = true;
}

// Drawing happens under the lock, so a control change from another thread waits until the frame is
// done. A session takes precedence over pictures and the drawn page.
std::shared_ptr<const QByteArray> CSimulatedCamera::NextJpegFrame() {
    std::lock_guard guard(lock);
    if (unplugged)
        return nullptr;
    if (session)
        return NextSessionFrame();
    // Must come before the check for empty frames, because moving on clears them.
    CatchUpPlaying();
    if (frames.empty())
        RenderFrames();
    if (frames.empty())
        return nullptr;
    // The caller shares ownership of the bytes, so its frame survives a later clear of the store.
    // The remainder lets `next` count on while the index goes 0, 1, 2, 0.
    auto frame = frames[next % frames.size()];
    ++next;
    return frame;
}

std::shared_ptr<const QByteArray> CSimulatedCamera::NextSessionFrame() {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Now() - sessionStart).count();
    const SessionMoment moment = session->Script().At(elapsed);
    // A page lying still is encoded a few times and handed out in turn, as the still page is;
    // a hand or a turning page is drawn frame by frame.
    if (!moment.HandInView() && moment.turn < 0.0) {
        // The frames are also empty after a change of format or control, which has the same page
        // drawn again.
        if (sessionPageFramed != moment.page || frames.empty()) {
            frames.clear();
            next = 0;
            const QImage desk = session->DrawMoment(moment, current.width, current.height);
            for (int i = 0; i < kFramesInTurn; ++i) {
                QImage frame = desk.copy();
                FinishSimulatedFrame(frame, look, unsigned(i + 1));
                if (auto jpeg = EncodeJpeg(frame))
                    frames.push_back(std::move(jpeg));
            }
            sessionPageFramed = moment.page;
        }
        if (frames.empty())
            return nullptr;
        return frames[next++ % frames.size()];
    }
    // Forget the still page, so that it is drawn anew once the movement ends, even if it is the
    // same one.
    sessionPageFramed = -1;
    frames.clear();
    QImage frame = session->DrawMoment(moment, current.width, current.height);
    // The seed grows with each moving frame, starting at 2, so the noise differs from one frame to
    // the next.
    FinishSimulatedFrame(frame, look, ++sessionSeed);
    return EncodeJpeg(frame);
}
