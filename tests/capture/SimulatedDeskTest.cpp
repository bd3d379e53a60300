// The simulated camera's desk: where the page lands, how the lean, the lamp, the shadow and
// the curl show in the drawn picture, the controls and the dialog that change them, and the
// pictures it plays instead.
#include "capture/SimulatedCamera.h"
#include "capture/SimulatedDeskGeometry.h"
#include "capture/SimulatedPage.h"
#include "capture/SourcePropertiesDlg.h"

#include <QDir>
#include <QImage>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kWidth = 1296;
constexpr int kHeight = 972;

SimulatedPageLook Level(double lean, double lamp, double shadow, double curl) {
    SimulatedPageLook look;
    look.angleDegrees = 0;
    look.leanPercent = lean;
    look.lampPercent = lamp;
    look.shadowPercent = shadow;
    look.curlPercent = curl;
    return look;
}

double Distance(DeskPoint a, DeskPoint b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The red level of the paper around a point: the brightest in a small square, so print in
// it does not count.
int PaperLevel(const QImage& image, DeskPoint p) {
    int best = 0;
    for (int dy = -4; dy <= 4; ++dy)
        for (int dx = -4; dx <= 4; ++dx)
            best = std::max(best, qRed(image.pixel(int(p.x) + dx, int(p.y) + dy)));
    return best;
}

// The first row from the top of column x that is paper (bright), or -1.
int FirstPaperRow(const QImage& image, int x) {
    for (int y = 0; y < image.height(); ++y)
        if (qRed(image.pixel(x, y)) > 120)
            return y;
    return -1;
}

// The width of the bright run through the middle column of row y.
int PaperRun(const QImage& image, int y, int middle) {
    int left = middle;
    int right = middle;
    while (left > 0 && qRed(image.pixel(left - 1, y)) > 120)
        --left;
    while (right < image.width() - 1 && qRed(image.pixel(right + 1, y)) > 120)
        ++right;
    return right - left + 1;
}

TEST(SimulatedDeskTest, TheSettingsPlaceLightAndBendThePage) {
    struct Case {
        double lean, lamp, shadow, curl;
    };
    const Case cases[] = {{0, 0, 0, 0}, {12, 30, 0, 0}, {20, -25, 40, 0}, {8, 0, 0, 2}, {0, 10, 60, 1.2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lean " << c.lean << " lamp " << c.lamp << " shadow "
                                        << c.shadow << " curl " << c.curl);
        const SimulatedPageLook look = Level(c.lean, c.lamp, c.shadow, c.curl);
        const CSimulatedDeskGeometry geometry(kWidth, kHeight, look);
        const auto corners = geometry.Corners();
        // The lean narrows the far edge by its share; the near edge keeps the page's width.
        const double near = Distance(corners[3], corners[2]);
        EXPECT_NEAR(near, kWidth * look.pageWidthShare, 1e-6);
        EXPECT_NEAR(Distance(corners[0], corners[1]) / near, 1.0 - c.lean / 100.0, 1e-9);
        // Every page point is found again from the picture point showing it.
        for (double u : {0.0, 0.3, 0.5, 1.0})
            for (double v : {0.0, 0.45, 1.0}) {
                double backU = -1;
                double backV = -1;
                ASSERT_TRUE(geometry.ToPage(geometry.ToPicture(u, v), backU, backV));
                EXPECT_NEAR(backU, u, 1e-9);
                EXPECT_NEAR(backV, v, 1e-9);
            }
        // The lamp: one side of the page darker than the other by its share.
        const double left = geometry.Light(geometry.ToPicture(0.0, 0.02));
        const double right = geometry.Light(geometry.ToPicture(1.0, 0.02));
        EXPECT_NEAR(std::min(left, right) / std::max(left, right), 1.0 - std::abs(c.lamp) / 100.0, 1e-9);

        const QImage image = DrawSimulatedDesk(kWidth, kHeight, look, SimulatedPrint{}).image;
        ASSERT_EQ(image.size(), QSize(kWidth, kHeight));
        // Drawn: the paper begins at the corners and the far edge is as much narrower.
        const int middle = int(geometry.ToPicture(0.5, 0.5).x);
        const int topRow = int(std::ceil(std::max(corners[0].y, corners[1].y))) + 2;
        const int bottomRow = int(std::floor(std::min(corners[2].y, corners[3].y))) - 2;
        if (c.curl == 0) { // a curled page's edges bow
            EXPECT_NEAR(double(PaperRun(image, topRow, middle)) / PaperRun(image, bottomRow, middle),
                        1.0 - c.lean / 100.0, 0.006);
        }
        // The paper's level in the top margin near both sides follows the lamp.
        const double paperLeft = PaperLevel(image, geometry.ToPicture(0.2, 0.03));
        const double paperRight = PaperLevel(image, geometry.ToPicture(0.8, 0.03));
        const double lampRatio = geometry.Light(geometry.ToPicture(0.8, 0.03)) /
                                 geometry.Light(geometry.ToPicture(0.2, 0.03));
        EXPECT_NEAR(paperRight / paperLeft, lampRatio, 0.015);
        // The shadow band darkens the paper in its middle by its share.
        if (c.shadow > 0) {
            const DeskPoint band = geometry.ToPicture(0.5, look.shadowAtShare);
            const DeskPoint clear = geometry.ToPicture(0.5, 0.03);
            EXPECT_NEAR(double(PaperLevel(image, band)) / PaperLevel(image, clear),
                        geometry.Light(band) / geometry.Light(clear), 0.015);
            EXPECT_NEAR(geometry.Light(band) / geometry.Light(geometry.ToPicture(0.5, 0.03)),
                        1.0 - c.shadow / 100.0, 0.01);
        }
        // The curl lifts the middle of the page's top edge above the line through its ends by
        // its share of the page's height (the lean shrinks the far edge by its share too).
        if (c.curl > 0 && c.lean == 0) {
            const double ends = (FirstPaperRow(image, int(corners[0].x) + 3) +
                                 FirstPaperRow(image, int(corners[1].x) - 3)) / 2.0;
            EXPECT_NEAR(ends - FirstPaperRow(image, middle), c.curl / 100.0 * geometry.PageHeight(), 1.5);
        }
        const DeskPoint lifted = geometry.ToPicture(0.5, 0.5);
        const DeskPoint flatLeft = geometry.ToPicture(0.0, 0.5);
        const DeskPoint flatRight = geometry.ToPicture(1.0, 0.5);
        if (c.lean == 0) {
            EXPECT_NEAR((flatLeft.y + flatRight.y) / 2 - lifted.y, c.curl / 100.0 * geometry.PageHeight(), 1e-9);
        }
    }
}

TEST(SimulatedDeskTest, ThePrintedWordsAreListedInReadingOrder) {
    SimulatedPrint print;
    print.fontShare = 0.02;
    print.heading = {QStringLiteral("Annual"), QStringLiteral("report")};
    print.paragraphs = {QStringLiteral("one two three four five six seven eight nine ten"),
                        QStringLiteral("eleven twelve")};
    print.tableRows = 2;
    print.tableColumns = 2;
    print.tableWords = {QStringLiteral("a1"), QStringLiteral("b1"), QStringLiteral("a2"), QStringLiteral("b2")};
    print.photographShare = 0.1;
    const SimulatedDeskPicture picture =
        DrawSimulatedDesk(kWidth, kHeight, Level(10, 0, 0, 0), print);
    EXPECT_EQ(picture.words.join(u' '),
              QStringLiteral("Annual report one two three four five six seven eight nine ten a1 b1 a2 b2 "
                             "eleven twelve"));
    EXPECT_EQ(RenderSimulatedPage(64, 48, SimulatedPageLook{}, 1).size(), QSize(64, 48));
}

struct CameraCase {
    std::uint32_t control;
    int value;
    double SimulatedPageLook::*field;
    double expected;
};

TEST(SimulatedDeskTest, TheDialogChangesTheRunningCamerasDesk) {
    SimulatedCameraSetup setup;
    setup.loadString = [](int id) { return QStringLiteral("name %1").arg(id); };
    CSimulatedCamera camera(setup);
    ASSERT_TRUE(camera.TrySetFormat({QStringLiteral("MJPG"), 1280, 960}));
    const auto before = camera.NextJpegFrame();
    ASSERT_TRUE(before);
    CSourcePropertiesDlg dialog(camera);
    const CameraCase cases[] = {{CSimulatedCamera::kLean, 12, &SimulatedPageLook::leanPercent, 12},
                                {CSimulatedCamera::kLamp, -20, &SimulatedPageLook::lampPercent, -20},
                                {CSimulatedCamera::kShadow, 45, &SimulatedPageLook::shadowPercent, 45},
                                {CSimulatedCamera::kCurl, 15, &SimulatedPageLook::curlPercent, 1.5}};
    for (const CameraCase& c : cases) {
        auto* row = dialog.findChild<QWidget*>(QStringLiteral("control%1").arg(c.control));
        ASSERT_TRUE(row) << c.control;
        auto* slider = row->findChild<QSlider*>();
        ASSERT_TRUE(slider);
        slider->setValue(c.value);
        EXPECT_DOUBLE_EQ(camera.Look().*c.field, c.expected) << c.control;
    }
    const auto after = camera.NextJpegFrame();
    ASSERT_TRUE(after);
    EXPECT_NE(*before, *after);
    // The names come from the language module.
    const auto controls = camera.Controls();
    ASSERT_EQ(controls.size(), 7u);
    EXPECT_EQ(controls[3].name, QStringLiteral("name 62843"));
    // Out of range values are held at the ends.
    EXPECT_TRUE(camera.SetControl(CSimulatedCamera::kLean, 90));
    EXPECT_DOUBLE_EQ(camera.Look().leanPercent, 20);
}

TEST(SimulatedDeskTest, PlayedPicturesTakeTurnsOrArePicked) {
    QTemporaryDir dir;
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    // Numbers compared as numbers: 2 before 10.
    const char* names[] = {"p2.png", "p10.jpg", "p1.bmp"};
    for (int i = 0; i < 3; ++i) {
        QImage picture(200, 100, QImage::Format_RGB888);
        picture.fill(colours[i]);
        ASSERT_TRUE(picture.save(dir.filePath(QString::fromLatin1(names[i]))));
    }
    QFile(dir.filePath(QStringLiteral("notes.txt"))).open(QIODevice::WriteOnly);
    auto now = std::chrono::steady_clock::time_point{};
    SimulatedCameraSetup setup;
    setup.play = dir.path();
    setup.secondsEach = 2;
    setup.clock = [&now] { return now; };
    CSimulatedCamera camera(setup);
    ASSERT_EQ(camera.PlayedPictures().size(), 3);
    EXPECT_TRUE(camera.PlayedPictures()[0].endsWith(QStringLiteral("p1.bmp")));
    EXPECT_TRUE(camera.PlayedPictures()[2].endsWith(QStringLiteral("p10.jpg")));
    auto shownColour = [&camera] {
        const auto jpeg = camera.NextJpegFrame();
        const QImage frame = jpeg ? QImage::fromData(*jpeg) : QImage();
        return frame.isNull() ? QColor() : frame.pixelColor(frame.width() / 2, frame.height() / 2);
    };
    EXPECT_GT(shownColour().blue(), 200); // p1.bmp
    now += std::chrono::milliseconds(1999);
    EXPECT_EQ(camera.ShownPicture(), 0);
    now += std::chrono::milliseconds(1);
    EXPECT_EQ(camera.ShownPicture(), 1);
    EXPECT_GT(shownColour().red(), 200); // p2.png
    now += std::chrono::seconds(4);
    EXPECT_EQ(camera.ShownPicture(), 0); // after the last, the first again
    // Picked in the dialog's one control, or the next on demand.
    const auto controls = camera.Controls();
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(controls[0].id, CSimulatedCamera::kPicture);
    EXPECT_EQ(controls[0].maximum, 3);
    EXPECT_TRUE(camera.SetControl(CSimulatedCamera::kPicture, 3));
    EXPECT_GT(shownColour().green(), 150); // p10.jpg
    EXPECT_FALSE(camera.SetControl(CSimulatedCamera::kLean, 5));
    camera.ShowNextPicture();
    EXPECT_EQ(camera.ShownPicture(), 0);

    // Every 0: a picture stays until another is picked.
    setup.secondsEach = 0;
    CSimulatedCamera held(setup);
    now += std::chrono::hours(1);
    EXPECT_EQ(held.ShownPicture(), 0);
    held.ShowNextPicture();
    EXPECT_EQ(held.ShownPicture(), 1);
}

} // namespace
