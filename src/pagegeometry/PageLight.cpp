#include "pagegeometry/PageLight.h"

#include "pagegeometry/Luma.h"
#include "pagegeometry/OtsuThreshold.h"
#include "pagegeometry/RowBands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <new>

namespace PageGeom {

namespace {

constexpr int kBins = 64;              // luma histogram of a tile, four levels a bin
constexpr double kPaperShare = 0.40;   // a tile is bare paper where this much of it is that bright
constexpr double kSeedShare = 0.60;    // and a starting tile where this much is
constexpr double kBandShare = 0.07;    // a tile's paper lies within this part of its brightest tenth
constexpr double kStepShare = 0.22;    // neighbouring paper differs by at most this part
constexpr double kTintShare = 0.06;    // and its colour is tinted alike within this part
constexpr float kDarkestPaper = 24.0f; // below this no level is taken for paper
constexpr float kDarkestSeed = 96.0f;  // the best-lit paper is at least this bright: a dark desk
                                       // without a page is not "paper" to be made white
constexpr int kLeastPaperPercent = 20; // the paper found covers at least this much of the picture

// The tile side: small enough to follow a shadow's edge, large enough that a tile holds
// paper between the letters of 9 to 12 point print at the camera's resolutions.
int TileSide(int width, int height)
{
    const int side = std::min(width, height) / 48;
    return std::clamp(side, 16, 64);
}

struct TileStats {
    float paper[3] = { 0, 0, 0 }; // mean B, G, R of the tile's bright pixels
    float luma = 0;               // their brightness
    float share = 0;              // part of the tile they cover
};

// Per tile, a histogram of luma with the colour sums of each bin, in one pass over the pixels.
void MeasureTileRow(const RgbPlane& page, int tile, int tileRow, int columns, std::vector<TileStats>& out)
{
    struct Bin {
        std::uint32_t count;
        std::uint32_t sum[3];
    };
    std::vector<std::array<Bin, kBins>> bins(static_cast<std::size_t>(columns));
    for (auto& b : bins)
        b.fill(Bin { 0, { 0, 0, 0 } });
    const int y0 = tileRow * tile;
    const int y1 = std::min(page.height, y0 + tile);
    // Every other pixel of every other row: a tile of at least 16 x 16 pixels still gives 64
    // samples, and the paper's light changes slowly.
    const int step = tile >= 16 ? 2 : 1;
    for (int y = y0; y < y1; y += step) {
        const std::uint8_t* p = page.Row(y);
        for (int x = 0; x < page.width; x += step, p += 3 * step) {
            const int l = Luma(p[2], p[1], p[0]);
            Bin& b = bins[std::size_t(x / tile)][std::size_t(l >> 2)];
            ++b.count;
            b.sum[0] += p[0];
            b.sum[1] += p[1];
            b.sum[2] += p[2];
        }
    }
    for (int c = 0; c < columns; ++c) {
        const auto& h = bins[std::size_t(c)];
        std::uint32_t total = 0;
        for (const Bin& b : h)
            total += b.count;
        TileStats& s = out[std::size_t(tileRow) * std::size_t(columns) + std::size_t(c)];
        if (total == 0)
            continue;
        // The level below which nine tenths of the tile lie: the paper where it shows at all.
        std::uint32_t seen = 0;
        int top = kBins - 1;
        for (; top > 0; --top) {
            seen += h[std::size_t(top)].count;
            if (seen * 10 >= total)
                break;
        }
        const int topLevel = top * 4 + 2;
        const int lowest = std::max(0, int(std::lround(topLevel * (1.0 - kBandShare))) - 4) >> 2;
        std::uint64_t count = 0, sum[3] = { 0, 0, 0 }, lumaSum = 0;
        for (int k = lowest; k < kBins; ++k) {
            const Bin& b = h[std::size_t(k)];
            count += b.count;
            lumaSum += std::uint64_t(b.count) * std::uint64_t(k * 4 + 2);
            for (int i = 0; i < 3; ++i)
                sum[i] += b.sum[i];
        }
        if (count == 0)
            continue;
        for (int i = 0; i < 3; ++i)
            s.paper[i] = float(double(sum[i]) / double(count));
        s.luma = float(double(lumaSum) / double(count));
        s.share = float(double(count) / double(total));
    }
}

} // namespace

PaperLight EstimatePaperLight(const RgbPlane& page)
{
    PaperLight light;
    if (page.IsEmpty() || page.width < 8 || page.height < 8)
        return light;
    const int tile = TileSide(page.width, page.height);
    const int columns = (page.width + tile - 1) / tile;
    const int rows = (page.height + tile - 1) / tile;
    std::vector<TileStats> stats;
    std::vector<std::uint8_t> state; // 0 unknown, 1 paper, 2 filled in
    try {
        stats.resize(std::size_t(columns) * std::size_t(rows));
        state.assign(stats.size(), 0);
        light.level.assign(stats.size() * 3, 0.0f);
    } catch (const std::bad_alloc&) {
        return {};
    }
    // A quarter of a tile row's pixels measured, about twenty steps each.
    ForRowBands(rows, std::size_t(page.width) * std::size_t(tile) * 5, [&](int begin, int end) {
        for (int r = begin; r < end; ++r)
            MeasureTileRow(page, tile, r, columns, stats);
    });

    // Start from the brightest well-covered tiles and grow over neighbours whose paper
    // differs little from the tile they are reached from.
    float brightest = 0;
    for (const TileStats& s : stats)
        if (s.share >= kSeedShare)
            brightest = std::max(brightest, s.luma);
    if (brightest < kDarkestSeed)
        return {};
    std::deque<int> queue;
    for (std::size_t i = 0; i < stats.size(); ++i)
        if (stats[i].share >= kSeedShare && stats[i].luma >= brightest * 0.85f) {
            state[i] = 1;
            queue.push_back(int(i));
        }
    while (!queue.empty()) {
        const int i = queue.front();
        queue.pop_front();
        const int c = i % columns, r = i / columns;
        const float from = stats[std::size_t(i)].luma;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                const int nc = c + dc, nr = r + dr;
                if ((dr == 0 && dc == 0) || nc < 0 || nr < 0 || nc >= columns || nr >= rows)
                    continue;
                const std::size_t n = std::size_t(nr) * std::size_t(columns) + std::size_t(nc);
                const TileStats& s = stats[n];
                if (state[n] != 0 || s.share < kPaperShare || s.luma < kDarkestPaper)
                    continue;
                if (std::fabs(s.luma - from) > std::max(4.0f, from * float(kStepShare)))
                    continue;
                // Shadow and lamp change how much light falls, hardly its colour; printed
                // colour changes both.
                const TileStats& f = stats[std::size_t(i)];
                bool sameTint = true;
                for (int ch = 0; ch < 3; ++ch)
                    sameTint = sameTint && std::fabs(s.paper[ch] / s.luma - f.paper[ch] / f.luma) <= float(kTintShare);
                if (!sameTint)
                    continue;
                state[n] = 1;
                queue.push_back(int(n));
            }
    }
    const std::size_t paperTiles = std::size_t(std::count(state.begin(), state.end(), std::uint8_t(1)));
    if (paperTiles * 100 < stats.size() * std::size_t(kLeastPaperPercent))
        return {}; // too little paper to tell the light by: no page, or not this kind of page
    for (std::size_t i = 0; i < stats.size(); ++i)
        if (state[i] == 1)
            std::copy(stats[i].paper, stats[i].paper + 3, light.level.begin() + std::ptrdiff_t(i * 3));

    // Tiles without bare paper take the mean of their known neighbours, ring by ring.
    bool open = true;
    for (int pass = 0; open && pass < columns + rows; ++pass) {
        open = false;
        std::vector<std::size_t> fill;
        for (std::size_t i = 0; i < stats.size(); ++i) {
            if (state[i] != 0)
                continue;
            const int c = int(i) % columns, r = int(i) / columns;
            float sum[3] = { 0, 0, 0 };
            int n = 0;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    const int nc = c + dc, nr = r + dr;
                    if (nc < 0 || nr < 0 || nc >= columns || nr >= rows)
                        continue;
                    const std::size_t k = std::size_t(nr) * std::size_t(columns) + std::size_t(nc);
                    if (state[k] == 0)
                        continue;
                    for (int ch = 0; ch < 3; ++ch)
                        sum[ch] += light.level[k * 3 + std::size_t(ch)];
                    ++n;
                }
            if (n == 0) {
                open = true;
                continue;
            }
            for (int ch = 0; ch < 3; ++ch)
                light.level[i * 3 + std::size_t(ch)] = sum[ch] / float(n);
            fill.push_back(i);
        }
        for (std::size_t i : fill)
            state[i] = 2;
    }

    light.tile = tile;
    light.columns = columns;
    light.rows = rows;
    // A light smoothing of the tile grid, so tile steps never show.
    std::vector<float> smooth(light.level.size());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            float sum[3] = { 0, 0, 0 };
            float weight = 0;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    const int nc = std::clamp(c + dc, 0, columns - 1), nr = std::clamp(r + dr, 0, rows - 1);
                    const float w = (dr == 0 ? 2.0f : 1.0f) * (dc == 0 ? 2.0f : 1.0f);
                    const float* v = light.At(nc, nr);
                    for (int ch = 0; ch < 3; ++ch)
                        sum[ch] += w * v[ch];
                    weight += w;
                }
            float* out = smooth.data() + (std::size_t(r) * std::size_t(columns) + std::size_t(c)) * 3;
            for (int ch = 0; ch < 3; ++ch)
                out[ch] = sum[ch] / weight;
        }
    light.level.swap(smooth);
    light.found = true;
    return light;
}

bool EvenPageLight(const RgbPlane& page)
{
    const PaperLight light = EstimatePaperLight(page);
    if (!light.found)
        return false;
    const int columns = light.columns;
    // Tile centres sit at (k + 0.5) * tile; between them the gain is interpolated. Where a
    // column falls between the tile centres is the same on every row, so it is worked out once.
    std::vector<int> left, right;
    std::vector<float> toRight, toLeft;
    try {
        left.resize(std::size_t(page.width));
        right.resize(std::size_t(page.width));
        toRight.resize(std::size_t(page.width));
        toLeft.resize(std::size_t(page.width));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int x = 0; x < page.width; ++x) {
        const float tx = std::clamp((float(x) + 0.5f) / float(light.tile) - 0.5f, 0.0f, float(columns - 1));
        const int c0 = int(tx);
        const float fx = tx - float(c0);
        left[std::size_t(x)] = c0 * 3;
        right[std::size_t(x)] = std::min(c0 + 1, columns - 1) * 3;
        toRight[std::size_t(x)] = fx;
        toLeft[std::size_t(x)] = 1.0f - fx;
    }
    // About thirty steps a pixel: the gain of its three channels and their products.
    const int width = page.width;
    ForRowBands(page.height, std::size_t(width) * 30, [&](int begin, int end) {
        std::vector<float> rowGain(static_cast<std::size_t>(columns) * 3);
        std::vector<float> gain(std::size_t(page.width) * 3);
        for (int y = begin; y < end; ++y) {
            const float ty = std::clamp((float(y) + 0.5f) / float(light.tile) - 0.5f, 0.0f, float(light.rows - 1));
            const int r0 = int(ty);
            const int r1 = std::min(r0 + 1, light.rows - 1);
            const float fy = ty - float(r0);
            for (int c = 0; c < columns; ++c)
                for (int ch = 0; ch < 3; ++ch) {
                    const float level = light.At(c, r0)[ch] * (1.0f - fy) + light.At(c, r1)[ch] * fy;
                    rowGain[std::size_t(c) * 3 + std::size_t(ch)] = 255.0f / std::max(level, kDarkestPaper);
                }
            const float* rg = rowGain.data();
            float* g = gain.data();
            for (int x = 0; x < width; ++x, g += 3) {
                const float* a = rg + left[std::size_t(x)];
                const float* b = rg + right[std::size_t(x)];
                const float wa = toLeft[std::size_t(x)], wb = toRight[std::size_t(x)];
                g[0] = a[0] * wa + b[0] * wb;
                g[1] = a[1] * wa + b[1] * wb;
                g[2] = a[2] * wa + b[2] * wb;
            }
            // The bytes written never alias the gains, so the products run in vector registers.
            std::uint8_t* __restrict p = page.Row(y);
            const float* __restrict gl = gain.data();
            const std::size_t bytes = std::size_t(width) * 3;
            for (std::size_t i = 0; i < bytes; ++i) {
                const int v = int(float(p[i]) * gl[i] + 0.5f); // at least 0.5 before the cut
                p[i] = std::uint8_t(std::min(v, 255));
            }
        }
    });
    return true;
}

void ThresholdEvenedPage(const RgbPlane& page)
{
    if (page.IsEmpty())
        return;
    std::uint32_t histogram[256] = {};
    // Every other row tells the split as well as all of them.
    for (int y = 0; y < page.height; y += page.height > 64 ? 2 : 1) {
        const std::uint8_t* p = page.Row(y);
        for (int x = 0; x < page.width; ++x, p += 3)
            ++histogram[Luma(p[2], p[1], p[0])];
    }
    // Ink and paper split where the grey levels do, kept to a sensible range so a page of
    // nearly all paper (or all ink) is not split inside its noise.
    const int level = std::clamp(OtsuThreshold(histogram, 256), 96, 208);
    ForRowBands(page.height, std::size_t(page.width) * 3, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            std::uint8_t* p = page.Row(y);
            for (int x = 0; x < page.width; ++x, p += 3) {
                const std::uint8_t v = Luma(p[2], p[1], p[0]) > level ? 255 : 0;
                p[0] = p[1] = p[2] = v;
            }
        }
    });
}

} // namespace PageGeom
