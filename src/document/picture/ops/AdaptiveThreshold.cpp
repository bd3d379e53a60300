/*
 * Turns a picture into black and white by comparing each grey pixel with a threshold of its own. A
 * grey copy yields one histogram for the whole picture and one per box; these give a coarse grid
 * of thresholds, which is enlarged to pixel resolution and compared row by row, packing the
 * outcome into bits. The result grows in a separate buffer and replaces the picture only in the
 * last step, so the failure returns here set nothing but its error text.
 */
#include "document/picture/ops/AdaptiveThreshold.h"

#include "document/picture/ops/GreyConversion.h"
#include "document/picture/ops/OptimalThreshold.h"
#include "document/picture/ops/PixelPlane.h"
#include "document/picture/ops/PlaneScaling.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace PictureOps {

namespace {

// Does no bounds check: the caller must clip the rectangle to the plane. Rows count in the plane's
// stored order.
GreyHistogram HistogramOf(const ConstPlane& grey, int left, int bottom, int width, int height)
{
    GreyHistogram histogram{};
    for (int y = bottom; y < bottom + height; ++y) {
        const std::uint8_t* row = grey.Row(y) + left;
        for (int x = 0; x < width; ++x)
            ++histogram[row[x]];
    }
    return histogram;
}

} // namespace

bool AdaptiveThreshold(CPictureBuffer& picture, int method, int boxSize, int bias, float balance)
{
    if (!picture.IsValid()) {
        picture.SetLastError(QStringLiteral("No picture"));
        return false;
    }
    if (boxSize < 1 || method < 0 || method > 4) {
        picture.SetLastError(QStringLiteral("Invalid threshold parameters"));
        return false;
    }
    CPictureBuffer grey;
    if (!GreyCopy(picture, grey)) {
        picture.SetLastError(grey.LastError());
        return false;
    }
    const int w = grey.Width();
    const int h = grey.Height();
    const ConstPlane levels = PixelPlane(grey, false);

    const GreyHistogram whole = HistogramOf(levels, 0, 0, w, h);
    int darkest = 0;
    // Neither scan has a bound of its own; both stop because at least one pixel was counted.
    while (whole[std::size_t(darkest)] == 0)
        ++darkest;
    int brightest = 255;
    while (whole[std::size_t(brightest)] == 0)
        --brightest;

    // Rounds up so that a partial box gets its own cell: width 100 with box 64 gives 2 columns,
    // the second covering 36 pixels.
    const int columns = (w + boxSize - 1) / boxSize;
    const int rows = (h + boxSize - 1) / boxSize;
    const std::size_t gridBytes = std::size_t(columns) * std::size_t(rows);
    // Whole boxes, not the picture size, so that each cell spans exactly boxSize pixels (128 for
    // width 100, box 64). The surplus is never compared.
    const std::size_t scaledWidth = std::size_t(columns) * std::size_t(boxSize);
    const std::size_t scaledHeight = std::size_t(rows) * std::size_t(boxSize);

    CPictureBuffer result;
    if (!CreateLike(picture, w, h, 1, result)) {
        picture.SetLastError(result.LastError());
        return false;
    }
    // The order matters: a set bit is index 1 and must mean white.
    result.SetPalette({qRgb(0, 0, 0), qRgb(255, 255, 255)});

    if (darkest == brightest) {
        const std::uint8_t fill = darkest >= 128 ? 0xFF : 0x00;
        std::memset(result.Bits(), fill, std::size_t(result.EffWidth()) * std::size_t(h));
    } else {
        const int global = OptimalThreshold(whole, method);
        std::vector<std::uint8_t> grid(gridBytes);
        for (int by = 0; by < rows; ++by) {
            for (int bx = 0; bx < columns; ++bx) {
                const int left = bx * boxSize;
                const int bottom = by * boxSize;
                const GreyHistogram local = HistogramOf(levels, left, bottom, std::min(boxSize, w - left),
                                                        std::min(boxSize, h - bottom));
                // With balance 0.5, block threshold 100, global 140 and bias 5 this gives 50 + 70
                // + 5 = 125.
                const float t = (1.0f - balance) * float(OptimalThreshold(local, method))
                                + balance * float(global) + float(bias);
                // Clamping must precede the cast, since converting an out-of-range float to a byte
                // is undefined.
                grid[std::size_t(by) * std::size_t(columns) + std::size_t(bx)] =
                    std::uint8_t(std::clamp(t, 0.0f, 255.0f));
            }
        }
        std::vector<std::uint8_t> thresholds;
        try {
            // A box larger than the picture enlarges this buffer too: 100 x 100 pixels with box
            // 256 need 65536 bytes.
            thresholds.resize(scaledWidth * scaledHeight);
        } catch (const std::bad_alloc&) {
            picture.SetLastError(QStringLiteral("Out of memory"));
            return false;
        }
        const ConstPlane gridPlane{grid.data(), columns, columns, rows, 1};
        const Plane scaled{thresholds.data(), std::ptrdiff_t(scaledWidth), int(scaledWidth), int(scaledHeight), 1};
        ResamplePlane(gridPlane, scaled);

        // Each row writes only its own output bytes and the inputs are just read, so bands don't
        // depend on each other.
        ForRowBands(h, std::size_t(w), [&](int begin, int end) {
            for (int y = begin; y < end; ++y) {
                const std::uint8_t* level = levels.Row(y);
                const std::uint8_t* limit = scaled.Row(y);
                std::uint8_t* out = result.Row(y);
                // Eight pixels to a byte, the first pixel in the high bit.
                int x = 0;
                for (; x + 8 <= w; x += 8) {
                    unsigned bits = 0;
                    for (int k = 0; k < 8; ++k)
                        bits = (bits << 1) | unsigned(level[x + k] > limit[x + k]);
                    out[x >> 3] = std::uint8_t(bits);
                }
                if (x < w) {
                    unsigned bits = 0;
                    // For width 10 the last byte holds pixels 8 and 9 in its top bits and six
                    // zeros; testing x + k first prevents reads past the row.
                    for (int k = 0; k < 8; ++k)
                        bits = (bits << 1) | unsigned(x + k < w && level[x + k] > limit[x + k]);
                    out[x >> 3] = std::uint8_t(bits);
                }
            }
        });
    }
    // One copy per plane relies on rows of w bytes lying back to back from row 0. It must happen
    // before the move replaces the picture's planes.
    const std::size_t planeBytes = std::size_t(w) * std::size_t(h);
    if (picture.HasAlpha()) {
        result.AlphaCreate();
        std::memcpy(result.AlphaRow(0), picture.AlphaRow(0), planeBytes);
    }
    if (picture.HasSelection()) {
        result.SelectionCreate();
        std::memcpy(result.SelectionRow(0), picture.SelectionRow(0), planeBytes);
    }
    picture = std::move(result);
    return true;
}

} // namespace PictureOps
