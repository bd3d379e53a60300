// The live view draws the outline of the page the simulated camera shows on a leaning desk,
// keeps it on the page when the picture is enlarged, and leaves it away when switched off.
#include "capture/SimulatedCameraChoice.h"
#include "capture/SimulatedDeskGeometry.h"
#include "capture/SimulatedDeviceCatalog.h"
#include "capture/VideoView.h"
#include "config/CaptureSettings.h"
#include "config/ConfigFile.h"
#include "config/LiveOutlineSetting.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

bool IsOutline(QRgb c) { return qRed(c) < 90 && qGreen(c) > 150 && qBlue(c) > 170; }

// Pixels of the outline's colour and the box around them.
struct OutlinePixels {
    int count = 0;
    QRect box;
};
OutlinePixels Find(const QImage& shown) {
    OutlinePixels found;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (IsOutline(shown.pixel(x, y))) {
                ++found.count;
                found.box |= QRect(x, y, 1, 1);
            }
    return found;
}

struct LiveOutlineViewTest : ::testing::Test {
    QTemporaryDir dir;
    CConfigFile config;
    SimulatedCameraChoice choice = SimulatedCameraChoice::From({QStringLiteral("--simulated-camera=2048x1536,lean=12,lamp=left,shadow")}, {});
    CSimulatedDeviceCatalog catalog{SimulatedCameraSetup::From(choice)};

    void SetUp() override {
        ASSERT_TRUE(choice.error.isEmpty()) << choice.error.toStdString();
        config.SetString(CaptureKeys::kSection, CaptureKeys::kSizePicture, QStringLiteral("A5"));
        config.SetString(CaptureKeys::kPageSizeSection, QStringLiteral("A5"), QStringLiteral("210,148"));
    }

    VideoViewContext Context() {
        VideoViewContext context;
        context.catalog = &catalog;
        context.profilePath = dir.filePath(QStringLiteral("profile.ini"));
        context.photo.config = &config;
        context.photo.programFolder = dir.path() + u'/';
        context.cameraModel = [] { return 1; };
        context.presetRegionDefined = [] { return false; };
        return context;
    }
};

TEST_F(LiveOutlineViewTest, TheFoundPageIsOutlinedOverTheLivePictureAndFollowsTheZoom) {
    CVideoView view(Context());
    view.resize(800, 600);
    view.show();
    ASSERT_TRUE(view.StartLive());
    ASSERT_TRUE(WaitFor([&] { return view.OutlineTracker().Outline().visible; }));

    // The corners found lie on the sheet's true corners, within a few percent of the frame.
    const LiveOutline& outline = view.OutlineTracker().Outline();
    ASSERT_EQ(outline.frameSize, QSize(2048, 1536));
    ASSERT_EQ(outline.corners.size(), 4);
    const CSimulatedDeskGeometry desk(2048, 1536, choice.look);
    const auto truth = desk.Corners();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(outline.corners[i].x(), truth[std::size_t(i)].x, 0.06 * 2048) << "corner " << i;
        EXPECT_NEAR(outline.corners[i].y(), truth[std::size_t(i)].y, 0.06 * 1536) << "corner " << i;
    }

    // Drawn where the picture shows it: the 2048-wide frame is fitted to 800 x 600.
    const OutlinePixels fitted = Find(view.viewport()->grab().toImage());
    const QRectF expected = QPolygonF(outline.corners).boundingRect();
    const double scale = 800.0 / 2048.0;
    EXPECT_GT(fitted.count, 800);
    EXPECT_NEAR(fitted.box.left(), expected.left() * scale, 4);
    EXPECT_NEAR(fitted.box.right(), expected.right() * scale, 4);
    EXPECT_NEAR(fitted.box.top(), expected.top() * scale, 4);
    EXPECT_NEAR(fitted.box.bottom(), expected.bottom() * scale, 4);

    // Enlarged about the pane's corner: the outline grows with the picture (part of it now
    // lies outside the pane).
    for (int i = 0; i < 5; ++i)
        view.ZoomInAt(QPoint(0, 0));
    QApplication::processEvents();
    const OutlinePixels zoomed = Find(view.viewport()->grab().toImage());
    const double zoomScale = 800.0 * view.Zoom() / 2048.0;
    ASSERT_GT(zoomed.count, 0);
    // The leaning sheet's left side runs out of the pane at its bottom: its leftmost visible
    // point lies between the outline's far left and its top left corner.
    EXPECT_GE(zoomed.box.left(), expected.left() * zoomScale - 6);
    EXPECT_LE(zoomed.box.left(), outline.corners[0].x() * zoomScale + 6);
    EXPECT_NEAR(zoomed.box.top(), expected.top() * zoomScale, 6);
}

TEST_F(LiveOutlineViewTest, SwitchedOffInTheSettingsNoOutlineIsDrawn) {
    CVideoView view(Context());
    view.resize(800, 600);
    view.show();
    ASSERT_TRUE(view.StartLive());
    ASSERT_TRUE(WaitFor([&] { return view.OutlineTracker().Outline().visible; }));
    ASSERT_GT(Find(view.viewport()->grab().toImage()).count, 0);

    LiveOutlineSetting::Store(config, false);
    view.CaptureSettingsChanged(); // what OK in the settings dialog does
    EXPECT_FALSE(view.OutlineTracker().Outline().visible);
    const std::uint64_t frames = view.Capture().Callback().FrameCount();
    ASSERT_TRUE(WaitFor([&] { return view.Capture().Callback().FrameCount() > frames + 3; }));
    QApplication::processEvents();
    EXPECT_EQ(Find(view.viewport()->grab().toImage()).count, 0);
    EXPECT_FALSE(view.OutlineTracker().Outline().visible);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
