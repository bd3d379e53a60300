#include "capture/PageStraightening.h"

#include "capture/PictureGreyReader.h"
#include "document/picture/PictureBuffer.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

namespace {

// Runs of light lines shorter than this (a ruler edge, a reflection) do not count as paper.
constexpr int kMinPaperRun = 15;
constexpr int kMinPaperSize = 20;

// Walks the profile from `from` towards `to` (inclusive) and returns where the first run of
// light lines longer than kMinPaperRun begins; shorter runs move the result past them.
int FindPaperRunStart(const std::vector<int>& profile, int from, int to, int threshold)
{
    const int dir = to >= from ? 1 : -1;
    int result = from;
    bool inRun = false;
    int runStart = 0;
    for (int i = from; dir > 0 ? i <= to : i >= to; i += dir) {
        const int v = profile[static_cast<std::size_t>(i)];
        if (!inRun) {
            if (v > threshold) {
                inRun = true;
                runStart = i;
                result = i;
            }
        } else if (v < threshold) {
            if ((i - runStart) * dir > kMinPaperRun)
                break;
            result = i;
            inRun = false;
        }
    }
    return result;
}

// First index from `from` upwards / last from `from` downwards with profile above threshold.
int FirstAbove(const std::vector<int>& profile, int from, int end, int threshold, int fallback)
{
    for (int i = from; i < end; ++i)
        if (profile[static_cast<std::size_t>(i)] > threshold)
            return i;
    return fallback;
}

int LastAbove(const std::vector<int>& profile, int from, int threshold, int fallback)
{
    for (int i = from; i >= 0; --i)
        if (profile[static_cast<std::size_t>(i)] > threshold)
            return i;
    return fallback;
}

} // namespace

// Otsu-binarised row and column profiles, then a run search that skips short bright strips.
PaperBounds FindPaperBounds(const CPictureBuffer& picture)
{
    PaperBounds bounds;
    if (!picture.IsValid())
        return bounds;
    const int w = picture.Width();
    const int h = picture.Height();
    const std::size_t stride = static_cast<std::size_t>(w);
    std::vector<std::uint8_t> light;
    std::vector<int> rowProfile;
    std::vector<int> colProfile;
    try {
        light.resize(stride * static_cast<std::size_t>(h));
        rowProfile.assign(static_cast<std::size_t>(h), 0);
        colProfile.assign(stride, 0);
    } catch (const std::bad_alloc&) {
        return bounds; // without memory for the map the picture is kept as it is
    }
    std::uint32_t histogram[256] = {};

    const CPictureGreyReader grey(picture);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = light.data() + static_cast<std::size_t>(y) * stride;
        grey.ReadRow(y, row);
        for (int x = 0; x < w; ++x)
            ++histogram[row[x]];
    }
    const int threshold = OtsuThreshold(histogram, 256);
    long long lightTotal = 0;
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = light.data() + static_cast<std::size_t>(y) * stride;
        int count = 0;
        for (int x = 0; x < w; ++x) {
            const bool isLight = row[x] > threshold;
            row[x] = isLight ? 1 : 0;
            count += isLight;
            colProfile[static_cast<std::size_t>(x)] += isLight;
        }
        rowProfile[static_cast<std::size_t>(y)] = count;
        lightTotal += count;
    }

    // How much of a line must be light to be paper depends on how much of the picture is.
    const long long area = static_cast<long long>(w) * h;
    int rowThreshold = 250;
    int colThreshold = 250;
    if (lightTotal > area * 90 / 100) {
        rowThreshold = 4 * w / 5;
        colThreshold = 4 * h / 5;
    } else if (lightTotal > area * 20 / 100) {
        rowThreshold = w / 5;
        colThreshold = h / 5;
    }

    int y0 = FirstAbove(rowProfile, 1, h, rowThreshold, 0);
    int y1 = LastAbove(rowProfile, h - 2, rowThreshold, h - 1);
    int x0 = FirstAbove(colProfile, 1, w, colThreshold, 0);
    int x1 = LastAbove(colProfile, w - 2, colThreshold, w - 1);

    const int rowRefine = (x1 - x0 + 1) / 5;
    const int colRefine = (y1 - y0 + 1) / 5;

    // Profiles restricted to the rough paper area; outside it they stay empty.
    std::fill(rowProfile.begin(), rowProfile.end(), 0);
    for (int y = y0; y <= y1; ++y) {
        const std::uint8_t* row = light.data() + static_cast<std::size_t>(y) * stride;
        int count = 0;
        for (int x = x0; x <= x1; ++x)
            count += row[x];
        rowProfile[static_cast<std::size_t>(y)] = count;
    }
    const int newY0 = FindPaperRunStart(rowProfile, y0, h - 1, rowRefine);
    const int newY1 = FindPaperRunStart(rowProfile, y1, 0, rowRefine);
    y0 = newY0;
    y1 = newY1;

    std::fill(colProfile.begin(), colProfile.end(), 0);
    for (int y = y0; y <= y1; ++y) {
        const std::uint8_t* row = light.data() + static_cast<std::size_t>(y) * stride;
        for (int x = x0; x <= x1; ++x)
            colProfile[static_cast<std::size_t>(x)] += row[x];
    }
    const int newX0 = FindPaperRunStart(colProfile, x0, w - 1, colRefine);
    const int newX1 = FindPaperRunStart(colProfile, x1, 0, colRefine);
    x0 = newX0;
    x1 = newX1;

    if (y1 - y0 < kMinPaperSize || x1 - x0 < kMinPaperSize)
        return bounds;
    bounds.found = true;
    bounds.x0 = x0;
    bounds.y0 = y0;
    bounds.x1 = x1;
    bounds.y1 = y1;
    return bounds;
}

bool TrimToPaper(CPictureBuffer& picture)
{
    const PaperBounds b = FindPaperBounds(picture);
    if (!b.found)
        return false;
    const int h = picture.Height();
    if (b.x0 == 0 && b.y0 == 0 && b.x1 == picture.Width() - 1 && b.y1 == h - 1)
        return false; // the paper already fills the picture
    return picture.Crop(b.x0, h - 1 - b.y1, b.x1 + 1, h - b.y0);
}
