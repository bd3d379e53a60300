#include "capture/FrameGrabberCallback.h"
#include "capture/FrameMarker.h"
#include "capture/LiveFrame.h"
#include "capture/LiveFrameScaler.h"
#include "capture/LiveOutlineTracker.h"
#include "capture/AutoCaptureWatcher.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A small frame in a decoder's layout, each plane with padding at the end of its rows, and
// the same picture converted pixel by pixel the plain way: the chroma of the pixel's own
// cell, BT.601 (full range, or studio range for a raw camera), rounded.
struct DecodedFrame {
    CaptureLayout layout;
    int width;
    int height;
    bool studio;
    std::vector<std::uint8_t> planes[3];
    std::ptrdiff_t strides[3] = {};

    DecodedFrame(CaptureLayout kind, int w, int h, bool studioRange) : layout(kind), width(w), height(h), studio(studioRange) {
        if (layout == CaptureLayout::I420) {
            strides[0] = w + 5;
            strides[1] = strides[2] = w / 2 + 3;
            planes[0].resize(std::size_t(strides[0]) * std::size_t(h));
            planes[1].resize(std::size_t(strides[1]) * std::size_t(h / 2));
            planes[2].resize(std::size_t(strides[2]) * std::size_t(h / 2));
        } else {
            strides[0] = std::ptrdiff_t(w) * 2 + 8;
            planes[0].resize(std::size_t(strides[0]) * std::size_t(h));
        }
        // Every level of Y and the chroma's extremes somewhere in the picture.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int luma = (x * 37 + y * 101) % 256;
                const int u = (x / 2 * 53 + y / 2 * 19) % 256;
                const int v = (x / 2 * 29 + y / 2 * 71 + 128) % 256;
                if (layout == CaptureLayout::I420) {
                    planes[0][std::size_t(y * strides[0] + x)] = std::uint8_t(luma);
                    planes[1][std::size_t(y / 2 * strides[1] + x / 2)] = std::uint8_t(u);
                    planes[2][std::size_t(y / 2 * strides[2] + x / 2)] = std::uint8_t(v);
                } else {
                    std::uint8_t* pair = &planes[0][std::size_t(y * strides[0] + x / 2 * 4)];
                    pair[(x & 1) * 2] = std::uint8_t(luma);
                    // YUY2 has one chroma pair per two pixels of a row, not per 2 x 2 cell.
                    pair[1] = std::uint8_t((x / 2 * 53 + y * 19) % 256);
                    pair[3] = std::uint8_t((x / 2 * 29 + y * 71 + 128) % 256);
                }
            }
    }

    void Yuv(int x, int y, int& luma, int& u, int& v) const {
        if (layout == CaptureLayout::I420) {
            luma = planes[0][std::size_t(y * strides[0] + x)];
            u = planes[1][std::size_t(y / 2 * strides[1] + x / 2)];
            v = planes[2][std::size_t(y / 2 * strides[2] + x / 2)];
        } else {
            const std::uint8_t* pair = &planes[0][std::size_t(y * strides[0] + x / 2 * 4)];
            luma = pair[(x & 1) * 2];
            u = pair[1];
            v = pair[3];
        }
    }

    YuvToRgb Matrix() const {
        YuvToRgb m;
        if (studio) {
            const double ys = 255.0 / 219.0, cs = 255.0 / 224.0;
            m.yScale = std::int32_t(std::lround(ys * 65536));
            m.yOffset = 16;
            m.rFromV = std::int32_t(std::lround(1.402 * cs * 65536));
            m.gFromU = std::int32_t(std::lround(-0.344136 * cs * 65536));
            m.gFromV = std::int32_t(std::lround(-0.714136 * cs * 65536));
            m.bFromU = std::int32_t(std::lround(1.772 * cs * 65536));
        }
        return m;
    }

    CaptureFrame View() const {
        CaptureFrame frame;
        frame.width = width;
        frame.height = height;
        frame.layout = layout;
        for (int i = 0; i < 3; ++i) {
            frame.planes[i] = planes[i].empty() ? nullptr : planes[i].data();
            frame.planeStrides[i] = strides[i];
        }
        frame.matrix = Matrix();
        return frame;
    }

    // The reference: the picture as a 24-bit bottom-up bitmap, the marker painted on it.
    CPictureBuffer Bitmap(const PageRect& marker) const {
        CPictureBuffer bitmap;
        EXPECT_TRUE(bitmap.Create(width, height, 24));
        const double ys = studio ? 255.0 / 219.0 : 1.0, cs = studio ? 255.0 / 224.0 : 1.0;
        const int offset = studio ? 16 : 0;
        const auto level = [](double value) { return std::uint8_t(std::clamp(std::floor(value + 0.5), 0.0, 255.0)); };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                int luma = 0, u = 0, v = 0;
                Yuv(x, y, luma, u, v);
                const double l = (luma - offset) * ys;
                std::uint8_t* p = bitmap.Row(height - 1 - y) + 3 * x;
                p[0] = level(l + 1.772 * cs * (u - 128));
                p[1] = level(l - 0.344136 * cs * (u - 128) - 0.714136 * cs * (v - 128));
                p[2] = level(l + 1.402 * cs * (v - 128));
            }
        PaintPageMarker(bitmap.Bits(), bitmap.EffWidth(), width, height, marker);
        return bitmap;
    }
};

struct LayoutCase {
    CaptureLayout layout;
    bool studio;
    const char* name;
};

class LiveFrameTest : public ::testing::TestWithParam<LayoutCase> {};

// Each pixel as the plain conversion gives it, marker included, whichever way it is looked at:
// a whole row, single pixels, the screen's stretch, the page search's and automatic capture's
// reduced copies. Rounding may differ by one level where the exact value lies within a
// hair of a half, nowhere else.
TEST_P(LiveFrameTest, PixelsAsThePlainConversionGivesThem) {
    const LayoutCase& c = GetParam();
    const DecodedFrame decoded(c.layout, 62, 46, c.studio);
    const PageRect marker{3, 5, 50, 40};
    const CLiveFrame live(decoded.View(), marker);
    const CPictureBuffer reference = decoded.Bitmap(marker);

    std::vector<int> columns(std::size_t(decoded.width));
    for (int x = 0; x < decoded.width; ++x)
        columns[std::size_t(x)] = x;
    std::vector<std::uint8_t> row(columns.size() * 3);
    int offByOne = 0;
    for (int y = 0; y < decoded.height; ++y) {
        live.SampleRow(y, columns.data(), decoded.width, row.data());
        const std::uint8_t* expected = reference.Row(decoded.height - 1 - y);
        for (int i = 0; i < decoded.width * 3; ++i) {
            const int difference = std::abs(int(row[std::size_t(i)]) - int(expected[i]));
            ASSERT_LE(difference, 1) << c.name << " at " << i / 3 << ", " << y;
            offByOne += difference;
        }
    }
    EXPECT_LE(offByOne, decoded.width * decoded.height * 3 / 500) << c.name << ": rounding only, rarely";

    // From here on the reference is the live frame's own pixels, so the ways of looking at
    // the frame must agree to the level.
    CPictureBuffer own;
    ASSERT_TRUE(own.Create(decoded.width, decoded.height, 24));
    for (int y = 0; y < decoded.height; ++y)
        live.SampleRow(y, columns.data(), decoded.width, own.Row(decoded.height - 1 - y));
    for (const int x : {0, 3, 6, 7, 49, 61}) {
        for (const int y : {0, 5, 6, 40, 45}) {
            std::uint8_t pixel[3] = {};
            live.Pixel(x, y, pixel);
            EXPECT_TRUE(std::equal(pixel, pixel + 3, own.Row(decoded.height - 1 - y) + 3 * x)) << x << ", " << y;
        }
    }
    CLiveFrameScaler fromLive, fromBitmap;
    for (const QSize drawn : {QSize(31, 23), QSize(62, 46), QSize(150, 111)}) {
        const QImage a = fromLive.Scale(live, drawn, QPoint(2, 1), QSize(40, 30)).copy();
        const QImage b = fromBitmap.Scale(own, drawn, QPoint(2, 1), QSize(40, 30));
        EXPECT_EQ(a, b) << c.name << " drawn " << drawn.width();
    }
    // The reduced grey copies take the decoder's own luma, stretched for studio range, the
    // marker at the level its red has; that is the luma of the converted pixels but for
    // rounding, and but for colours too strong for R, G, B.
    const auto luma = [&](int x, int y) {
        int level = 0, u = 0, v = 0;
        decoded.Yuv(x, y, level, u, v);
        return c.studio ? int(std::clamp(std::floor((level - 16) * 255.0 / 219.0 + 0.5), 0.0, 255.0)) : level;
    };
    const auto isRed = [&](int x, int y) {
        const std::uint8_t* p = own.Row(decoded.height - 1 - y) + 3 * x;
        return p[0] == 0 && p[1] == 0 && p[2] == 255;
    };
    const ReducedFrame searched = CLiveOutlineTracker::Reduce(live, 31);
    const ReducedFrame fromBitmapCopy = CLiveOutlineTracker::Reduce(own, 31);
    EXPECT_EQ(searched.frameSize, QSize(decoded.width, decoded.height));
    ASSERT_EQ(searched.width, fromBitmapCopy.width);
    ASSERT_EQ(searched.levels.size(), fromBitmapCopy.levels.size());
    int markerSamples = 0, mild = 0;
    for (int y = 0; y < searched.height; ++y)
        for (int x = 0; x < searched.width; ++x) {
            const int fx = (2 * x + 1) * decoded.width / (2 * searched.width);
            const int fy = (2 * y + 1) * decoded.height / (2 * searched.height);
            const std::size_t at = std::size_t(y * searched.width + x);
            const int expected = isRed(fx, fy) ? 76 : luma(fx, fy);
            markerSamples += isRed(fx, fy) ? 1 : 0;
            EXPECT_EQ(searched.levels[at], expected) << c.name << " at " << fx << ", " << fy;
            const std::uint8_t* p = own.Row(decoded.height - 1 - fy) + 3 * fx;
            if (std::max({p[0], p[1], p[2]}) < 255 && std::min({p[0], p[1], p[2]}) > 0) {
                ++mild;
                EXPECT_LE(std::abs(int(searched.levels[at]) - int(fromBitmapCopy.levels[at])), 1) << c.name;
            }
        }
    EXPECT_GT(markerSamples, 0);
    EXPECT_GT(mild, 20) << c.name;
    // Automatic capture's cells: the mean of nine such levels each.
    const WatchedFrame watched = WatchedFrame::Reduce(live, 16);
    ASSERT_FALSE(watched.IsEmpty());
    for (int y = 0; y < watched.height; ++y)
        for (int x = 0; x < watched.width; ++x) {
            const int top = y * decoded.height / watched.height;
            const int cellHeight = std::max(1, (y + 1) * decoded.height / watched.height - top);
            const int left = x * decoded.width / watched.width;
            const int cellWidth = std::max(1, (x + 1) * decoded.width / watched.width - left);
            int sum = 0;
            for (int sy = 0; sy < 3; ++sy)
                for (int sx = 0; sx < 3; ++sx) {
                    const int fx = left + (2 * sx + 1) * cellWidth / 6;
                    const int fy = top + (2 * sy + 1) * cellHeight / 6;
                    sum += isRed(fx, fy) ? 76 : luma(fx, fy);
                }
            EXPECT_EQ(watched.At(x, y), sum / 9) << c.name << " cell " << x << ", " << y;
        }
    // A frame of B, G, R pixels is weighed as before.
    EXPECT_EQ(CLiveOutlineTracker::Reduce(CLiveFrame::OfBitmap(own), 20).levels, CLiveOutlineTracker::Reduce(own, 20).levels);
}

INSTANTIATE_TEST_SUITE_P(Layouts, LiveFrameTest,
                         ::testing::Values(LayoutCase{CaptureLayout::I420, false, "I420 full range"},
                                           LayoutCase{CaptureLayout::Yuy2, true, "YUY2 studio range"},
                                           LayoutCase{CaptureLayout::Yuy2, false, "YUY2 full range"}),
                         [](const auto& info) { return std::string(info.param.layout == CaptureLayout::I420 ? "I420" : "Yuy2") + (info.param.studio ? "Studio" : "Full"); });

// The framework's side of a kept frame, counting its holds; the whole frame is "converted"
// by filling it with one level per row.
struct Holder {
    int holds = 0;
    int kept = 0;
    static void Keep(const void* token) {
        auto* self = static_cast<Holder*>(const_cast<void*>(token));
        ++self->holds;
        ++self->kept;
    }
    static void Release(const void* token) { --static_cast<Holder*>(const_cast<void*>(token))->holds; }
    static bool ToBgr(const void*, std::uint8_t* target, std::ptrdiff_t stride) {
        for (int row = 0; row < 46; ++row)
            std::fill_n(target + row * stride, 62 * 3, std::uint8_t(row));
        return true;
    }
};

TEST(FrameCallbackKeepingTest, TheLatestFrameIsHeldNotCopiedAndMadeWholeOnlyWhenAsked) {
    const DecodedFrame decoded(CaptureLayout::I420, 62, 46, false);
    Holder first, second;
    const auto frameOf = [&](Holder& holder) {
        CaptureFrame frame = decoded.View();
        frame.token = &holder;
        frame.keep = &Holder::Keep;
        frame.release = &Holder::Release;
        frame.toBgr = &Holder::ToBgr;
        return frame;
    };
    CFrameGrabberCallback callback;
    callback.SetFrameSize(62, 46);
    const PageRect marker{3, 5, 50, 40};
    callback.SetPageRect(marker);
    callback.OnFrame(frameOf(first));
    EXPECT_EQ(first.holds, 1);
    bool looked = false;
    EXPECT_TRUE(callback.ReadLatestFrame([&](const CLiveFrame& live) {
        looked = true;
        EXPECT_EQ(live.Frame().planes[0], decoded.planes[0].data()); // the decoder's memory itself
        EXPECT_EQ(live.Marker(), marker);
    }));
    EXPECT_TRUE(looked);
    // Whole: the framework's conversion, then the marker.
    EXPECT_TRUE(callback.ReadLatestFrame([&](const CPictureBuffer& whole) {
        EXPECT_EQ(whole.Row(10)[3 * 30], 10);
        EXPECT_EQ(whole.Row(5)[3 * 30 + 2], 255);
        EXPECT_EQ(whole.Row(5)[3 * 30], 0);
    }));
    callback.OnFrame(frameOf(second));
    EXPECT_EQ(first.holds, 0) << "the frame before is let go";
    EXPECT_EQ(second.holds, 1);
    callback.Reset();
    EXPECT_EQ(second.holds, 0);
    EXPECT_FALSE(callback.ReadLatestFrame([](const CLiveFrame&) {}));
    EXPECT_EQ(first.kept + second.kept, 2);
}

} // namespace
