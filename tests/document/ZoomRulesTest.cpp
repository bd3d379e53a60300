#include "document/doc/StatusPaneTexts.h"
#include "document/doc/ZoomRules.h"
#include "document/picture/PictureBuffer.h"

#include <gtest/gtest.h>

TEST(FitZoom, LargePictureStepsDownUntilTheTruncatedSizeFits) {
    // 1000 x 1000 in 500 x 400: the first 0.05 step whose scaled height is at most 400.
    const float zoom = ComputeFitZoom(1000, 1000, 500, 400);
    EXPECT_NEAR(zoom, 0.40f, 1e-4f);
    EXPECT_LE(ScaledSide(1000, zoom), 400);
    EXPECT_GT(ScaledSide(1000, zoom + 0.05f), 400);
}

TEST(FitZoom, SmallPictureGrowsUntilItReachesTheViewWidth) {
    // 100 x 50 in 500 x 400 grows by 0.05 steps until the width reaches 500.
    const float zoom = ComputeFitZoom(100, 50, 500, 400);
    EXPECT_NEAR(zoom, 5.0f, 1e-3f);
    EXPECT_LE(ScaledSide(100, zoom), 500);
    // A tall small picture stops growing once its height would not fit.
    const float tall = ComputeFitZoom(100, 300, 500, 400);
    EXPECT_LE(ScaledSide(300, tall), 400);
    EXPECT_GT(ScaledSide(300, tall + 0.05f), 400);
}

TEST(FitZoom, StaysWithinTheLimits) {
    EXPECT_FLOAT_EQ(ComputeFitZoom(1, 1, 500, 400), kZoomMax);
    // A sliver that never fits ends at the lower limit.
    EXPECT_FLOAT_EQ(ComputeFitZoom(100000, 10, 10, 10), kZoomMin);
    // A picture that fits one step below the limit keeps that step (0.05).
    EXPECT_NEAR(ComputeFitZoom(1000, 1000, 60, 60), 0.05f, 1e-4f);
    // A picture exactly the view's size shows at 100 %.
    EXPECT_FLOAT_EQ(ComputeFitZoom(500, 400, 500, 400), 1.0f);
}

TEST(ZoomSteps, StopOncePastTheLimits) {
    float zoom = ZoomInStep(15.0f);
    EXPECT_FLOAT_EQ(zoom, 18.75f);
    EXPECT_FALSE(CanZoomIn(zoom));
    EXPECT_FLOAT_EQ(ZoomInStep(zoom), 18.75f);

    zoom = ZoomOutStep(0.07f);
    EXPECT_NEAR(zoom, 0.056f, 1e-6f);
    EXPECT_FALSE(CanZoomOut(zoom));
    EXPECT_FLOAT_EQ(ZoomOutStep(zoom), zoom);

    EXPECT_TRUE(CanZoomIn(15.99f));
    EXPECT_FALSE(CanZoomIn(16.0f));
    EXPECT_TRUE(CanZoomOut(0.0626f));
    EXPECT_FALSE(CanZoomOut(0.0625f));
}

TEST(StatusPaneTexts, FormatsOfTheFivePanes) {
    CPictureBuffer picture;
    ASSERT_TRUE(picture.Create(640, 480, 24));
    ASSERT_EQ(picture.MemorySize(), 40u + 640u * 480u * 3u);
    EXPECT_EQ(StatusMemoryText(picture.MemorySize()), QStringLiteral(" 900.0kb"));
    // Kilobytes are whole before printing: 1023 bytes show as zero.
    EXPECT_EQ(StatusMemoryText(1023), QStringLiteral("   0.0kb"));
    EXPECT_EQ(StatusMemoryText(5u * 1024u * 1024u), QStringLiteral("5120.0kb"));

    EXPECT_EQ(StatusPositionText(0, 12), QStringLiteral("1/12"));
    EXPECT_EQ(StatusFileNameText(QStringLiteral("/home/ann/scans/page 1.jpg")), QStringLiteral("page 1.jpg"));
    EXPECT_EQ(StatusFileNameText(QStringLiteral("page.jpg")), QStringLiteral("page.jpg"));
    EXPECT_EQ(StatusDimensionsText(640, 480, 24), QStringLiteral("640x480x24"));
    EXPECT_EQ(StatusZoomText(1.0f), QStringLiteral("100.0 %"));
    EXPECT_EQ(StatusZoomText(0.0625f), QStringLiteral(" 6.2 %"));
    EXPECT_EQ(StatusZoomText(18.75f), QStringLiteral("1875.0 %"));
}
