#include "SyntheticPhoto.h"

#include "capture/PageStraightening.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A level or straightened page is within this of level, by the independent measures.
constexpr double kLevel = 0.15;

std::vector<std::uint8_t> Pixels(const CPictureBuffer& picture)
{
    return std::vector<std::uint8_t>(picture.Bits(), picture.Bits() + picture.EffWidth() * picture.Height());
}

TEST(EstimatePictureSkew, WithinOneDegreeForTurnsUpToTen)
{
    for (double turn = -10.0; turn <= 10.0 + 1e-9; turn += 0.5) {
        PagePhoto photo;
        photo.turnDegrees = turn;
        const CPictureBuffer picture = ToPicture(DrawPagePhoto(photo));
        const float applied = SkewCorrection(EstimatePictureSkew(picture));
        EXPECT_LE(std::fabs(applied - turn), 1.0) << "turn " << turn << " applied " << applied;
    }
}

TEST(EstimatePictureSkew, PortraitPageOnSmallPicture)
{
    // 640 x 480 is sampled every 6th pixel; a portrait sheet has its long edges upright.
    for (double turn : { -8.0, -3.0, 3.0, 6.0 }) {
        PagePhoto photo;
        photo.width = 640;
        photo.height = 480;
        photo.pageWidth = 300;
        photo.pageHeight = 400;
        photo.lines = 12;
        photo.turnDegrees = turn;
        const float applied = SkewCorrection(EstimatePictureSkew(ToPicture(DrawPagePhoto(photo))));
        EXPECT_LE(std::fabs(applied - turn), kLevel) << "turn " << turn << " applied " << applied;
    }
}

TEST(EstimatePictureSkew, EightBitPictureGivesTheSameEstimate)
{
    PagePhoto photo;
    photo.turnDegrees = 4.0;
    const QImage image = DrawPagePhoto(photo);
    const float colour = EstimatePictureSkew(ToPicture(image, 24));
    const float grey = EstimatePictureSkew(ToPicture(image, 8));
    EXPECT_LE(std::fabs(SkewCorrection(colour) - 4.0f), kLevel);
    EXPECT_LE(std::fabs(SkewCorrection(grey) - 4.0f), kLevel);
}

TEST(Deskew, LevelsTheTextLines)
{
    for (double turn : { -9.0, -3.0, 3.0, 7.5 }) {
        PagePhoto photo;
        photo.turnDegrees = turn;
        CPictureBuffer picture = ToPicture(DrawPagePhoto(photo));
        // The independent projection measure sees the turn before...
        ASSERT_NEAR(ProjectionSkew(picture, 12.0, 0.5), turn, 0.5);
        ASSERT_TRUE(Deskew(picture)) << turn;
        // ...the picture grows to hold the turned page, and the lines are level afterwards.
        EXPECT_GT(picture.Width(), photo.width) << turn;
        EXPECT_GT(picture.Height(), photo.height) << turn;
        EXPECT_LE(std::fabs(ProjectionSkew(picture, 1.0, 0.02)), kLevel) << turn;
    }
}

// Turns from -10 to +10 degrees: every tenth within a degree of level, where the sample grid
// hides a turn most easily, and every 0.7 degrees beyond (under the sanitizers all 201 tenths
// take minutes). The lines come out within 0.15 degrees of level, measured on the text by the
// projection and on the paper's edge by the outline; turns of a tenth or less may stay.
TEST(Deskew, TurnsFromMinusToPlusTenDegreesComeOutLevel)
{
    std::vector<int> sweep;
    for (int tenths = -10; tenths <= 10; ++tenths)
        sweep.push_back(tenths);
    for (int tenths = 17; tenths <= 100; tenths += 7) {
        sweep.push_back(tenths);
        sweep.push_back(-tenths);
    }
    for (const int tenths : sweep) {
        const double turn = tenths / 10.0;
        PagePhoto photo;
        photo.width = 640;
        photo.height = 480;
        photo.pageWidth = 440;
        photo.pageHeight = 330;
        photo.lines = 10;
        photo.turnDegrees = turn;
        CPictureBuffer picture = ToPicture(DrawPagePhoto(photo));
        const bool turned = Deskew(picture);
        if (tenths == 0) {
            EXPECT_FALSE(turned);
        } else if (std::abs(tenths) >= 2) {
            EXPECT_TRUE(turned) << turn;
        }
        EXPECT_LE(std::fabs(ProjectionSkew(picture, 1.0, 0.02)), kLevel) << turn;
        EXPECT_LE(std::fabs(OutlineSkew(picture)), kLevel) << turn;
    }
}

// Level pages of every kind stay exactly as they are, at the camera's size too: the fault was
// a level page filling the picture turned by 18 degrees.
TEST(Deskew, LevelPagesAreLeftAlone)
{
    struct Case {
        const char* name;
        PagePhoto photo;
    };
    std::vector<Case> cases;
    const auto add = [&](const char* name, PagePhoto photo) { cases.push_back({ name, photo }); };
    PagePhoto onDesk;
    add("text on the desk", onDesk);
    PagePhoto blank;
    blank.lines = 0;
    add("blank sheet on the desk", blank);
    PagePhoto photograph;
    photograph.photograph = true;
    add("photograph on the desk", photograph);
    PagePhoto table;
    table.table = true;
    add("table on the desk", table);
    PagePhoto little;
    little.lines = 2;
    add("two lines on the desk", little);
    add("text filling the picture", FilledPicture(800, 600, 0.0));
    PagePhoto filledBlank = FilledPicture(800, 600, 0.0);
    filledBlank.lines = 0;
    add("blank sheet filling the picture", filledBlank);
    PagePhoto filledPhoto = FilledPicture(800, 600, 0.0);
    filledPhoto.photograph = true;
    add("photograph filling the picture", filledPhoto);
    PagePhoto filledTable = FilledPicture(800, 600, 0.0);
    filledTable.table = true;
    add("table filling the picture", filledTable);
    PagePhoto camera;
    camera.width = 2592;
    camera.height = 1944;
    camera.pageWidth = 1700;
    camera.pageHeight = 1450;
    camera.lines = 24;
    add("camera photo, text on the desk", camera);
    add("camera photo, text filling the picture", FilledPicture(2592, 1944, 0.0));
    PagePhoto exactFit = camera;
    exactFit.pageWidth = camera.width;
    exactFit.pageHeight = camera.height;
    add("camera photo, sheet exactly the picture", exactFit);

    for (const Case& c : cases) {
        CPictureBuffer picture = ToPicture(DrawPagePhoto(c.photo));
        const CPictureBuffer before = picture;
        EXPECT_EQ(SkewCorrection(EstimatePictureSkew(picture)), 0.0f) << c.name;
        EXPECT_FALSE(Deskew(picture)) << c.name;
        EXPECT_EQ(picture.Width(), before.Width()) << c.name;
        EXPECT_EQ(picture.Height(), before.Height()) << c.name;
        EXPECT_TRUE(Pixels(picture) == Pixels(before)) << c.name;
    }
}

// Pages filling the picture, as the capture hands them over, are levelled as well.
TEST(Deskew, TurnedPageFillingThePictureComesOutLevel)
{
    struct Case {
        int width;
        int height;
        double turn;
    };
    const Case cases[] = { { 800, 600, -7.3 }, { 800, 600, -1.0 }, { 800, 600, 0.4 }, { 800, 600, 2.46 },
        { 800, 600, 9.2 }, { 2592, 1944, 3.459 }, { 2592, 1944, -2.58 } };
    for (const Case& c : cases) {
        CPictureBuffer picture = ToPicture(DrawPagePhoto(FilledPicture(c.width, c.height, c.turn)));
        ASSERT_TRUE(Deskew(picture)) << c.turn;
        EXPECT_LE(std::fabs(ProjectionSkew(picture, 1.0, 0.02)), kLevel) << c.width << " " << c.turn;
    }
}

// Photographs, tables, little text and blank sheets, each turned: straightened, or at worst
// left as they are; never turned further from level. Measured on the paper's outline, which
// all of them have.
TEST(Deskew, OtherPagesAreNeverMadeWorse)
{
    struct Content {
        const char* name;
        int lines;
        bool photograph;
        bool table;
    };
    const Content contents[] = { { "photograph", 8, true, false }, { "table", 8, false, true },
        { "two lines", 2, false, false }, { "blank", 0, false, false } };
    for (const Content& content : contents) {
        for (double turn : { -8.6, -2.5, -0.7, 0.3, 1.0, 3.459, 6.2 }) {
            PagePhoto photo;
            photo.lines = content.lines;
            photo.photograph = content.photograph;
            photo.table = content.table;
            photo.turnDegrees = turn;
            CPictureBuffer picture = ToPicture(DrawPagePhoto(photo));
            const double before = OutlineSkew(picture);
            ASSERT_NEAR(before, turn, 0.1) << content.name << " " << turn;
            const bool turned = Deskew(picture);
            const double after = OutlineSkew(picture);
            if (turned)
                EXPECT_LE(std::fabs(after), kLevel) << content.name << " " << turn;
            else
                EXPECT_NEAR(after, before, 1e-9) << content.name << " " << turn;
            EXPECT_LE(std::fabs(after), std::fabs(before) + 0.05) << content.name << " " << turn;
        }
    }
}

TEST(Deskew, StraightenedPictureIsNotTurnedAgain)
{
    for (double turn : { -6.3, -1.0, 0.4, 2.46, 2.58, 3.459 }) {
        for (bool filled : { false, true }) {
            PagePhoto photo = filled ? FilledPicture(800, 600, turn) : PagePhoto {};
            photo.turnDegrees = turn;
            CPictureBuffer picture = ToPicture(DrawPagePhoto(photo));
            ASSERT_TRUE(Deskew(picture)) << turn << (filled ? " filled" : "");
            const CPictureBuffer once = picture;
            EXPECT_FALSE(Deskew(picture)) << turn << (filled ? " filled" : "");
            EXPECT_TRUE(Pixels(picture) == Pixels(once)) << turn;
        }
    }
}

TEST(Deskew, ThenTrimGivesThePage)
{
    for (double turn : { -8.0, -2.0, 4.0, 10.0 }) {
        PagePhoto photo;
        photo.turnDegrees = turn;
        CPictureBuffer picture = ToPicture(DrawPagePhoto(photo));
        ASSERT_TRUE(Deskew(picture)) << turn;
        ASSERT_TRUE(TrimToPaper(picture)) << turn;
        EXPECT_NEAR(picture.Width(), photo.pageWidth, 6) << turn;
        EXPECT_NEAR(picture.Height(), photo.pageHeight, 6) << turn;
        // The corners of what is left are paper, not desk or the rotation's background.
        const int w = picture.Width();
        const int h = picture.Height();
        for (auto [x, y] : { std::pair { 3, 3 }, { w - 4, 3 }, { 3, h - 4 }, { w - 4, h - 4 } })
            EXPECT_GT(GreyAtTop(picture, x, y), 180) << turn << " at " << x << "," << y;
    }
}

// Turning only what the trim keeps gives what turning all and then trimming gives.
TEST(DeskewAndTrim, SameAsDeskewThenTrim)
{
    struct Case {
        const char* name;
        PagePhoto photo;
        int bpp;
    };
    std::vector<Case> cases;
    for (double turn : { -9.5, -2.46, 0.0, 0.7, 3.459, 10.0 }) {
        PagePhoto photo;
        photo.turnDegrees = turn;
        cases.push_back({ "text", photo, 24 });
    }
    PagePhoto table;
    table.table = true;
    table.turnDegrees = -4.2;
    cases.push_back({ "table", table, 24 });
    PagePhoto grey;
    grey.turnDegrees = 5.5;
    cases.push_back({ "grey", grey, 8 });
    cases.push_back({ "filled", FilledPicture(800, 600, 3.1), 24 });
    PagePhoto camera;
    camera.width = 2592;
    camera.height = 1944;
    camera.pageWidth = 1700;
    camera.pageHeight = 1450;
    camera.lines = 24;
    camera.turnDegrees = 4.0;
    cases.push_back({ "camera", camera, 24 });

    for (const Case& c : cases) {
        const std::string name = std::string(c.name) + " " + std::to_string(c.photo.turnDegrees);
        const CPictureBuffer photo = ToPicture(DrawPagePhoto(c.photo), c.bpp);
        CPictureBuffer twoSteps = photo;
        const bool turned = Deskew(twoSteps);
        const bool trimmed = TrimToPaper(twoSteps);
        const bool changed = turned || trimmed;
        CPictureBuffer oneStep = photo;
        EXPECT_EQ(DeskewAndTrim(oneStep), changed) << name;
        ASSERT_EQ(oneStep.Width(), twoSteps.Width()) << name;
        ASSERT_EQ(oneStep.Height(), twoSteps.Height()) << name;
        EXPECT_EQ(oneStep.Bpp(), twoSteps.Bpp()) << name;
        EXPECT_TRUE(Pixels(oneStep) == Pixels(twoSteps)) << name;
    }
}

} // namespace
