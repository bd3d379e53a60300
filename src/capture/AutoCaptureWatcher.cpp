#include "capture/AutoCaptureWatcher.h"

#include "capture/LiveFrame.h"
#include "document/picture/PictureBuffer.h"
#include "pagegeometry/PaperBounds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int kBlock = 8;        // movement is judged per block of this many levels square
constexpr int kSamples = 3;      // samples per cell side when a frame is reduced
constexpr int kGridColumns = 16; // the page's signature
constexpr int kGridRows = 20;
constexpr std::size_t kMostChangedShare = 10; // the tenth of the signature's cells that changed most
constexpr int kEdgeSlack = 1; // levels an edge of the page's box may wander between frames
// A page is light paper on a clearly darker desk, or, filling the frame, light and printed.
constexpr double kMinPageShare = 0.06;
constexpr double kMinPageLevel = 90.0;
constexpr double kMinDeskContrast = 30.0;
constexpr double kMinDeskShare = 0.03;
constexpr double kMinPrintSpread = 10.0;

// Sums of the frame's levels above and left of each point, a row and a column more than the
// frame: any box's sum in four look-ups.
std::vector<std::int64_t> Summed(const WatchedFrame& frame) {
    const std::size_t stride = std::size_t(frame.width) + 1;
    std::vector<std::int64_t> sums(stride * (std::size_t(frame.height) + 1), 0);
    for (int y = 0; y < frame.height; ++y) {
        std::int64_t row = 0;
        for (int x = 0; x < frame.width; ++x) {
            row += frame.At(x, y);
            sums[(std::size_t(y) + 1) * stride + std::size_t(x) + 1] = sums[std::size_t(y) * stride + std::size_t(x) + 1] + row;
        }
    }
    return sums;
}

// The mean level of the box x0..x1-1, y0..y1-1.
double BoxMean(const std::vector<std::int64_t>& sums, int width, int x0, int y0, int x1, int y1) {
    const std::size_t stride = std::size_t(width) + 1;
    const auto at = [&](int x, int y) { return sums[std::size_t(y) * stride + std::size_t(x)]; };
    return double(at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0)) / double((x1 - x0) * (y1 - y0));
}

// The page's box x0..x1, y0..y1 (inclusive) resampled to the grid, the box's mean taken out.
std::vector<float> Signature(const std::vector<std::int64_t>& sums, int width, int x0, int y0, int x1, int y1) {
    std::vector<float> signature(std::size_t(kGridColumns) * kGridRows, 0.0f);
    const int boxWidth = x1 - x0 + 1;
    const int boxHeight = y1 - y0 + 1;
    const double mean = BoxMean(sums, width, x0, y0, x1 + 1, y1 + 1);
    for (int gy = 0; gy < kGridRows; ++gy) {
        const int cy0 = y0 + gy * boxHeight / kGridRows;
        const int cy1 = std::max(cy0 + 1, y0 + (gy + 1) * boxHeight / kGridRows);
        for (int gx = 0; gx < kGridColumns; ++gx) {
            const int cx0 = x0 + gx * boxWidth / kGridColumns;
            const int cx1 = std::max(cx0 + 1, x0 + (gx + 1) * boxWidth / kGridColumns);
            signature[std::size_t(gy) * kGridColumns + std::size_t(gx)] =
                float(BoxMean(sums, width, cx0, cy0, cx1, cy1) - mean);
        }
    }
    return signature;
}

} // namespace

WatchedFrame WatchedFrame::Reduce(const CPictureBuffer& frame, int targetWidth) {
    if (frame.Bits() == nullptr)
        return {};
    return Reduce(CLiveFrame::OfBitmap(frame), targetWidth);
}

WatchedFrame WatchedFrame::Reduce(const CLiveFrame& frame, int targetWidth) {
    WatchedFrame out;
    const int w = frame.Width();
    const int h = frame.Height();
    if (w <= 0 || h <= 0 || targetWidth <= 0)
        return out;
    out.width = std::min(targetWidth, w);
    out.height = std::max(1, int(std::int64_t(h) * out.width / w));
    out.grey.resize(std::size_t(out.width) * std::size_t(out.height));
    // The samples of one row of cells, kSamples per cell, and their pixels.
    std::vector<int> columns(std::size_t(out.width) * kSamples);
    std::vector<std::uint8_t> pixels(columns.size() * 3);
    std::vector<std::uint8_t> levels(columns.size());
    const auto grey = [](const std::uint8_t* p) { return (p[0] * 29 + p[1] * 150 + p[2] * 77) >> 8; };
    const std::uint8_t red[3] = {0, 0, 255};
    for (int x = 0; x < out.width; ++x) {
        const std::int64_t left = std::int64_t(x) * w / out.width;
        const std::int64_t cellWidth = std::max<std::int64_t>(1, std::int64_t(x + 1) * w / out.width - left);
        for (int sx = 0; sx < kSamples; ++sx)
            columns[std::size_t(x) * kSamples + std::size_t(sx)] =
                int(left + (2 * sx + 1) * cellWidth / (2 * kSamples));
    }
    std::vector<int> sums(std::size_t(out.width));
    for (int y = 0; y < out.height; ++y) {
        const std::int64_t top = std::int64_t(y) * h / out.height;
        const std::int64_t cellHeight = std::max<std::int64_t>(1, std::int64_t(y + 1) * h / out.height - top);
        std::fill(sums.begin(), sums.end(), 0);
        for (int sy = 0; sy < kSamples; ++sy) {
            const int rowFromTop = int(top + (2 * sy + 1) * cellHeight / (2 * kSamples));
            // A decoder's frame has its grey levels already: its luma.
            if (frame.SampleGreyRow(rowFromTop, columns.data(), int(columns.size()), levels.data(),
                                    std::uint8_t(grey(red)))) {
                const std::uint8_t* level = levels.data();
                for (int x = 0; x < out.width; ++x)
                    for (int sx = 0; sx < kSamples; ++sx, ++level)
                        sums[std::size_t(x)] += *level;
                continue;
            }
            frame.SampleRow(rowFromTop, columns.data(), int(columns.size()), pixels.data());
            const std::uint8_t* p = pixels.data();
            for (int x = 0; x < out.width; ++x)
                for (int sx = 0; sx < kSamples; ++sx, p += 3)
                    sums[std::size_t(x)] += grey(p);
        }
        for (int x = 0; x < out.width; ++x)
            out.grey[std::size_t(y) * std::size_t(out.width) + std::size_t(x)] =
                std::uint8_t(sums[std::size_t(x)] / (kSamples * kSamples));
    }
    return out;
}

void CAutoCaptureWatcher::SetSensitivity(int value) {
    sensitivity = std::clamp(value, kMinSensitivity, kMaxSensitivity);
}

double CAutoCaptureWatcher::MovementThreshold() const {
    static constexpr double kBySensitivity[] = {12.0, 8.0, 5.0};
    return kBySensitivity[sensitivity - kMinSensitivity];
}

double CAutoCaptureWatcher::ChangeThreshold() const {
    static constexpr double kBySensitivity[] = {8.0, 5.0, 3.0};
    return kBySensitivity[sensitivity - kMinSensitivity];
}

void CAutoCaptureWatcher::Reset() {
    previous = WatchedFrame();
    stillSince.reset();
    lastTaken.clear();
    state = Waiting::ForPage;
    taken = 0;
}

double CAutoCaptureWatcher::Movement(const WatchedFrame& earlier, const WatchedFrame& later) {
    if (earlier.IsEmpty() || later.IsEmpty() || earlier.width != later.width || earlier.height != later.height)
        return 255.0;
    double largest = 0.0;
    for (int by = 0; by < later.height; by += kBlock) {
        const int y1 = std::min(later.height, by + kBlock);
        for (int bx = 0; bx < later.width; bx += kBlock) {
            const int x1 = std::min(later.width, bx + kBlock);
            int sum = 0;
            for (int y = by; y < y1; ++y)
                for (int x = bx; x < x1; ++x)
                    sum += std::abs(int(later.At(x, y)) - int(earlier.At(x, y)));
            largest = std::max(largest, double(sum) / double((y1 - by) * (x1 - bx)));
        }
    }
    return largest;
}

double CAutoCaptureWatcher::SignatureDistance(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.empty() || a.size() != b.size())
        return 255.0;
    // Two pages of one book share their layout: the same margins, lines at the same heights,
    // paragraphs of like length. They differ only where a paragraph ends or a line breaks, a
    // tenth of the cells or so, and a mean over the whole page waters that down below the
    // threshold, which must stay clear of noise and the sensor's drift. The cells that changed
    // most decide; on the same page again they are as close as the rest.
    std::vector<double> changes(a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        changes[i] = std::fabs(double(a[i]) - double(b[i]));
    const std::size_t most = std::max<std::size_t>(1, changes.size() / kMostChangedShare);
    std::nth_element(changes.begin(), changes.begin() + std::ptrdiff_t(most - 1), changes.end(), std::greater<>());
    double sum = 0.0;
    for (std::size_t i = 0; i < most; ++i)
        sum += changes[i];
    return sum / double(most);
}

double CAutoCaptureWatcher::ChangeFrom(const WatchedFrame& frame, const PageLook& look,
                                       const std::vector<float>& taken) {
    if (!look.present || taken.empty())
        return 255.0;
    // The paper's edges are found to a level of the small frame, and from frame to frame an
    // edge may land on the level beside it; the print then slides across the cells by up to a
    // level, which the cells that changed most would take for a new page. So the page is
    // compared with each edge where it was found and a level either side, and the closest
    // counts.
    const std::vector<std::int64_t> sums = Summed(frame);
    double closest = 255.0;
    for (int dy0 = -kEdgeSlack; dy0 <= kEdgeSlack; ++dy0)
        for (int dy1 = -kEdgeSlack; dy1 <= kEdgeSlack; ++dy1)
            for (int dx0 = -kEdgeSlack; dx0 <= kEdgeSlack; ++dx0)
                for (int dx1 = -kEdgeSlack; dx1 <= kEdgeSlack; ++dx1) {
                    const int x0 = std::max(0, look.x0 + dx0), x1 = std::min(frame.width - 1, look.x1 + dx1);
                    const int y0 = std::max(0, look.y0 + dy0), y1 = std::min(frame.height - 1, look.y1 + dy1);
                    if (x1 - x0 < kGridColumns || y1 - y0 < kGridRows)
                        continue;
                    closest = std::min(closest, SignatureDistance(Signature(sums, frame.width, x0, y0, x1, y1), taken));
                }
    return closest;
}

CAutoCaptureWatcher::PageLook CAutoCaptureWatcher::LookAtPage(const WatchedFrame& frame) {
    PageLook look;
    if (frame.IsEmpty())
        return look;
    std::vector<std::uint8_t> levels = frame.grey; // binarised by the search
    const PageGeom::PaperBounds bounds = PageGeom::FindPaperBoundsInGrey(levels.data(), frame.width, frame.height);
    // No paper edge found: the page may be larger than the view; the whole frame is then
    // judged as a page without a desk around it (light and printed, or no page at all).
    const int x0 = bounds.found ? std::clamp(std::min(bounds.x0, bounds.x1), 0, frame.width - 1) : 0;
    const int x1 = bounds.found ? std::clamp(std::max(bounds.x0, bounds.x1), 0, frame.width - 1) : frame.width - 1;
    const int y0 = bounds.found ? std::clamp(std::min(bounds.y0, bounds.y1), 0, frame.height - 1) : 0;
    const int y1 = bounds.found ? std::clamp(std::max(bounds.y0, bounds.y1), 0, frame.height - 1) : frame.height - 1;
    const double all = double(frame.width) * frame.height;
    const double inside = double(x1 - x0 + 1) * double(y1 - y0 + 1);
    if (inside / all < kMinPageShare)
        return look;
    double insideSum = 0.0, insideSquares = 0.0, outsideSum = 0.0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const double v = frame.At(x, y);
            if (x >= x0 && x <= x1 && y >= y0 && y <= y1) {
                insideSum += v;
                insideSquares += v * v;
            } else {
                outsideSum += v;
            }
        }
    const double insideMean = insideSum / inside;
    const double outside = all - inside;
    if (insideMean < kMinPageLevel)
        return look;
    if (outside / all >= kMinDeskShare) {
        if (insideMean - outsideSum / outside < kMinDeskContrast)
            return look;
    } else {
        // No desk to compare with: a bare light surface is no page, a printed one is.
        const double spread = std::sqrt(std::max(0.0, insideSquares / inside - insideMean * insideMean));
        if (spread < kMinPrintSpread)
            return look;
    }
    look.present = true;
    look.x0 = x0;
    look.y0 = y0;
    look.x1 = x1;
    look.y1 = y1;
    look.signature = Signature(Summed(frame), frame.width, x0, y0, x1, y1);
    return look;
}

bool CAutoCaptureWatcher::Feed(const WatchedFrame& frame, std::int64_t atMilliseconds) {
    if (frame.IsEmpty()) {
        previous = WatchedFrame();
        stillSince.reset();
        state = Waiting::ForPage;
        return false;
    }
    // Stillness is counted from the last frame that differed from the one before it.
    if (!stillSince || Movement(previous, frame) > MovementThreshold())
        stillSince = atMilliseconds;
    previous = frame;

    const PageLook look = LookAtPage(frame);
    if (!look.present) {
        state = Waiting::ForPage;
        return false;
    }
    // Compared with the page photographed last, not with the frame before: a hand that
    // passed over the page, or a page left lying, brings no second photograph.
    if (!lastTaken.empty() && ChangeFrom(frame, look, lastTaken) < ChangeThreshold()) {
        state = Waiting::ForNextPage;
        return false;
    }
    if (atMilliseconds - *stillSince < stillMilliseconds) {
        state = Waiting::ForStillness;
        return false;
    }
    lastTaken = look.signature;
    ++taken;
    state = Waiting::ForNextPage;
    return true;
}
