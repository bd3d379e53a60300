#include "pagegeometry/PaperBounds.h"

#include "pagegeometry/OtsuThreshold.h"
#include "pagegeometry/RowBands.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <new>
#include <vector>

namespace PageGeom {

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
// The passes over the whole map run in bands of rows on every core; each band counts into
// its own histogram and column profile, added up afterwards.
PaperBounds FindPaperBoundsInGrey(std::uint8_t* levels, int w, int h)
{
    PaperBounds bounds;
    if (levels == nullptr || w <= 0 || h <= 0)
        return bounds;
    const std::size_t stride = static_cast<std::size_t>(w);
    const auto rowOf = [&](int y) { return levels + static_cast<std::size_t>(y) * stride; };
    const std::size_t bands = RowBandCount(h, stride);
    std::vector<int> rowProfile;
    std::vector<int> colProfile;
    std::vector<std::vector<int>> bandColProfiles;
    // Four interleaved histograms per band, so runs of equal levels (most of a page) do not wait
    // on one counter.
    using Histograms = std::array<std::array<std::uint32_t, 256>, 4>;
    std::vector<Histograms> bandHistograms;
    try {
        rowProfile.assign(static_cast<std::size_t>(h), 0);
        colProfile.assign(stride, 0);
        bandColProfiles.assign(bands, std::vector<int>(stride, 0));
        bandHistograms.assign(bands, Histograms {});
    } catch (const std::bad_alloc&) {
        return bounds; // without memory for the profiles the picture is kept as it is
    }

    ForRowBandsIndexed(h, bands, [&](std::size_t band, int begin, int end) {
        auto& hist = bandHistograms[band];
        for (int y = begin; y < end; ++y) {
            const std::uint8_t* row = rowOf(y);
            int x = 0;
            for (; x + 4 <= w; x += 4) {
                ++hist[0][row[x]];
                ++hist[1][row[x + 1]];
                ++hist[2][row[x + 2]];
                ++hist[3][row[x + 3]];
            }
            for (; x < w; ++x)
                ++hist[0][row[x]];
        }
    });
    std::uint32_t histogram[256] = {};
    for (const auto& band : bandHistograms)
        for (const auto& part : band)
            for (int v = 0; v < 256; ++v)
                histogram[v] += part[std::size_t(v)];
    const auto threshold = static_cast<std::uint8_t>(OtsuThreshold(histogram, 256));

    // Binarise in place (1 light, 0 dark) and count the light pixels of every row and column.
    ForRowBandsIndexed(h, bands, [&](std::size_t band, int begin, int end) {
        // The map, the sums and the width never overlap: the loop runs in vector registers.
        int* __restrict columns = bandColProfiles[band].data();
        const int width = w;
        const std::uint8_t split = threshold;
        for (int y = begin; y < end; ++y) {
            std::uint8_t* __restrict row = rowOf(y);
            int count = 0;
            for (int x = 0; x < width; ++x) {
                const std::uint8_t isLight = row[x] > split ? 1 : 0;
                row[x] = isLight;
                count += isLight;
                columns[x] += isLight;
            }
            rowProfile[static_cast<std::size_t>(y)] = count;
        }
    });
    for (const auto& band : bandColProfiles)
        for (std::size_t x = 0; x < stride; ++x)
            colProfile[x] += band[x];
    long long lightTotal = 0;
    for (const int count : rowProfile)
        lightTotal += count;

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
    const std::size_t areaWidth = std::size_t(std::max(0, x1 - x0 + 1));
    ForRowBands(std::max(0, y1 - y0 + 1), areaWidth, [&](int begin, int end) {
        for (int y = y0 + begin; y < y0 + end; ++y) {
            const std::uint8_t* row = rowOf(y);
            int count = 0;
            for (int x = x0; x <= x1; ++x)
                count += row[x];
            rowProfile[static_cast<std::size_t>(y)] = count;
        }
    });
    const int newY0 = FindPaperRunStart(rowProfile, y0, h - 1, rowRefine);
    const int newY1 = FindPaperRunStart(rowProfile, y1, 0, rowRefine);
    y0 = newY0;
    y1 = newY1;

    std::fill(colProfile.begin(), colProfile.end(), 0);
    const int areaRows = std::max(0, y1 - y0 + 1);
    const std::size_t areaBands = std::min(bands, RowBandCount(areaRows, areaWidth));
    for (auto& band : bandColProfiles)
        std::fill(band.begin(), band.end(), 0);
    ForRowBandsIndexed(areaRows, areaBands, [&](std::size_t band, int begin, int end) {
        int* __restrict columns = bandColProfiles[band].data();
        const int left = x0, right = x1;
        for (int y = y0 + begin; y < y0 + end; ++y) {
            const std::uint8_t* __restrict row = rowOf(y);
            for (int x = left; x <= right; ++x)
                columns[x] += row[x];
        }
    });
    for (std::size_t band = 0; band < areaBands; ++band)
        for (int x = x0; x <= x1; ++x)
            colProfile[static_cast<std::size_t>(x)] += bandColProfiles[band][static_cast<std::size_t>(x)];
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

PaperBounds FindPaperBounds(const GreyPlane& grey)
{
    if (grey.IsEmpty())
        return {};
    const int w = grey.width;
    const int h = grey.height;
    std::vector<std::uint8_t> levels;
    try {
        levels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    } catch (const std::bad_alloc&) {
        return {}; // without memory for the map the picture is kept as it is
    }
    for (int y = 0; y < h; ++y)
        std::copy_n(grey.Row(y), w, levels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w));
    return FindPaperBoundsInGrey(levels.data(), w, h);
}

} // namespace PageGeom
