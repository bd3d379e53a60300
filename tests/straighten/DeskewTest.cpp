#include "SyntheticPhoto.h"

#include "capture/PageStraightening.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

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
        EXPECT_LE(std::fabs(applied - turn), 1.0) << "turn " << turn << " applied " << applied;
    }
}

TEST(EstimatePictureSkew, EightBitPictureGivesTheSameEstimate)
{
    PagePhoto photo;
    photo.turnDegrees = 4.0;
    const QImage image = DrawPagePhoto(photo);
    const float colour = EstimatePictureSkew(ToPicture(image, 24));
    const float grey = EstimatePictureSkew(ToPicture(image, 8));
    EXPECT_LE(std::fabs(SkewCorrection(colour) - 4.0f), 1.0f);
    EXPECT_LE(std::fabs(SkewCorrection(grey) - 4.0f), 1.0f);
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
        EXPECT_LE(std::fabs(ProjectionSkew(picture, 3.0, 0.25)), 1.0) << turn;
    }
}

TEST(Deskew, LevelPageIsLeftAlone)
{
    PagePhoto photo;
    CPictureBuffer picture = ToPicture(DrawPagePhoto(photo));
    const CPictureBuffer before = picture;
    EXPECT_FALSE(Deskew(picture));
    EXPECT_EQ(picture.Width(), before.Width());
    EXPECT_EQ(picture.Height(), before.Height());
    EXPECT_EQ(std::vector<std::uint8_t>(picture.Bits(), picture.Bits() + picture.EffWidth() * picture.Height()),
        std::vector<std::uint8_t>(before.Bits(), before.Bits() + before.EffWidth() * before.Height()));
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

} // namespace
