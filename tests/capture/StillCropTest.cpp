#include "capture/FrameMarker.h"
#include "capture/PageGeometry.h"
#include "capture/StillCrop.h"
#include "document/picture/PictureBuffer.h"

#include <QSize>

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

TEST(StillCropTest, EveryFrameSizeMarksAndCutsInsideTheFrameOrNotAtAll) {
    // Models 1 and 2 scale with any size; models 3 and 4 were measured at a few sizes only and
    // leave other sizes to the trim to the paper.
    const QSize sizes[] = {{640, 480}, {1280, 720}, {1920, 1080}, {3264, 2448}, {3840, 2160}, {2592, 1944}, {2048, 1536}};
    const PageSize pages[] = {{210, 148}, {297, 210}, {100, 100}, {240, 312}, {5, 5}};
    for (const QSize& size : sizes) {
        const int w = size.width();
        const int h = size.height();
        const bool named = size == QSize(2592, 1944) || size == QSize(2048, 1536);
        CPictureBuffer frame;
        ASSERT_TRUE(frame.Create(w, h, 24));
        for (int model = 0; model <= 5; ++model) {
            const bool measured = model == 1 || model == 2 || (model == 3 && size == QSize(2048, 1536)) ||
                                  (model == 4 && named);
            for (const PageSize& page : pages) {
                SCOPED_TRACE(::testing::Message() << "model " << model << " " << w << "x" << h << " page "
                                                  << page.vertical << "," << page.horizontal);
                const PageRect marker = PageFrame(model, w, h, page);
                if (!measured) {
                    EXPECT_TRUE(marker.IsEmpty());
                }
                if (!marker.IsEmpty()) {
                    EXPECT_LE(marker.Width(), w);
                    EXPECT_LE(marker.Height(), h);
                    // Bars beyond an edge of the frame are skipped.
                    PaintPageMarker(frame.Bits(), frame.EffWidth(), w, h, marker);
                }
                PageRect crop;
                const bool cut = PageCropRect(model, w, h, page, crop);
                EXPECT_TRUE(measured || !cut);
                if (cut) {
                    EXPECT_GT(crop.Width(), 0);
                    EXPECT_GT(crop.Height(), 0);
                    EXPECT_LT(crop.Width(), w);
                    EXPECT_LT(crop.Height(), h);
                }
            }
            // The cut itself, clamped to the picture.
            CPictureBuffer still;
            ASSERT_TRUE(still.Create(w, h, 8));
            const bool cropped = CropToPage(still, model, pages[0]);
            ASSERT_TRUE(still.IsValid());
            EXPECT_TRUE(measured || !cropped);
            EXPECT_EQ(cropped, still.Width() < w && still.Height() < h) << model << " " << w << "x" << h;
            EXPECT_GT(still.Width(), 0);
            EXPECT_GT(still.Height(), 0);
        }
    }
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
