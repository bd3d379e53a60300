/*
 * Checks how a 24-bit camera frame, stored bottom row first, becomes the visible part of a
 * stretched image with the top row first. Each case gives the full drawn size, the scroll offset
 * into it and the client size, and compares the resulting size and single pixels. A second test
 * passes two frames of equal size through one scaler to show that the image memory is kept between
 * calls.
 */
#include "capture/LiveFrameScaler.h"
#include "document/picture/PictureBuffer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A 4 x 2 frame; seen on screen the top row is red, green, blue, white and the bottom row
// black, grey, yellow, cyan. The buffer keeps the bottom row first.
CPictureBuffer SmallFrame() {
    CPictureBuffer frame;
    frame.Create(4, 2, 24);
    const QRgb top[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
    const QRgb bottom[] = {qRgb(0, 0, 0), qRgb(128, 128, 128), qRgb(255, 255, 0), qRgb(0, 255, 255)};
    for (int x = 0; x < 4; ++x) {
        // Buffer row 1 is the upper row on screen, because the bottom row comes first.
        frame.SetPixelColor(x, 1, top[x]);
        frame.SetPixelColor(x, 0, bottom[x]);
    }
    return frame;
}

QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y); }

TEST(LiveFrameScalerTest, StretchesWithoutSmoothingTopRowFirst) {
    const CPictureBuffer frame = SmallFrame();
    CLiveFrameScaler scaler;

    struct Case {
        const char* name;
        QSize drawn;
        QPoint scroll;
        QSize client;
        QSize expectedSize;
        std::vector<std::pair<QPoint, QRgb>> pixels;
    };
    // In the scrolled case, shown pixel (0, 0) is drawn pixel (4, 2), which halves to source
    // column 2 of the lower row, yellow. Only 8 - 4 = 4 columns and 4 - 2 = 2 rows remain past the
    // offset, so a 3 x 3 client gets 3 x 2. An offset of 8 leaves no columns and gives an empty
    // image.
    const Case cases[] = {
        {"doubled", {8, 4}, {0, 0}, {8, 4}, {8, 4},
         {{{0, 0}, qRgb(255, 0, 0)}, {{1, 1}, qRgb(255, 0, 0)}, {{2, 0}, qRgb(0, 255, 0)},
          {{7, 3}, qRgb(0, 255, 255)}, {{5, 2}, qRgb(255, 255, 0)}}},
        {"scrolled", {8, 4}, {4, 2}, {3, 3}, {3, 2},
         {{{0, 0}, qRgb(255, 255, 0)}, {{2, 1}, qRgb(0, 255, 255)}}},
        {"halved", {2, 1}, {0, 0}, {10, 10}, {2, 1},
         {{{0, 0}, qRgb(128, 128, 128)}, {{1, 0}, qRgb(0, 255, 255)}}}, // the centres fall on the lower row
        {"scrolled past the end", {8, 4}, {8, 0}, {8, 4}, {0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage& shown = scaler.Scale(frame, c.drawn, c.scroll, c.client);
        EXPECT_EQ(shown.size(), c.expectedSize);
        for (const auto& [point, colour] : c.pixels)
            EXPECT_EQ(At(shown, point.x(), point.y()), colour) << point.x() << "," << point.y();
    }
}

TEST(LiveFrameScalerTest, ARefreshOfTheSameSizeReusesItsBuffer) {
    CPictureBuffer frame = SmallFrame();
    CLiveFrameScaler scaler;
    // Only the address is kept, for the comparison below; constBits reads it without making the
    // image copy its data.
    const uchar* first = scaler.Scale(frame, {640, 480}, {0, 0}, {640, 480}).constBits();
    frame.SetPixelColor(0, 1, qRgb(1, 2, 3)); // the next frame
    const QImage& next = scaler.Scale(frame, {640, 480}, {0, 0}, {640, 480});
    EXPECT_EQ(next.constBits(), first);
    EXPECT_EQ(At(next, 0, 0), qRgb(1, 2, 3));

    CPictureBuffer grey;
    ASSERT_TRUE(grey.Create(4, 2, 8));
    EXPECT_TRUE(scaler.Scale(grey, {8, 4}, {0, 0}, {8, 4}).isNull()) << "only 24-bit frames come from the camera";
}

} // namespace
