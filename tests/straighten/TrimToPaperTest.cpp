#include "SyntheticPhoto.h"

#include "capture/PageStraightening.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace {

const QColor kDesk(40, 40, 40);
const QColor kPaper(230, 230, 230);

// Hard-edged drawing (no antialiasing) so the expected bounds are exact.
QImage Desk(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(kDesk);
    return image;
}

void Fill(QImage& image, const QRect& r, const QColor& c)
{
    QPainter p(&image);
    p.fillRect(r, c);
}

struct Size {
    int w;
    int h;
};

Size Trimmed(const QImage& image)
{
    CPictureBuffer picture = ToPicture(image);
    TrimToPaper(picture);
    return { picture.Width(), picture.Height() };
}

TEST(TrimToPaper, CutsThePageOutOfAPhoto)
{
    PagePhoto photo;
    const QImage image = DrawPagePhoto(photo);
    const QRect page = PageRect(photo);
    CPictureBuffer picture = ToPicture(image);

    const PaperBounds b = FindPaperBounds(picture);
    ASSERT_TRUE(b.found);
    const int h = photo.height;
    EXPECT_NEAR(b.x0, page.left(), 2);
    EXPECT_NEAR(b.x1, page.right(), 2);
    EXPECT_NEAR(b.y1, h - 1 - page.top(), 2); // buffer rows count from the bottom
    EXPECT_NEAR(b.y0, h - 1 - page.bottom(), 2);

    ASSERT_TRUE(TrimToPaper(picture));
    EXPECT_EQ(picture.Width(), b.x1 - b.x0 + 1);
    EXPECT_EQ(picture.Height(), b.y1 - b.y0 + 1);
    // The crop keeps the pixels: the trimmed picture's top-left is the photo at (x0, top).
    const QRgb expected = image.pixel(b.x0, h - 1 - b.y1);
    const std::uint8_t* p = picture.Row(picture.Height() - 1);
    EXPECT_EQ(p[0], qBlue(expected));
    EXPECT_EQ(p[1], qGreen(expected));
    EXPECT_EQ(p[2], qRed(expected));
}

TEST(TrimToPaper, SheetFillingMostOfThePictureNeedsFourFifthsOfALine)
{
    // 96 % light: a row counts as paper only when over 4/5 of it is light, so the top band
    // whose left 30 % is dark is cut away. The outermost row and column are never taken as
    // the first paper line, so the sheet loses one pixel at the other three edges.
    QImage image = Desk(400, 300);
    Fill(image, QRect(0, 0, 400, 300), kPaper);
    Fill(image, QRect(0, 0, 120, 40), kDesk);
    CPictureBuffer picture = ToPicture(image);
    const PaperBounds b = FindPaperBounds(picture);
    ASSERT_TRUE(b.found);
    EXPECT_EQ(b.x0, 1);
    EXPECT_EQ(b.x1, 398);
    EXPECT_EQ(b.y0, 1);
    EXPECT_EQ(b.y1, 259); // the first row below the band, counted from the bottom
    ASSERT_TRUE(TrimToPaper(picture));
    EXPECT_EQ(picture.Width(), 398);
    EXPECT_EQ(picture.Height(), 259);
}

TEST(TrimToPaper, SheetCoveringPartOfThePictureNeedsOneFifth)
{
    // The same sheet on a larger desk is 24 % of the picture: the band's rows are 70 % light
    // and count as paper, so the whole sheet is kept, and its edges are found exactly.
    QImage image = Desk(800, 600);
    Fill(image, QRect(200, 150, 400, 300), kPaper);
    Fill(image, QRect(200, 150, 120, 40), kDesk);
    const Size s = Trimmed(image);
    EXPECT_EQ(s.w, 400);
    EXPECT_EQ(s.h, 300);
}

TEST(TrimToPaper, ShortBrightStripsAreIgnored)
{
    // A bright strip (a ruler edge) 30 pixels away from the sheet on each side in turn:
    // runs of up to 15 lines are skipped, from 16 on they count as paper.
    struct Case {
        const char* side;
        QRect strip;
        int depth;
        Size expected;
    };
    const QRect sheet(150, 150, 400, 300);
    auto strip = [&](const char* side, int d) -> QRect {
        const std::string s(side);
        if (s == "above")
            return QRect(sheet.left(), sheet.top() - 30 - d, sheet.width(), d);
        if (s == "below")
            return QRect(sheet.left(), sheet.bottom() + 31, sheet.width(), d);
        if (s == "left")
            return QRect(sheet.left() - 30 - d, sheet.top(), d, sheet.height());
        return QRect(sheet.right() + 31, sheet.top(), d, sheet.height());
    };
    for (const char* side : { "above", "below", "left", "right" }) {
        for (int depth : { 6, 15, 16, 25 }) {
            QImage image = Desk(700, 600);
            Fill(image, sheet, kPaper);
            Fill(image, strip(side, depth), kPaper);
            const Size s = Trimmed(image);
            const bool vertical = std::string(side) == "left" || std::string(side) == "right";
            const int extra = depth > 15 ? 30 + depth : 0;
            EXPECT_EQ(s.w, 400 + (vertical ? extra : 0)) << side << " " << depth;
            EXPECT_EQ(s.h, 300 + (vertical ? 0 : extra)) << side << " " << depth;
        }
    }
}

TEST(TrimToPaper, PaperUnderTwentyPixelsKeepsTheWholePicture)
{
    for (int stripHeight : { 18, 22 }) {
        QImage image = Desk(400, 400);
        Fill(image, QRect(50, 100, 300, stripHeight), kPaper);
        const Size s = Trimmed(image);
        if (stripHeight < 21) {
            EXPECT_EQ(s.w, 400);
            EXPECT_EQ(s.h, 400);
        } else {
            EXPECT_EQ(s.w, 300);
            EXPECT_EQ(s.h, stripHeight);
        }
    }
}

TEST(TrimToPaper, UniformPictureStaysWhole)
{
    for (int bpp : { 24, 8 }) {
        for (int grey : { 0, 128, 255 }) {
            CPictureBuffer picture = FlatPicture(300, 200, bpp, grey);
            EXPECT_FALSE(TrimToPaper(picture)) << bpp << " " << grey;
            EXPECT_EQ(picture.Width(), 300);
            EXPECT_EQ(picture.Height(), 200);
        }
    }
}

TEST(TrimToPaper, EightBitPhotoTrimsLikeColour)
{
    PagePhoto photo;
    photo.turnDegrees = 0;
    const QImage image = DrawPagePhoto(photo);
    const PaperBounds colour = FindPaperBounds(ToPicture(image, 24));
    const PaperBounds grey = FindPaperBounds(ToPicture(image, 8));
    ASSERT_TRUE(colour.found);
    ASSERT_TRUE(grey.found);
    EXPECT_NEAR(grey.x0, colour.x0, 1);
    EXPECT_NEAR(grey.x1, colour.x1, 1);
    EXPECT_NEAR(grey.y0, colour.y0, 1);
    EXPECT_NEAR(grey.y1, colour.y1, 1);
}

} // namespace
