#include "capture/PageGeometry.h"
#include "capture/StillCrop.h"
#include "document/picture/PictureBuffer.h"

#include <gtest/gtest.h>

namespace {

struct PageCase {
    const char* name;
    int model;
    int width;
    int height;
    PageSize page; // vertical, horizontal
    bool cropped;
    PageRect crop; // rows from the top of the picture
    PageRect marker; // rows from the first buffer row; empty for none
};

TEST(StillCropTest, PageRectangleFollowsTheCameraTables) {
    const PageCase cases[] = {
        // A4 on model 4 is taller than the field: no marker, and sh reduced to H is not below H.
        {"model 4 A4", 4, 2592, 1944, {297, 210}, false, {}, {}},
        {"model 1 example", 1, 2048, 1536, {100, 150}, true, {536, 432, 1520, 1072}, {537, 433, 1521, 1073}},
        {"model 4 A5", 4, 2592, 1944, {210, 148}, true, {661, 156, 1890, 1857}, {661, 156, 1890, 1857}},
        // The one size where the still is cut elsewhere than the live marker shows the page.
        {"model 4 2048 x 1536", 4, 2048, 1536, {100, 100}, true, {724, 454, 1322, 1080}, {770, 450, 1368, 1076}},
        {"model 4 without shifts", 4, 1600, 1200, {100, 100}, false, {}, {}},
        {"model 0", 0, 2592, 1944, {100, 100}, false, {}, {}},
        {"unknown size", 3, 640, 480, {100, 100}, false, {}, {}},
        {"no dimensions", 1, 2048, 1536, {0, 150}, false, {}, {}},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        PageRect crop;
        EXPECT_EQ(PageCropRect(c.model, c.width, c.height, c.page, crop), c.cropped);
        if (c.cropped) {
            EXPECT_EQ(crop, c.crop);
        }
        EXPECT_EQ(PageFrame(c.model, c.width, c.height, c.page), c.marker);
    }
}

TEST(StillCropTest, CropToPageCutsThePictureAndLeavesItWhenNoPageApplies) {
    CPictureBuffer picture;
    ASSERT_TRUE(picture.Create(640, 480, 24));
    // Model 1 scales with any frame size: 2.05 x 2.0 pixels per millimetre at 640 x 480.
    EXPECT_TRUE(CropToPage(picture, 1, PageSize{210, 148}));
    EXPECT_EQ(picture.Width(), 303);
    EXPECT_EQ(picture.Height(), 420);

    CPictureBuffer whole;
    ASSERT_TRUE(whole.Create(640, 480, 24));
    EXPECT_FALSE(CropToPage(whole, 0, PageSize{210, 148}));
    EXPECT_FALSE(CropToPage(whole, 1, PageSize{}));
    EXPECT_EQ(whole.Width(), 640);
    EXPECT_EQ(whole.Height(), 480);
}

TEST(StillCropTest, PresetRegionScalesByScrollOriginAndZoom) {
    PageRect rect;
    ASSERT_TRUE(PresetCropRect(QRect(QPoint(10, 20), QPoint(109, 219)), QPoint(5, 5), 0.5f, rect));
    EXPECT_EQ(rect, (PageRect{30, 50, 230, 450}));
    ASSERT_TRUE(PresetCropRect(QRect(QPoint(0, 0), QPoint(9, 9)), QPoint(0, 0), 3.0f, rect));
    EXPECT_EQ(rect, (PageRect{0, 0, 3, 3})); // truncated toward zero
    EXPECT_FALSE(PresetCropRect(QRect(), QPoint(7, 7), 1.0f, rect));
    EXPECT_FALSE(PresetCropRect(QRect(QPoint(1, 1), QPoint(9, 9)), QPoint(), 0.0f, rect));

    CPictureBuffer picture;
    ASSERT_TRUE(picture.Create(640, 480, 24));
    EXPECT_TRUE(CropToPreset(picture, QRect(QPoint(10, 20), QPoint(109, 219)), QPoint(5, 5), 0.5f));
    EXPECT_EQ(picture.Width(), 200);
    EXPECT_EQ(picture.Height(), 400);
}

TEST(StillCropTest, PresetRegionBeyondThePictureIsClampedOrLeavesItWhole) {
    // The region was drawn on another picture: it may reach past this one or miss it.
    struct Case {
        const char* name;
        QRect region;
        bool cropped;
        QSize size;
    };
    const Case cases[] = {
        {"reaching past the right and bottom edges", QRect(QPoint(600, 400), QPoint(899, 699)), true, {40, 80}},
        {"wholly to the right", QRect(QPoint(700, 10), QPoint(799, 99)), false, {640, 480}},
        {"wholly below", QRect(QPoint(10, 500), QPoint(99, 599)), false, {640, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPictureBuffer picture;
        ASSERT_TRUE(picture.Create(640, 480, 24));
        EXPECT_EQ(CropToPreset(picture, c.region, QPoint(0, 0), 1.0f), c.cropped);
        EXPECT_TRUE(picture.IsValid());
        EXPECT_EQ(QSize(picture.Width(), picture.Height()), c.size);
    }
}

} // namespace
