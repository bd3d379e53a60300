// Mirror and quarter-turn kernels. A 2592 x 1944 page is 15 MB, so these are written to move
// whole machine words and to keep the turns' column reads inside the cache. Plain SSE2 is
// the most the x86-64 baseline promises: SSSE3 is used only after asking the processor, and
// other targets get the portable word code.
#include "document/picture/PictureTranspose.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#endif

namespace picture_geometry {

namespace {

constexpr bool kLittleEndian = std::endian::native == std::endian::little;

// Four 24-bit pixels (12 bytes) as one value each, and back; two loads and two stores per
// four pixels instead of three byte moves per pixel.
inline void Load4Pixels(const std::uint8_t* s, std::uint64_t p[4])
{
    std::uint64_t lo;
    std::uint32_t hi;
    std::memcpy(&lo, s, 8);
    std::memcpy(&hi, s + 8, 4);
    p[0] = lo & 0xFFFFFFu;
    p[1] = (lo >> 24) & 0xFFFFFFu;
    p[2] = (lo >> 48) | (std::uint64_t(hi & 0xFFu) << 16);
    p[3] = hi >> 8;
}

inline void Store4Pixels(std::uint8_t* d, std::uint64_t p0, std::uint64_t p1, std::uint64_t p2, std::uint64_t p3)
{
    const std::uint64_t lo = p0 | (p1 << 24) | (p2 << 48);
    const std::uint32_t hi = std::uint32_t(p2 >> 16) | std::uint32_t(p3 << 8);
    std::memcpy(d, &lo, 8);
    std::memcpy(d + 8, &hi, 4);
}

inline void SwapPixels24(std::uint8_t* a, std::uint8_t* b)
{
    std::uint8_t t[3];
    std::memcpy(t, a, 3);
    std::memcpy(a, b, 3);
    std::memcpy(b, t, 3);
}

// Reverses the pixels of row[first .. last+3], taking four from each end at a time while
// the two groups do not meet, then single pixels in the middle.
void MirrorRow24Words(std::uint8_t* row, int first, int last)
{
    int i = first;
    int j = last;
    if constexpr (kLittleEndian) {
        for (; i + 4 <= j; i += 4, j -= 4) {
            std::uint64_t a[4], b[4];
            Load4Pixels(row + std::size_t(i) * 3, a);
            Load4Pixels(row + std::size_t(j) * 3, b);
            Store4Pixels(row + std::size_t(i) * 3, b[3], b[2], b[1], b[0]);
            Store4Pixels(row + std::size_t(j) * 3, a[3], a[2], a[1], a[0]);
        }
    }
    for (int l = i, r = j + 3; l < r; ++l, --r)
        SwapPixels24(row + std::size_t(l) * 3, row + std::size_t(r) * 3);
}

#if defined(__x86_64__) || defined(__i386__)
// Byte shuffles that reverse sixteen 24-bit pixels held in three registers: output register
// k takes byte q from input register m at kReverse16[k][m][q] (0x80 gives a zero byte).
struct Reverse16Masks {
    std::uint8_t bytes[3][3][16];
};

constexpr Reverse16Masks MakeReverse16Masks()
{
    Reverse16Masks masks{};
    for (int k = 0; k < 3; ++k) {
        for (int q = 0; q < 16; ++q) {
            const int out = 16 * k + q;
            const int in = 3 * (15 - out / 3) + out % 3;
            for (int m = 0; m < 3; ++m)
                masks.bytes[k][m][q] = in / 16 == m ? std::uint8_t(in % 16) : std::uint8_t(0x80);
        }
    }
    return masks;
}

constexpr Reverse16Masks kReverse16 = MakeReverse16Masks();

__attribute__((target("ssse3"))) inline void Reverse16Pixels(const __m128i in[3], __m128i out[3])
{
    for (int k = 0; k < 3; ++k) {
        __m128i r = _mm_setzero_si128();
        for (int m = 0; m < 3; ++m) {
            const __m128i mask = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kReverse16.bytes[k][m]));
            r = _mm_or_si128(r, _mm_shuffle_epi8(in[m], mask));
        }
        out[k] = r;
    }
}

// Sixteen pixels from each end per step with SSSE3 byte shuffles (every x86-64 processor of
// the last fifteen years; the baseline build may not assume it, hence the run-time check).
__attribute__((target("ssse3"))) void MirrorRow24Ssse3(std::uint8_t* row, int width)
{
    int i = 0;
    int j = width - 16;
    for (; i + 16 <= j; i += 16, j -= 16) {
        std::uint8_t* a = row + std::size_t(i) * 3;
        std::uint8_t* b = row + std::size_t(j) * 3;
        __m128i left[3], right[3], leftReversed[3], rightReversed[3];
        for (int k = 0; k < 3; ++k) {
            left[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 16 * k));
            right[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 16 * k));
        }
        Reverse16Pixels(left, leftReversed);
        Reverse16Pixels(right, rightReversed);
        for (int k = 0; k < 3; ++k) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(a + 16 * k), rightReversed[k]);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(b + 16 * k), leftReversed[k]);
        }
    }
    MirrorRow24Words(row, i, j + 12);
}
#endif

// B x B block transposes: d[k][i] = s[i][k] for pixels of N bytes.
struct Block24 {
    static constexpr int kSize = 4;
    static void Transpose(const std::uint8_t* const s[4], std::uint8_t* const d[4])
    {
        std::uint64_t p[4][4];
        for (int i = 0; i < 4; ++i)
            Load4Pixels(s[i], p[i]);
        for (int k = 0; k < 4; ++k)
            Store4Pixels(d[k], p[0][k], p[1][k], p[2][k], p[3][k]);
    }
};

struct Block8 {
    static constexpr int kSize = 8;
    static void Transpose(const std::uint8_t* const s[8], std::uint8_t* const d[8])
    {
#if defined(__SSE2__)
        __m128i a[8];
        for (int i = 0; i < 8; ++i)
            a[i] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s[i]));
        // Interleave bytes, then pairs, then quads: each result holds two output rows.
        const __m128i t0 = _mm_unpacklo_epi8(a[0], a[1]);
        const __m128i t1 = _mm_unpacklo_epi8(a[2], a[3]);
        const __m128i t2 = _mm_unpacklo_epi8(a[4], a[5]);
        const __m128i t3 = _mm_unpacklo_epi8(a[6], a[7]);
        const __m128i u0 = _mm_unpacklo_epi16(t0, t1);
        const __m128i u1 = _mm_unpackhi_epi16(t0, t1);
        const __m128i u2 = _mm_unpacklo_epi16(t2, t3);
        const __m128i u3 = _mm_unpackhi_epi16(t2, t3);
        const __m128i v[4] = {_mm_unpacklo_epi32(u0, u2), _mm_unpackhi_epi32(u0, u2), _mm_unpacklo_epi32(u1, u3),
                              _mm_unpackhi_epi32(u1, u3)};
        for (int k = 0; k < 4; ++k) {
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d[2 * k]), v[k]);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(d[2 * k + 1]), _mm_unpackhi_epi64(v[k], v[k]));
        }
#else
        for (int k = 0; k < 8; ++k)
            for (int i = 0; i < 8; ++i)
                d[k][i] = s[i][k];
#endif
    }
};

template <int N>
struct BlockPixel {
    static constexpr int kSize = 1;
    static void Transpose(const std::uint8_t* const s[1], std::uint8_t* const d[1]) { std::memcpy(d[0], s[0], N); }
};

// The turn in strips of kStrip source columns (destination rows). Inside a strip the source
// is read B rows at a time from left to right, so every source line is used whole as soon as
// it arrives and the prefetcher sees plain streams, while the kStrip destination lines being
// filled B pixels at a time stay in the first-level cache until they are complete. Whole
// Block transposes inside, single pixels along the picture's edges.
template <int N, typename Block>
void TurnTiled(const std::uint8_t* src, std::size_t srcStride, int srcWidth, int srcHeight, std::uint8_t* dst,
               std::size_t dstStride, bool clockwise)
{
    constexpr int kStrip = 256;
    constexpr int B = Block::kSize;
    static_assert(kStrip % B == 0);
    const int dstWidth = srcHeight;
    const int dstHeight = srcWidth;
    const int xBlockEnd = dstWidth / B * B;
    auto copyPixel = [&](int x, int y) {
        const int sx = clockwise ? srcWidth - 1 - y : y;
        const int sy = clockwise ? x : srcHeight - 1 - x;
        std::memcpy(dst + std::size_t(y) * dstStride + std::size_t(x) * N,
                    src + std::size_t(sy) * srcStride + std::size_t(sx) * N, N);
    };
    for (int ty = 0; ty < dstHeight; ty += kStrip) {
        const int yEnd = std::min(ty + kStrip, dstHeight);
        const int yBlockEnd = ty + (yEnd - ty) / B * B;
        for (int bx = 0; bx < xBlockEnd; bx += B) {
            // Destination columns bx..bx+B-1 come from source rows row[0..B-1].
            const std::uint8_t* rows[B];
            for (int i = 0; i < B; ++i)
                rows[i] = src + std::size_t(clockwise ? bx + i : srcHeight - 1 - bx - i) * srcStride;
            // Walk the destination rows in the order that reads the source forwards.
            const int blocks = (yBlockEnd - ty) / B;
            for (int n = 0; n < blocks; ++n) {
                const int by = clockwise ? yBlockEnd - B - n * B : ty + n * B;
                // Destination rows by..by+B-1 come from source columns firstColumn..+B-1.
                const std::size_t firstColumn = std::size_t(clockwise ? srcWidth - B - by : by) * N;
                const std::uint8_t* s[B];
                std::uint8_t* d[B];
                for (int i = 0; i < B; ++i) {
                    s[i] = rows[i] + firstColumn;
                    d[i] = dst + std::size_t(clockwise ? by + B - 1 - i : by + i) * dstStride + std::size_t(bx) * N;
                }
                Block::Transpose(s, d);
            }
        }
        for (int y = ty; y < yBlockEnd; ++y)
            for (int x = xBlockEnd; x < dstWidth; ++x)
                copyPixel(x, y);
        for (int y = yBlockEnd; y < yEnd; ++y)
            for (int x = 0; x < dstWidth; ++x)
                copyPixel(x, y);
    }
}

} // namespace

void MirrorRows8(std::uint8_t* data, std::size_t stride, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = data + std::size_t(y) * stride;
        // Eight bytes from each end at a time; a byte swap reverses a word on any byte order.
        int i = 0;
        int j = width - 8;
        for (; i + 8 <= j; i += 8, j -= 8) {
            std::uint64_t a, b;
            std::memcpy(&a, row + i, 8);
            std::memcpy(&b, row + j, 8);
            a = __builtin_bswap64(a);
            b = __builtin_bswap64(b);
            std::memcpy(row + i, &b, 8);
            std::memcpy(row + j, &a, 8);
        }
        std::reverse(row + i, row + j + 8);
    }
}

void MirrorRows24(std::uint8_t* data, std::size_t stride, int width, int height)
{
#if defined(__x86_64__) || defined(__i386__)
    // Checked once: the answer cannot change while the program runs.
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3) {
        for (int y = 0; y < height; ++y)
            MirrorRow24Ssse3(data + std::size_t(y) * stride, width);
        return;
    }
#endif
    for (int y = 0; y < height; ++y)
        MirrorRow24Words(data + std::size_t(y) * stride, 0, width - 4);
}

void TurnPlane8(const std::uint8_t* src, std::size_t srcStride, int srcWidth, int srcHeight, std::uint8_t* dst,
                std::size_t dstStride, bool clockwise)
{
    TurnTiled<1, Block8>(src, srcStride, srcWidth, srcHeight, dst, dstStride, clockwise);
}

void TurnPlane24(const std::uint8_t* src, std::size_t srcStride, int srcWidth, int srcHeight, std::uint8_t* dst,
                 std::size_t dstStride, bool clockwise)
{
    if constexpr (kLittleEndian)
        TurnTiled<3, Block24>(src, srcStride, srcWidth, srcHeight, dst, dstStride, clockwise);
    else
        TurnTiled<3, BlockPixel<3>>(src, srcStride, srcWidth, srcHeight, dst, dstStride, clockwise);
}

namespace {

template <int Bits>
void TurnPacked(const std::uint8_t* src, std::size_t srcStride, int srcWidth, int srcHeight, std::uint8_t* dst,
                std::size_t dstStride, bool clockwise)
{
    constexpr int kPerByte = 8 / Bits;
    constexpr unsigned kMask = (1u << Bits) - 1;
    for (int y = 0; y < srcWidth; ++y) {
        // Every pixel of a destination row comes from one source column.
        const int column = clockwise ? srcWidth - 1 - y : y;
        const std::uint8_t* in = src + std::size_t(column / kPerByte);
        const int shift = 8 - Bits * (column % kPerByte + 1);
        std::uint8_t* out = dst + std::size_t(y) * dstStride;
        unsigned byte = 0;
        int filled = 0;
        for (int x = 0; x < srcHeight; ++x) {
            const int row = clockwise ? x : srcHeight - 1 - x;
            byte = (byte << Bits) | ((in[std::size_t(row) * srcStride] >> shift) & kMask);
            if (++filled == kPerByte) {
                *out++ = std::uint8_t(byte);
                byte = 0;
                filled = 0;
            }
        }
        if (filled > 0)
            *out = std::uint8_t(byte << (Bits * (kPerByte - filled)));
    }
}

template <int Bits>
void MirrorPacked(std::uint8_t* data, std::size_t stride, int width, int height)
{
    constexpr int kPerByte = 8 / Bits;
    constexpr unsigned kMask = (1u << Bits) - 1;
    const std::size_t rowBytes = (std::size_t(width) * Bits + 7) / 8;
    std::vector<std::uint8_t> row(rowBytes);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* out = data + std::size_t(y) * stride;
        std::copy(out, out + rowBytes, row.begin());
        unsigned byte = 0;
        int filled = 0;
        for (int x = width - 1; x >= 0; --x) {
            const int shift = 8 - Bits * (x % kPerByte + 1);
            byte = (byte << Bits) | ((row[std::size_t(x / kPerByte)] >> shift) & kMask);
            if (++filled == kPerByte) {
                *out++ = std::uint8_t(byte);
                byte = 0;
                filled = 0;
            }
        }
        if (filled > 0)
            *out = std::uint8_t(byte << (Bits * (kPerByte - filled)));
    }
}

} // namespace

void MirrorRowsPacked(std::uint8_t* data, std::size_t stride, int width, int height, int bitsPerPixel)
{
    if (bitsPerPixel == 1)
        MirrorPacked<1>(data, stride, width, height);
    else
        MirrorPacked<4>(data, stride, width, height);
}

void TurnPlanePacked(const std::uint8_t* src, std::size_t srcStride, int srcWidth, int srcHeight, std::uint8_t* dst,
                     std::size_t dstStride, int bitsPerPixel, bool clockwise)
{
    if (bitsPerPixel == 1)
        TurnPacked<1>(src, srcStride, srcWidth, srcHeight, dst, dstStride, clockwise);
    else
        TurnPacked<4>(src, srcStride, srcWidth, srcHeight, dst, dstStride, clockwise);
}

} // namespace picture_geometry
