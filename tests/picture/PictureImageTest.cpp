/*
 * Checks the exchange between the picture buffer, whose rows are stored bottom up, and QImage,
 * whose rows run top down. PictureToImage and DrawPicture have to turn the rows over,
 * PictureFromImage has to turn them back, and PictureStoredView hands out the stored rows as they
 * lie. Expected colours come from Seen, which does the same row reversal on the buffer itself.
 */
#include "PictureTestSupport.h"

#include "document/picture/PictureBuffer.h"
#include "document/picture/PictureImage.h"

#include <QGuiApplication>
#include <QPainter>

#include <gtest/gtest.h>

using namespace picture_test;

namespace {

QRgb Seen(const CPictureBuffer& p, int x, int y) { return p.PixelColor(x, p.Height() - 1 - y); }

CPictureBuffer SampleOf(int bpp)
{
    return MakePicture(bpp == 24 ? Pattern::Colour : (bpp == 1 ? Pattern::Mono : (bpp == 4 ? Pattern::Pal16 : Pattern::Pal64)), bpp);
}

TEST(PictureImage, CopyIsUprightAtEveryDepth)
{
    for (int bpp : {1, 4, 8, 24}) {
        CPictureBuffer picture = SampleOf(bpp);
        picture.SetResolution(300, 300);
        const QImage image = PictureToImage(picture);
        ASSERT_EQ(image.size(), QSize(picture.Width(), picture.Height()));
        // 300 dots per inch are 300 / 0.0254 = 11811.02 dots per metre.
        EXPECT_NEAR(image.dotsPerMeterX(), 11811, 1);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ASSERT_EQ(image.pixel(x, y), Seen(picture, x, y)) << bpp << ": " << x << "," << y;
    }
    CPictureBuffer alpha = MakePicture(Pattern::ColourAlpha, 24);
    const QImage image = PictureToImage(alpha);
    EXPECT_TRUE(image.hasAlphaChannel());
    // The pattern gives red 35, green 33, blue 15 and alpha 5 * 13 + 3 * 5 = 80 here, and all four
    // must match.
    EXPECT_EQ(image.pixel(5, 3), PatternColour(Pattern::ColourAlpha, 5, 3));
}

TEST(PictureImage, StoredViewSharesThePixels)
{
    for (int bpp : {1, 8, 24}) {
        const CPictureBuffer picture = SampleOf(bpp);
        const QImage view = PictureStoredView(picture);
        ASSERT_FALSE(view.isNull());
        // Equal addresses prove that no pixels were copied, so a view may be used only while its
        // picture lives and keeps its buffer.
        EXPECT_EQ(view.constBits(), picture.Bits()) << bpp;
        EXPECT_EQ(view.pixel(3, 0), picture.PixelColor(3, 0)); // stored order: first row is the bottom
    }
    // QImage has no format with 4 bits per pixel, so there is nothing to lay over the buffer and
    // the view is null.
    EXPECT_TRUE(PictureStoredView(SampleOf(4)).isNull());
}

TEST(PictureImage, FromImageRoundTrips)
{
    // 4 bits is left out because QImage cannot carry that depth back.
    for (int bpp : {1, 8, 24}) {
        const CPictureBuffer picture = SampleOf(bpp);
        CPictureBuffer back;
        ASSERT_TRUE(PictureFromImage(PictureToImage(picture), back));
        EXPECT_EQ(back.Bpp(), bpp);
        EXPECT_EQ(Compare(back, [&](int x, int y) { return Seen(picture, x, y); }).max, 0);
    }
    const CPictureBuffer alpha = MakePicture(Pattern::ColourAlpha, 24);
    CPictureBuffer back;
    ASSERT_TRUE(PictureFromImage(PictureToImage(alpha), back));
    EXPECT_TRUE(back.HasAlpha());
    // The last argument matters: without it Compare ignores alpha.
    EXPECT_EQ(Compare(back, [&](int x, int y) { return Seen(alpha, x, y); }, true).max, 0);

    QImage grey(4, 2, QImage::Format_Grayscale8);
    grey.fill(77);
    // 7874 * 0.0254 is 199.9996, so the conversion to dots per inch must round; cutting off would
    // give 199.
    grey.setDotsPerMeterX(7874);
    grey.setDotsPerMeterY(7874);
    ASSERT_TRUE(PictureFromImage(grey, back));
    EXPECT_TRUE(back.IsGrey8());
    EXPECT_EQ(back.PixelColor(3, 1), qRgb(77, 77, 77));
    EXPECT_EQ(back.XDpi(), 200);
    EXPECT_FALSE(PictureFromImage(QImage(), back));
    EXPECT_FALSE(back.LastError().isEmpty());
}

TEST(PictureImage, DrawShowsThePictureUpright)
{
    int argc = 0;
    // QGuiApplication keeps a reference to argc, so argc is declared first and outlives it.
    QGuiApplication app(argc, nullptr);
    for (int bpp : {1, 4, 8, 24}) {
        const CPictureBuffer picture = SampleOf(bpp);
        QImage canvas(picture.Width(), picture.Height(), QImage::Format_RGB32);
        // A pixel that the drawing misses stays magenta; the 24-bit pattern never has that colour,
        // as its red stops at 36 * 7 = 252.
        canvas.fill(Qt::magenta);
        {
            // The inner block ends the painter before the canvas is read.
            QPainter painter(&canvas);
            DrawPicture(painter, QRectF(canvas.rect()), picture);
        }
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                ASSERT_EQ(canvas.pixel(x, y), Seen(picture, x, y)) << bpp << ": " << x << "," << y;

        // A part of the picture, doubled.
        QImage zoomed(20, 12, QImage::Format_RGB32);
        {
            QPainter painter(&zoomed);
            DrawPicture(painter, QRectF(0, 0, 20, 12), picture, QRectF(4, 5, 10, 6));
        }
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ(zoomed.pixel(x, y), Seen(picture, 4 + x / 2, 5 + y / 2)) << bpp << ": " << x << "," << y;
    }
}

} // namespace
