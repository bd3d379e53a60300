/*
 * Builds test pictures from formulas and measures how far a picture is from such a formula.
 * PatternColour is the single source of the colours: MakePicture writes them into a buffer, and
 * tests can pass the same function to Compare as the expected value. Both count rows from the top
 * and convert to stored rows with height - 1 - y.
 */
#pragma once

// Shared helpers of the picture tests: the patterns the fixtures were made from
// (data/make-fixtures.sh) and small comparisons.

#include "document/picture/PictureBuffer.h"

#include <QByteArray>
#include <QRgb>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace picture_test {

enum class Pattern { Colour, Pal16, Pal64, Grey, Mono, ColourAlpha };

constexpr int kFixtureWidth = 37;
constexpr int kFixtureHeight = 23;

// Colour at (x, yTop), rows counted from the top as in the files.
inline QRgb PatternColour(Pattern pattern, int x, int y)
{
    switch (pattern) {
    case Pattern::Colour:
        return qRgb((x * 7) % 256, (y * 11) % 256, (x * y) % 256);
    case Pattern::ColourAlpha:
        return qRgba((x * 7) % 256, (y * 11) % 256, (x * y) % 256, (x * 13 + y * 5) % 256);
    case Pattern::Pal16:
        // Red steps every 5 columns and green every 6 rows through 0, 85, 170 and 255, which makes
        // 16 colours; (12, 7) is red 170, green 85.
        return qRgb((x / 5) % 4 * 85, (y / 6) % 4 * 85, 0);
    case Pattern::Pal64:
        return qRgb((x / 5) % 4 * 85, (y / 6) % 4 * 85, (x + y) / 4 % 4 * 85);
    case Pattern::Grey: {
        const int g = (x * 7 + y * 3) % 256;
        return qRgb(g, g, g);
    }
    case Pattern::Mono:
        // Cells 3 wide and 2 high alternate, starting with black at (0, 0).
        return ((x / 3 + y / 2) % 2) ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    }
    return 0;
}

inline QString SourcePath(const QString& relative)
{
    // Without the variable the path is relative to the current directory, so the tests then have
    // to run from the source root.
    const char* root = std::getenv("TESSEL_SOURCE_DIR");
    return QString::fromLocal8Bit(root ? root : ".") + QStringLiteral("/tests/picture/") + relative;
}

// Largest and mean per-channel difference between the picture and a colour function.
struct Difference {
    int max = 0;
    double mean = 0;
};

// Loops over the picture's own size, so a picture of the wrong size can still match and an empty
// one gives 0 for both results; callers that care must check the size themselves.
template <typename Expected>
Difference Compare(const CPictureBuffer& picture, Expected expected, bool withAlpha = false)
{
    Difference d;
    long long sum = 0;
    long long count = 0;
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const QRgb got = picture.PixelColor(x, picture.Height() - 1 - y);
            const QRgb want = expected(x, y);
            const int diffs[4] = {std::abs(qRed(got) - qRed(want)), std::abs(qGreen(got) - qGreen(want)),
                                  std::abs(qBlue(got) - qBlue(want)), withAlpha ? std::abs(qAlpha(got) - qAlpha(want)) : 0};
            for (int c = 0; c < 4; ++c) {
                d.max = std::max(d.max, diffs[c]);
                sum += diffs[c];
            }
            // Alpha counts as a channel only when compared. One pixel off by 10 in red alone has a
            // mean of 10 / 3, not 10 / 4.
            count += withAlpha ? 4 : 3;
        }
    }
    d.mean = count ? double(sum) / double(count) : 0;
    return d;
}

// A picture of the given depth filled from the pattern (palette pictures get the colours
// they need; 24 bits with alpha for ColourAlpha).
inline CPictureBuffer MakePicture(Pattern pattern, int bpp, int width = kFixtureWidth, int height = kFixtureHeight)
{
    CPictureBuffer picture;
    picture.Create(width, height, bpp);
    if (bpp == 1) {
        // The palette comes before the pixels, which are given as colours and need entries to
        // match.
        picture.SetPalette({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    } else if (bpp == 4) {
        std::vector<QRgb> palette;
        // Entry i is red level * 4 + green level: 9 gives red 170 and green 85.
        for (int i = 0; i < 16; ++i)
            palette.push_back(qRgb(i / 4 * 85, i % 4 * 85, 0));
        picture.SetPalette(palette);
    } else if (bpp == 8 && pattern != Pattern::Grey) {
        std::vector<QRgb> palette;
        // Entry i is red level * 16 + green level * 4 + blue level: 36 gives red 170, green 85 and
        // blue 0. The rest up to 256 is filled with black.
        for (int i = 0; i < 64; ++i)
            palette.push_back(qRgb(i / 16 * 85, i / 4 % 4 * 85, i % 4 * 85));
        palette.resize(256, qRgb(0, 0, 0));
        picture.SetPalette(palette);
    }
    // The alpha plane must exist before the loop writes its rows.
    if (pattern == Pattern::ColourAlpha)
        picture.AlphaCreate();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb c = PatternColour(pattern, x, y);
            picture.SetPixelColor(x, height - 1 - y, c);
            if (pattern == Pattern::ColourAlpha)
                picture.AlphaRow(height - 1 - y)[x] = std::uint8_t(qAlpha(c));
        }
    }
    return picture;
}

} // namespace picture_test
