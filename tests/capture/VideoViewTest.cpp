#include "DocumentFakes.h"

#include "capture/CaptureSource.h"
#include "capture/SimulatedDeviceCatalog.h"
#include "capture/VideoView.h"
#include "config/CaptureSettings.h"
#include "config/ConfigFile.h"
#include "document/doc/OrdaneDoc.h"
#include "platform/commands/CmdUI.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The system's device list cannot be read: the camera cannot be opened.
class CUnlistableCameras : public CVideoDeviceCatalog {
public:
    bool Enumerate(std::vector<VideoDeviceInfo>& devices) const override {
        devices.clear();
        return false;
    }
    std::unique_ptr<CCaptureSource> Open(const VideoDeviceInfo&) const override { return nullptr; }
};

bool WaitFor(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

struct VideoViewTest : ::testing::Test {
    QTemporaryDir dir;
    CConfigFile config;
    COrdaneDoc doc;
    CFakeStrip strip;
    CFakeMessageBoxes boxes;
    CSimulatedDeviceCatalog catalog{2048, 1536};

    void SetUp() override {
        using namespace CaptureKeys;
        config.SetString(kSection, kFileName, QStringLiteral("Live"));
        config.SetInt(kSection, kNomenclature, 1);
        config.SetInt(kSection, kInitialValue, 1);
        config.SetInt(kSection, kIncrement, 1);
        config.SetString(kSection, kPictureFormat, QStringLiteral("jpg"));
        config.SetString(kSection, kSizePicture, QStringLiteral("A5"));
        config.SetString(kSection, kSavePath, dir.filePath(QStringLiteral("photos")));
        config.SetString(kSection, kScanTempImg, QStringLiteral("scan.bmp"));
        config.SetInt(kSection, kInterval, 3);
        config.SetString(QStringLiteral("NORMAL"), QStringLiteral("tempPath"), QStringLiteral("temp"));
        config.SetString(kPageSizeSection, QStringLiteral("A5"), QStringLiteral("210,148"));
        doc.AttachThumbnailStrip(&strip);
    }

    VideoViewContext Context(const CVideoDeviceCatalog& cameras) {
        VideoViewContext context;
        context.catalog = &cameras;
        context.profilePath = dir.filePath(QStringLiteral("profile.ini"));
        context.photo.config = &config;
        context.photo.configPath = dir.filePath(QStringLiteral("config.cfg"));
        context.photo.programFolder = dir.path() + u'/';
        context.photo.messageBoxes = &boxes;
        context.document = &doc;
        context.cameraModel = [] { return 1; };
        context.presetRegionDefined = [] { return false; };
        return context;
    }
};

bool Enabled(const CVideoView& view, int id, bool* checked = nullptr) {
    CCmdUI ui(id);
    view.CommandTarget()->RunUpdateRule(ui);
    if (checked)
        *checked = ui.IsChecked();
    return ui.IsEnabled();
}

TEST_F(VideoViewTest, WithoutCameraStartLiveFails) {
    CUnlistableCameras none;
    CVideoView view(Context(none));
    EXPECT_FALSE(view.StartLive());
    EXPECT_EQ(doc.LiveView(), &view);
}

TEST_F(VideoViewTest, LivePictureFitsThePaneAndPhotographsReachTheStrip) {
    auto view = std::make_unique<CVideoView>(Context(catalog));
    view->resize(1024, 700);
    view->show();
    ASSERT_TRUE(view->StartLive());
    EXPECT_NEAR(view->Zoom(), float(view->viewport()->width()) / 2048.0f, 1e-6f);
    ASSERT_TRUE(WaitFor([&] { return view->Capture().Callback().HasFrame(); }, 20000));

    bool checked = false;
    EXPECT_FALSE(Enabled(*view, CVideoView::kCommandFit, &checked));
    EXPECT_TRUE(checked);
    EXPECT_TRUE(Enabled(*view, CVideoView::kCommandActualSize));
    view->CommandTarget()->Execute(CVideoView::kCommandActualSize);
    EXPECT_FALSE(view->FitMode());
    EXPECT_TRUE(Enabled(*view, CVideoView::kCommandFit));
    EXPECT_FALSE(Enabled(*view, CVideoView::kCommandActualSize, &checked));
    EXPECT_TRUE(checked);

    view->TakePhoto();
    const QString first = dir.filePath(QStringLiteral("photos/Live_1.jpg"));
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_EQ(strip.paths, QStringList{first});
    EXPECT_TRUE(boxes.shown.empty());

    // Timed capture through the document: one at once, the timer for the rest.
    doc.OnStartTimedCapture();
    EXPECT_TRUE(doc.timedCaptureOn);
    EXPECT_TRUE(view->TimedCaptureRunning());
    EXPECT_EQ(strip.paths.size(), 2);
    EXPECT_TRUE(WaitFor([&] { return strip.paths.size() >= 3; }, 20000)); // the first tick

    // Closing the view ends timed capture and lets go of the document.
    view.reset();
    EXPECT_FALSE(doc.timedCaptureOn);
    EXPECT_EQ(doc.LiveView(), nullptr);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
