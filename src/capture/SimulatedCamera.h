#pragma once

#include "capture/CaptureSource.h"
#include "capture/SimulatedCameraChoice.h"
#include "capture/SimulatedPage.h"
#include "capture/SimulatedSession.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// How a simulated camera starts: its preferred size, its desk, or the pictures it plays.
struct SimulatedCameraSetup {
    int preferredWidth = 2592;
    int preferredHeight = 1944;
    SimulatedPageLook look;
    // A picture file or a folder of pictures played as the frames instead of the drawn page
    // (the folder's pictures in name order, numbers compared as numbers); empty for none.
    QString play;
    int secondsEach = 3; // how long each played picture is shown; 0: until another is picked
    // A scripted session played on the desk instead of the still page: a built-in session's
    // name or a script file; empty for none. Its time runs on `clock` from the camera's start.
    QString session;
    // The names of the controls in the interface language, by string number; without it,
    // English.
    std::function<QString(int)> loadString;
    // The time a played picture is shown is measured on this clock (tests set their own).
    std::function<std::chrono::steady_clock::time_point()> clock;

    // The start the command line or the environment asked for.
    static SimulatedCameraSetup From(const SimulatedCameraChoice& choice);
};

// The simulated document camera: a capture source that needs no hardware. It offers MJPG at
// 2592 x 1944 and 2048 x 1536 (the preferred size first) plus the other sizes below; asked
// for another preferred size, it offers that one and the smaller others only. Any frame rate
// from 1 to 60 per second, and controls that change its picture: brightness, contrast, the
// page's angle, the camera's lean, a lamp from one side, a shadow band and a page curl. Its
// frames are a few pre-encoded JPEG pictures of a page on a desk, each with its own noise,
// handed out in turn and drawn again when a control changes.
//
// Playing pictures instead, its frames are those pictures, each fitted into the frame on a
// dark ground and shown for a few seconds in turn; its one control then picks the picture.
class CSimulatedCamera : public CCaptureSource {
public:
    static constexpr std::uint32_t kBrightness = 1;
    static constexpr std::uint32_t kContrast = 2;
    static constexpr std::uint32_t kPageAngle = 3;
    static constexpr std::uint32_t kLean = 4;   // percent
    static constexpr std::uint32_t kLamp = 5;   // percent, positive from the left
    static constexpr std::uint32_t kShadow = 6; // percent
    static constexpr std::uint32_t kCurl = 7;   // tenths of a percent of the page's height
    static constexpr std::uint32_t kPicture = 8; // the played picture, from 1
    static constexpr int kFramesInTurn = 3;
    // Largest first.
    static constexpr QSize kOtherSizes[] = {{3264, 2448}, {1920, 1080}, {1280, 960}, {640, 480}};

    // The control names' string numbers, in the order of the control ids above.
    static constexpr int kStringFirstControl = 62840;

    CSimulatedCamera(int preferredWidth, int preferredHeight);
    explicit CSimulatedCamera(SimulatedCameraSetup setup);

    QString FriendlyName() const override { return QStringLiteral("Simulated document camera"); }
    std::vector<VideoFormat> Formats() override;
    bool TrySetFormat(const VideoFormat& format) override;
    VideoFormat CurrentFormat() override;
    FrameIntervalOffer FrameIntervals(const VideoFormat& format) override;
    std::vector<VideoControl> Controls() override;
    bool SetControl(std::uint32_t id, int value) override;
    MediaSourceChoice MediaSource() override;

    // Any thread: the next JPEG frame of the current format and look.
    std::shared_ptr<const QByteArray> NextJpegFrame();
    SimulatedPageLook Look() const;
    // The pictures played, in the order they are shown; empty when the page is drawn.
    QStringList PlayedPictures() const;
    // Which of them is shown now (from 0), the time it is due to change taken into account.
    int ShownPicture();
    // Moves on to the next played picture (after the last: the first) at once.
    void ShowNextPicture();
    // The session played, null when none.
    const CSimulatedSession* Session() const { return session.get(); }
    // Behaves like a camera pulled out of its socket: no further frames, the stream ends.
    void Unplug();

private:
    void RenderFrames();    // with lock held
    void CatchUpPlaying();  // with lock held: moves on when the shown picture's time is up
    void ShowPicture(int index); // with lock held
    std::shared_ptr<const QByteArray> NextSessionFrame(); // with lock held
    QString ControlName(std::uint32_t id) const;
    std::chrono::steady_clock::time_point Now() const;

    mutable std::mutex lock;
    std::vector<VideoFormat> formats;
    VideoFormat current;
    SimulatedPageLook look;
    std::vector<std::shared_ptr<const QByteArray>> frames;
    std::size_t next = 0;
    bool unplugged = false;
    std::function<QString(int)> loadString;
    std::function<std::chrono::steady_clock::time_point()> clock;
    QStringList pictures;
    int secondsEach = 3;
    int shown = 0;
    std::chrono::steady_clock::time_point shownSince;
    std::unique_ptr<CSimulatedSession> session;
    std::chrono::steady_clock::time_point sessionStart;
    int sessionPageFramed = -1; // the still page whose frames are kept; -1: none
    unsigned sessionSeed = 1;
};
