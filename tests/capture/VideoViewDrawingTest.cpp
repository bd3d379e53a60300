// Drawing on the live picture with the mouse over the simulated camera: the drawing stays put
// on the pane while the picture is zoomed under it, and photographs carry it only when asked.
#include "DocumentFakes.h"

#include "capture/SimulatedDeviceCatalog.h"
#include "capture/VideoView.h"
#include "config/CaptureSettings.h"
#include "config/ConfigFile.h"
#include "document/doc/OrdaneDoc.h"
#include "views/DrawingSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

bool WaitFor(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Green as the drawing's: the desk, the paper and its print have none.
bool Green(QRgb c) { return qGreen(c) > qRed(c) + 50 && qGreen(c) > qBlue(c) + 40; }

int GreenPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += Green(image.pixel(x, y));
    return count;
}

struct VideoViewDrawingTest : ::testing::Test {
    QTemporaryDir dir;
    CConfigFile config;
    COrdaneDoc doc;
    CFakeStrip strip;
    CFakeMessageBoxes boxes;
    CSimulatedDeviceCatalog catalog{2048, 1536};
    CDrawingSession session;
    bool inPhotographs = false;
    std::unique_ptr<CVideoView> view;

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
        config.SetString(QStringLiteral("NORMAL"), QStringLiteral("tempPath"), QStringLiteral("temp"));
        config.SetString(kPageSizeSection, QStringLiteral("A5"), QStringLiteral("210,148"));
        doc.AttachThumbnailStrip(&strip);
        session.SetInPhotographsSetting([this] { return inPhotographs; }, [this](bool on) { inPhotographs = on; });

        VideoViewContext context;
        context.catalog = &catalog;
        context.profilePath = dir.filePath(QStringLiteral("profile.ini"));
        context.photo.config = &config;
        context.photo.configPath = dir.filePath(QStringLiteral("config.cfg"));
        context.photo.programFolder = dir.path() + u'/';
        context.photo.messageBoxes = &boxes;
        context.photo.loadString = [](int id) { return QStringLiteral("string %1").arg(id); };
        context.document = &doc;
        context.cameraModel = [] { return 1; };
        context.presetRegionDefined = [] { return false; };
        context.drawing = &session;
        view = std::make_unique<CVideoView>(std::move(context));
        view->resize(800, 600);
        view->show();
        ASSERT_TRUE(view->StartLive());
        ASSERT_TRUE(WaitFor([&] { return view->Capture().Callback().HasFrame(); }, 20000));
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QWidget* target = view->viewport();
        QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    void Stroke(std::initializer_list<QPoint> path) {
        Mouse(QEvent::MouseButtonPress, *path.begin(), Qt::LeftButton, Qt::LeftButton);
        for (const QPoint& at : path)
            Mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, *(path.end() - 1), Qt::LeftButton, Qt::NoButton);
    }
    QImage Pane() { return view->viewport()->grab().toImage(); }
    // A thick green cross over the middle of the pane, where the page lies.
    void DrawCross() {
        session.SetOn(true);
        session.SetColour(2);
        session.SetWidth(2);
        session.SetKind(StrokeKind::Line);
        Stroke({{300, 220}, {500, 380}});
        Stroke({{500, 220}, {300, 380}});
    }
    QImage Photo(int number) {
        return QImage(dir.filePath(QStringLiteral("photos/Live_%1.jpg").arg(number)));
    }
};

TEST_F(VideoViewDrawingTest, TheDrawingStaysOnThePaneWhileThePictureIsZoomedUnderIt) {
    DrawCross();
    ASSERT_EQ(session.LiveDrawing().StrokeCount(), 2);
    const DrawingStroke& first = session.LiveDrawing().Strokes().front();
    EXPECT_EQ(first.points.front(), QPointF(300, 220));
    EXPECT_EQ(first.frameSize, QSize(2048, 1536));
    // The stroke remembers where it lay on the frame: the fitted picture's pixel under it.
    EXPECT_EQ(first.toFrame.map(QPointF(300, 220)), view->ViewToFrame().map(QPointF(300, 220)));
    const QImage before = Pane();
    EXPECT_TRUE(Green(before.pixel(400, 300)));
    EXPECT_FALSE(Green(before.pixel(400, 250)));
    view->ZoomInAt(QPoint(100, 100));
    view->ZoomInAt(QPoint(100, 100));
    const QImage zoomed = Pane();
    EXPECT_TRUE(Green(zoomed.pixel(400, 300)));
    EXPECT_TRUE(Green(zoomed.pixel(350, 260)));
    EXPECT_FALSE(Green(zoomed.pixel(400, 250)));
    // With drawing off the pointer drags the picture again and the drawing stays.
    session.SetOn(false);
    Stroke({{400, 300}, {300, 250}});
    EXPECT_EQ(session.LiveDrawing().StrokeCount(), 2);
    EXPECT_TRUE(Green(Pane().pixel(400, 300)));
}

TEST_F(VideoViewDrawingTest, PhotographsCarryTheDrawingOnlyWithTheOptionOn) {
    DrawCross();
    view->TakePhoto();
    const QImage plain = Photo(1);
    ASSERT_FALSE(plain.isNull());
    EXPECT_LT(GreenPixels(plain), 50);
    session.SetInPhotographs(true);
    view->TakePhoto();
    const QImage drawn = Photo(2);
    ASSERT_FALSE(drawn.isNull());
    // A 20-pixel line across a photograph of over a thousand pixels: thousands of its pixels.
    EXPECT_GT(GreenPixels(drawn), 5000);
    EXPECT_TRUE(boxes.shown.empty());
    // Undone strokes leave the next photograph.
    session.LiveDrawing().Undo();
    session.LiveDrawing().Undo();
    view->TakePhoto();
    EXPECT_LT(GreenPixels(Photo(3)), 50);
}

// Green pixels in the middle half of a picture, where a cross over the middle of the pane lands.
int CentralGreenPixels(const QImage& image) {
    return GreenPixels(image.copy(image.width() / 4, image.height() / 4, image.width() / 2, image.height() / 2));
}

TEST_F(VideoViewDrawingTest, ATurnedOrFrozenPictureCarriesTheDrawingWhereItLayOnTheScreen) {
    view->TakePhoto();
    const QImage upright = Photo(1);
    ASSERT_FALSE(upright.isNull());
    session.SetInPhotographs(true);
    view->Shown().SetOrientation({1, false});
    DrawCross();
    // And a mark towards the upper left of the picture as shown (a portrait picture in the
    // middle of the landscape pane).
    Stroke({{300, 120}, {340, 160}, {300, 160}});
    view->TakePhoto();
    const QImage turned = Photo(2);
    ASSERT_FALSE(turned.isNull());
    // Photographed as it is shown, a quarter turned, with the cross still over the page's middle
    // and the mark in the upper left, where it lay on the screen.
    EXPECT_NEAR(turned.width(), upright.height(), 8);
    EXPECT_NEAR(turned.height(), upright.width(), 8);
    EXPECT_GT(CentralGreenPixels(turned), 5000);
    const int w = turned.width() / 4, h = turned.height() / 8;
    EXPECT_GT(GreenPixels(turned.copy(0, 0, w, h)), 500);
    EXPECT_LT(GreenPixels(turned.copy(turned.width() - w, 0, w, h)), 50);
    // Frozen, the photograph is of the frozen frame, with the drawing on it.
    ASSERT_TRUE(view->Shown().ToggleFreeze());
    view->TakePhoto();
    const QImage frozen = Photo(3);
    ASSERT_FALSE(frozen.isNull());
    EXPECT_GT(CentralGreenPixels(frozen), 5000);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(VideoViewDrawingTest, AScreenOfItsOwnShowsTheDrawingAsItIsDrawnOverAFrozenPicture) {
    ASSERT_TRUE(view->Shown().ToggleFreeze());
    const std::uint64_t before = view->Shown().PresentedVersion();
    QImage screen(1920, 1080, QImage::Format_RGB32);
    {
        QPainter painter(&screen);
        view->Shown().PaintPresented(painter, screen.rect());
    }
    EXPECT_LT(GreenPixels(screen), 50);
    DrawCross();
    // Frozen, no frame changes the picture: the drawing alone must call for a new paint.
    EXPECT_NE(view->Shown().PresentedVersion(), before);
    {
        QPainter painter(&screen);
        view->Shown().PaintPresented(painter, screen.rect());
    }
    EXPECT_GT(CentralGreenPixels(screen), 2000);
}

} // namespace

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
