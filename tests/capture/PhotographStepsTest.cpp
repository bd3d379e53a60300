// The photograph's steps on drawn desks: a leaning page comes out flat with no desk, a page
// that needs no flattening goes the turn and trim as before, and the cut to the paper size
// comes after the flattening, so no turn's wedge lands on the page.
#include "capture/PageStraightening.h"
#include "capture/PageFinish.h"
#include "capture/PhotographSteps.h"
#include "capture/SimulatedDeskGeometry.h"
#include "capture/SimulatedPage.h"
#include "capture/StillCrop.h"
#include "document/picture/PictureBuffer.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <sched.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1296;
constexpr int kHeight = 972;

SimulatedPageLook Look(double lean, int turn, double lamp, double shadow, double curl = 0.0)
{
    SimulatedPageLook look;
    look.curlPercent = curl;
    look.angleDegrees = turn;
    look.leanPercent = lean;
    look.lampPercent = lamp;
    look.shadowPercent = shadow;
    return look;
}

CPictureBuffer Photograph(const SimulatedPageLook& look)
{
    const QImage image = DrawSimulatedDesk(kWidth, kHeight, look, SimulatedPrint {}).image.convertToFormat(QImage::Format_RGB888);
    CPictureBuffer picture;
    EXPECT_TRUE(picture.Create(image.width(), image.height(), 24));
    for (int y = 0; y < image.height(); ++y) {
        const uchar* in = image.constScanLine(y);
        std::uint8_t* out = picture.Row(image.height() - 1 - y);
        for (int x = 0; x < image.width(); ++x) {
            out[3 * x] = in[3 * x + 2];
            out[3 * x + 1] = in[3 * x + 1];
            out[3 * x + 2] = in[3 * x];
        }
    }
    return picture;
}

// The brightest green level in a small square from the top-left corner: paper stays light
// under print, desk and a turn's wedge do not.
int PaperLevelAtTop(const CPictureBuffer& picture, int x, int y)
{
    int best = 0;
    for (int dy = 0; dy < 5; ++dy)
        for (int dx = 0; dx < 5; ++dx) {
            const int px = std::clamp(x + dx - 2, 0, picture.Width() - 1), py = std::clamp(y + dy - 2, 0, picture.Height() - 1);
            best = std::max(best, int(picture.Row(picture.Height() - 1 - py)[3 * px + 1]));
        }
    return best;
}

// Paper all round the picture's edge, two pixels in.
void ExpectPaperAllRound(const CPictureBuffer& picture, const std::string& name)
{
    const int w = picture.Width(), h = picture.Height();
    for (int i = 0; i <= 20; ++i) {
        const int x = 2 + (w - 5) * i / 20, y = 2 + (h - 5) * i / 20;
        for (auto [px, py] : { std::pair { x, 2 }, { x, h - 3 }, { 2, y }, { w - 3, y } }) {
            EXPECT_GT(PaperLevelAtTop(picture, px, py), 110) << name << " at " << px << "," << py;
        }
    }
}

std::vector<std::uint8_t> Pixels(const CPictureBuffer& picture)
{
    return std::vector<std::uint8_t>(picture.Bits(), picture.Bits() + std::size_t(picture.EffWidth()) * std::size_t(picture.Height()));
}

TEST(PhotographSteps, LeaningPageComesOutFlatWithoutDesk)
{
    for (const auto& [name, look] : { std::pair { "lean 12, lamp, shadow", Look(12, 3, 20, 40) }, { "lean 15 turned -8", Look(15, -8, 0, 0) },
                                      { "lean 5 turned 10", Look(5, 10, -25, 30) } }) {
        CPictureBuffer picture = Photograph(look);
        ASSERT_TRUE(ApplyPhotographSteps(picture, PhotographStepSettings {})) << name;
        const CSimulatedDeskGeometry geometry(kWidth, kHeight, look);
        EXPECT_NEAR(double(picture.Width()) / picture.Height(), geometry.PageWidth() / geometry.PageHeight(), 0.01) << name;
        ExpectPaperAllRound(picture, name);
    }
}

// An open book's page, its lines and its top and bottom edges bowed: its corners are found
// where the bowed edges end (a curl of 2 % hides them from a straight line along the edge),
// and flattening its lines leaves no band of desk along the top or bottom.
TEST(PhotographSteps, CurledPageComesOutFlatWithoutDesk)
{
    for (const auto& [name, look] : { std::pair { "lean 10, curl 1.5", Look(10, 5, 0, 0, 1.5) }, { "lean 2, curl 2", Look(2, -3, 15, 0, 2.0) },
                                      { "lean 14, curl 0.5", Look(14, 2, 0, 30, 0.5) } }) {
        CPictureBuffer picture = Photograph(look);
        ASSERT_TRUE(ApplyPhotographSteps(picture, PhotographStepSettings {})) << name;
        const CSimulatedDeskGeometry geometry(kWidth, kHeight, look);
        EXPECT_NEAR(double(picture.Width()) / picture.Height(), geometry.PageWidth() / geometry.PageHeight(), 0.01) << name;
        ExpectPaperAllRound(picture, name);
    }
}

// A level or merely turned page is not resampled: the same picture the turn and trim gave.
TEST(PhotographSteps, PageWithoutLeanGoesAsBefore)
{
    for (int turn : { 0, 4, -9 }) {
        const CPictureBuffer photo = Photograph(Look(0, turn, 0, 0));
        // The turn and trim, then the page's finish, which is a step of its own after either.
        CPictureBuffer before = photo;
        DeskewAndTrim(before);
        FinishPage(before, PageGeom::PageLook::Document);
        CPictureBuffer now = photo;
        ApplyPhotographSteps(now, PhotographStepSettings {});
        ASSERT_EQ(now.Width(), before.Width()) << turn;
        ASSERT_EQ(now.Height(), before.Height()) << turn;
        EXPECT_TRUE(Pixels(now) == Pixels(before)) << turn;
    }
}

// The steps split their passes over the cores this thread may use: on one core and on all of
// them the same page comes out, and its JPEG (written in strips on many cores) decodes to the
// same pixels.
TEST(PhotographSteps, SameOnOneCoreAsOnAll)
{
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    int first = 0;
    while (first < CPU_SETSIZE && !CPU_ISSET(first, &all))
        ++first;
    ASSERT_LT(first, CPU_SETSIZE);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    SimulatedPageLook curled = Look(8, -4, 15, 30);
    curled.curlPercent = 1.5;
    for (const auto& [name, look] : { std::pair { "lean, lamp, shadow, curl", curled }, { "turned, level light", Look(0, 6, 0, 0) } }) {
        const CPictureBuffer photo = Photograph(look);
        CPictureBuffer single = photo, spread = photo;
        std::vector<std::uint8_t> singleJpeg, spreadJpeg;
        ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
        ApplyPhotographSteps(single, PhotographStepSettings {});
        const bool singleEncoded = single.Encode(singleJpeg, kPictureTypeJpg);
        ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
        ApplyPhotographSteps(spread, PhotographStepSettings {});
        ASSERT_TRUE(singleEncoded) << name;
        ASSERT_TRUE(spread.Encode(spreadJpeg, kPictureTypeJpg)) << name;
        ASSERT_EQ(single.Width(), spread.Width()) << name;
        ASSERT_EQ(single.Height(), spread.Height()) << name;
        EXPECT_TRUE(Pixels(single) == Pixels(spread)) << name;
        CPictureBuffer singleDecoded, spreadDecoded;
        ASSERT_TRUE(singleDecoded.Decode(singleJpeg.data(), singleJpeg.size(), kPictureTypeJpg)) << name;
        ASSERT_TRUE(spreadDecoded.Decode(spreadJpeg.data(), spreadJpeg.size(), kPictureTypeJpg)) << name;
        EXPECT_TRUE(Pixels(singleDecoded) == Pixels(spreadDecoded)) << name;
    }
}

// The paper-size cut of a page larger than the paper size, on a leaning, turned page: cut from
// the flattened page, it holds paper into every corner, where cutting first and turning after
// drew the turn's background over them.
TEST(PhotographSteps, PaperSizeCutComesAfterFlattening)
{
    for (const auto& [name, look] : { std::pair { "leaning and turned", Look(10, 7, 0, 0) }, { "turned only", Look(0, 7, 0, 0) },
                                      { "turned the other way", Look(0, -5, 0, 0) } }) {
        PhotographStepSettings settings;
        settings.cameraModel = 1;
        settings.page = { 100, 150 };
        PageRect frameCut;
        ASSERT_TRUE(PageCropRect(settings.cameraModel, kWidth, kHeight, settings.page, frameCut));
        CPictureBuffer picture = Photograph(look);
        ASSERT_TRUE(ApplyPhotographSteps(picture, settings)) << name;
        ExpectPaperAllRound(picture, name);
        // Not the whole page: about the cut's share of it.
        const CSimulatedDeskGeometry geometry(kWidth, kHeight, look);
        EXPECT_LT(double(picture.Width()) * picture.Height(), 0.8 * geometry.PageWidth() * geometry.PageHeight()) << name;
        EXPECT_GT(double(picture.Width()) * picture.Height(), 0.5 * double(frameCut.right - frameCut.left) * (frameCut.bottom - frameCut.top))
            << name;

        // The quarter turn comes last.
        CPictureBuffer turned = Photograph(look);
        settings.imageDirection = CaptureSettings::kClockwise;
        ASSERT_TRUE(ApplyPhotographSteps(turned, settings)) << name;
        EXPECT_EQ(turned.Width(), picture.Height()) << name;
        EXPECT_EQ(turned.Height(), picture.Width()) << name;
    }
}

} // namespace

namespace {

// Pictures with no clear page go through every step and come out a picture, no larger than
// they went in.
TEST(PhotographSteps, BadInputStaysAPicture)
{
    struct Case {
        const char* name;
        int width, height;
        int (*level)(int x, int y);
    };
    const Case cases[] = {
        { "one pixel", 1, 1, [](int, int) { return 200; } },
        { "20000 x 300", 20000, 300, [](int x, int) { return 40 + x % 200; } },
        { "noise", 640, 480, [](int x, int y) { return int((unsigned(x) * 2654435761u ^ unsigned(y) * 40503u) >> 7) & 255; } },
        { "empty desk", 800, 600, [](int, int) { return 45; } },
        { "page larger than the frame", 800, 600, [](int x, int y) { return (x / 7 + y / 23) % 9 == 0 ? 30 : 230; } },
    };
    for (const Case& c : cases) {
        CPictureBuffer picture;
        ASSERT_TRUE(picture.Create(c.width, c.height, 24)) << c.name;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                std::memset(picture.Row(y) + 3 * x, c.level(x, y), 3);
        ApplyPhotographSteps(picture, PhotographStepSettings {});
        ASSERT_TRUE(picture.IsValid()) << c.name;
        EXPECT_LE(picture.Width(), std::max(c.width, c.height) * 2) << c.name;
        EXPECT_LE(double(picture.Width()) * picture.Height(), 2.0 * c.width * c.height) << c.name;
    }
}

} // namespace
