#pragma once

// Tests of the real capture path: the sysfs catalog, CV4l2Source's ioctls and GStreamer's
// v4l2src against the fake V4L2 camera, which CTest preloads into the test program and points
// at the folder in TESSEL_FAKE_V4L2.

#include "DocumentFakes.h"
#include "FakeCameraRoot.h"

#include "capture/CaptureSource.h"
#include "capture/SysfsDeviceCatalog.h"
#include "capture/VideoView.h"
#include "config/CaptureSettings.h"
#include "config/ConfigFile.h"
#include "document/doc/OrdaneDoc.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <linux/videodev2.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

// Formats in failure messages as a person reads them.
inline void PrintTo(const VideoFormat& format, std::ostream* out) {
    *out << format.subtype.toStdString() << ' ' << format.width << 'x' << format.height;
}

namespace fakecamera {

inline bool WaitFor(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

inline QString CameraFolder() {
    return qEnvironmentVariable("TESSEL_FAKE_V4L2");
}

// A descriptor of the fake's node of its own, to ask the device what it was set to.
class CDeviceProbe {
public:
    CDeviceProbe() : fd(::open((CameraFolder() + QStringLiteral("/dev/video0")).toLocal8Bit().constData(), O_RDWR)) {}
    ~CDeviceProbe() {
        if (fd >= 0)
            ::close(fd);
    }
    CDeviceProbe(const CDeviceProbe&) = delete;
    CDeviceProbe& operator=(const CDeviceProbe&) = delete;
    bool IsOpen() const { return fd >= 0; }
    // The frame interval the device runs at; {0, 0} when it cannot be asked.
    std::pair<unsigned, unsigned> Interval() const {
        v4l2_streamparm parameters{};
        parameters.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (ioctl(fd, VIDIOC_G_PARM, &parameters) != 0)
            return {0, 0};
        return {parameters.parm.capture.timeperframe.numerator,
                parameters.parm.capture.timeperframe.denominator};
    }
    int Control(std::uint32_t id) const {
        v4l2_control control{};
        control.id = id;
        return ioctl(fd, VIDIOC_G_CTRL, &control) == 0 ? control.value : -1000;
    }

private:
    int fd = -1;
};

struct FakeCameraTest : ::testing::Test {
    QTemporaryDir dir;
    CConfigFile config;
    COrdaneDoc doc;
    CFakeStrip strip;
    CFakeMessageBoxes boxes;
    std::unique_ptr<CSysfsDeviceCatalog> catalog;

    void SetUp() override {
        ASSERT_FALSE(CameraFolder().isEmpty()) << "the test runs with the fake camera preloaded";
        using namespace CaptureKeys;
        config.SetString(kSection, kFileName, QStringLiteral("Fake"));
        config.SetInt(kSection, kNomenclature, 1);
        config.SetInt(kSection, kInitialValue, 1);
        config.SetInt(kSection, kIncrement, 1);
        config.SetString(kSection, kPictureFormat, QStringLiteral("jpg"));
        config.SetString(kSection, kSizePicture, QStringLiteral("All"));
        config.SetString(kSection, kSavePath, dir.filePath(QStringLiteral("photos")));
        config.SetString(kSection, kScanTempImg, QStringLiteral("scan.bmp"));
        config.SetInt(kSection, kInterval, 1);
        config.SetString(QStringLiteral("NORMAL"), QStringLiteral("tempPath"), QStringLiteral("temp"));
        doc.AttachThumbnailStrip(&strip);
        SetFrameRate(1, QStringLiteral("666667"));
    }

    // The camera of profile `name` (or its USB ids with the profile `text`) on the fake node.
    void Use(const QString& name, const QString& text = {}) {
        QString error;
        ASSERT_TRUE(FakeCameraRoot::Prepare(CameraFolder(), name, &error, text)) << error.toStdString();
        catalog = std::make_unique<CSysfsDeviceCatalog>(CameraFolder() + QStringLiteral("/sys"),
                                                        CameraFolder() + QStringLiteral("/dev"));
    }

    void SetFrameRate(int use, const QString& duration) {
        QSettings settings(dir.filePath(QStringLiteral("profile.ini")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("vanto/UseFrameRate"), use);
        settings.setValue(QStringLiteral("vanto/FrameRate"), duration);
    }

    VideoViewContext Context() {
        VideoViewContext context;
        context.catalog = catalog.get();
        context.profilePath = dir.filePath(QStringLiteral("profile.ini"));
        context.photo.config = &config;
        context.photo.configPath = dir.filePath(QStringLiteral("config.cfg"));
        context.photo.programFolder = dir.path() + u'/';
        context.photo.messageBoxes = &boxes;
        context.photo.loadString = [](int id) {
            return id == CVideoView::kStringUnshowableFormat ? QStringLiteral("cannot show %1")
                                                             : QStringLiteral("string %1").arg(id);
        };
        context.document = &doc;
        context.cameraModel = [] { return 1; };
        context.presetRegionDefined = [] { return false; };
        return context;
    }

    // A live view on the fake camera, shown; with `firstFrame`, only once a frame is in.
    std::unique_ptr<CVideoView> StartedView(bool firstFrame = true) {
        auto view = std::make_unique<CVideoView>(Context());
        view->resize(800, 600);
        view->show();
        if (!view->StartLive())
            return nullptr;
        if (firstFrame && !WaitFor([&] { return view->Capture().Callback().HasFrame(); }, 60000))
            return nullptr;
        return view;
    }

    QString Photo(int number) const {
        return dir.filePath(QStringLiteral("photos/Fake_%1.jpg").arg(number));
    }
};

// The desk is dark at the frame's corner, the page light in its middle (bottom-up BGR rows).
inline bool LooksLikeThePage(const CPictureBuffer& frame) {
    const std::uint8_t* corner = frame.Row(2) + 6;
    const std::uint8_t* centre = frame.Row(frame.Height() / 2) + 3 * (frame.Width() * 27 / 50);
    return corner[0] + corner[1] + corner[2] < 3 * 90 && centre[0] + centre[1] + centre[2] > 3 * 150;
}

} // namespace fakecamera
