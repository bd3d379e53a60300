#include "SyntheticPhoto.h"

#include "capture/PageStraightening.h"

#include <gtest/gtest.h>

namespace {

struct Shape {
    int w;
    int h;
    int bpp;
    int grey;
};

// Pictures where nothing can be found: both steps must leave them whole and unharmed.
TEST(StraightenBadInput, DegeneratePicturesStayWhole)
{
    const Shape shapes[] = {
        { 1, 1, 24, 200 }, { 1, 5000, 24, 200 }, { 5000, 1, 24, 200 }, { 2, 2, 8, 0 },
        { 640, 480, 24, 0 }, { 640, 480, 24, 255 }, { 640, 480, 8, 0 }, { 640, 480, 8, 255 },
        { 640, 480, 1, 0 }, { 640, 480, 1, 255 }, { 33, 7, 1, 255 }, { 3, 900, 8, 90 },
    };
    for (const Shape& s : shapes) {
        CPictureBuffer picture = FlatPicture(s.w, s.h, s.bpp, s.grey);
        ASSERT_TRUE(picture.IsValid());
        EXPECT_FALSE(Deskew(picture)) << s.w << "x" << s.h << "@" << s.bpp;
        EXPECT_FALSE(TrimToPaper(picture)) << s.w << "x" << s.h << "@" << s.bpp;
        EXPECT_EQ(picture.Width(), s.w);
        EXPECT_EQ(picture.Height(), s.h);
        EXPECT_EQ(picture.Bpp(), s.bpp);
    }
}

TEST(StraightenBadInput, EmptyPictureIsIgnored)
{
    CPictureBuffer none;
    EXPECT_FALSE(Deskew(none));
    EXPECT_FALSE(TrimToPaper(none));
    EXPECT_FALSE(FindPaperBounds(none).found);
    EXPECT_EQ(EstimatePictureSkew(none), 0.0f);
}

TEST(StraightenBadInput, OneBitPhotoIsStraightenedAndTrimmed)
{
    // A black-and-white picture has only the two end levels; the skew is still found on the
    // grey of the strips it averages, and the turned picture (8-bit grey by then) is trimmed.
    PagePhoto photo;
    photo.turnDegrees = 5.0;
    CPictureBuffer picture = ToPicture(DrawPagePhoto(photo), 1);
    ASSERT_TRUE(Deskew(picture));
    EXPECT_EQ(picture.Bpp(), 8);
    ASSERT_TRUE(TrimToPaper(picture));
    EXPECT_NEAR(picture.Width(), photo.pageWidth, 8);
    EXPECT_NEAR(picture.Height(), photo.pageHeight, 8);
}

TEST(StraightenBadInput, ThinPicturesWithContent)
{
    // A one-pixel-wide photo strip with a light middle: too thin to hold a page.
    QImage image(1, 5000, QImage::Format_RGB32);
    image.fill(QColor(30, 30, 30));
    for (int y = 1000; y < 4000; ++y)
        image.setPixel(0, y, qRgb(240, 240, 240));
    CPictureBuffer tall = ToPicture(image);
    EXPECT_FALSE(Deskew(tall));
    EXPECT_FALSE(TrimToPaper(tall));
    EXPECT_EQ(tall.Width(), 1);
    EXPECT_EQ(tall.Height(), 5000);

    CPictureBuffer wide = ToPicture(image.transformed(QTransform().rotate(90)));
    EXPECT_FALSE(Deskew(wide));
    EXPECT_FALSE(TrimToPaper(wide));
    EXPECT_EQ(wide.Width(), 5000);
    EXPECT_EQ(wide.Height(), 1);
}

} // namespace
