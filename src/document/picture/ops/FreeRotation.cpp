#include "document/picture/ops/FreeRotation.h"

#include "document/picture/ops/PixelPlane.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace PictureOps {

namespace {

// Source position of destination pixel (x, y) is origin + x * stepX + y * stepY, in source
// pixel-centre coordinates, carried in 32.32 fixed point so both bands walk identical values.
struct Mapping {
    double originU, originV;
    double stepXU, stepXV;
    double stepYU, stepYV;
};

constexpr int kFractionBits = 32;
constexpr double kOne = double(std::int64_t(1) << kFractionBits);

// One band of destination rows. Neighbours outside the source read as `outside`, so the
// picture's edge blends into the background instead of ending in a jagged step.
// `dst` holds the part of the turned picture whose top-left pixel is (partLeft, partTop); every
// pixel is computed exactly as it would be in the whole turned picture.
template <int C>
void RotateRows(const ConstPlane& src, const Plane& dst, const Mapping& map, const std::uint8_t* outside,
                int partLeft, int partTop, int begin, int end)
{
    const std::int64_t du = std::llround(map.stepXU * kOne);
    const std::int64_t dv = std::llround(map.stepXV * kOne);
    const int w = src.width;
    const int h = src.height;
    // Held in locals: the bytes written could otherwise alias the planes' fields, which the
    // loop would then read again for every pixel.
    const ConstPlane from = src;
    const int width = dst.width;
    for (int y = begin; y < end; ++y) {
        const int fullY = partTop + y;
        std::int64_t u = std::llround((map.originU + fullY * map.stepYU) * kOne) + partLeft * du;
        std::int64_t v = std::llround((map.originV + fullY * map.stepYV) * kOne) + partLeft * dv;
        std::uint8_t* d = dst.Row(y);
        for (int x = 0; x < width; ++x, u += du, v += dv, d += C) {
            const std::int64_t x0 = u >> kFractionBits;
            const std::int64_t y0 = v >> kFractionBits;
            const std::uint32_t fx = std::uint32_t(u >> (kFractionBits - 8)) & 0xFF;
            const std::uint32_t fy = std::uint32_t(v >> (kFractionBits - 8)) & 0xFF;
            const std::uint32_t gx = 256 - fx, gy = 256 - fy;
            if (x0 >= 0 && y0 >= 0 && x0 < w - 1 && y0 < h - 1) {
                const std::uint8_t* p = from.Row(int(y0)) + x0 * C;
                const std::uint8_t* q = from.Row(int(y0) + 1) + x0 * C;
                for (int c = 0; c < C; ++c) {
                    const std::uint32_t top = p[c] * gx + p[c + C] * fx;
                    const std::uint32_t bottom = q[c] * gx + q[c + C] * fx;
                    d[c] = std::uint8_t((top * gy + bottom * fy + 32768) >> 16);
                }
                continue;
            }
            if (x0 < -1 || y0 < -1 || x0 >= w || y0 >= h) {
                std::memcpy(d, outside, C);
                continue;
            }
            auto at = [&](std::int64_t sx, std::int64_t sy) -> const std::uint8_t* {
                if (sx < 0 || sy < 0 || sx >= w || sy >= h)
                    return outside;
                return from.Row(int(sy)) + sx * C;
            };
            const std::uint8_t* p0 = at(x0, y0);
            const std::uint8_t* p1 = at(x0 + 1, y0);
            const std::uint8_t* q0 = at(x0, y0 + 1);
            const std::uint8_t* q1 = at(x0 + 1, y0 + 1);
            for (int c = 0; c < C; ++c) {
                const std::uint32_t top = p0[c] * gx + p1[c] * fx;
                const std::uint32_t bottom = q0[c] * gx + q1[c] * fx;
                d[c] = std::uint8_t((top * gy + bottom * fy + 32768) >> 16);
            }
        }
    }
}

void RotatePlane(const ConstPlane& src, const Plane& dst, const Mapping& map, const std::uint8_t* outside,
                 int partLeft, int partTop)
{
    ForRowBands(dst.height, std::size_t(dst.width) * std::size_t(dst.channels) * 4, [&](int begin, int end) {
        if (src.channels == 3)
            RotateRows<3>(src, dst, map, outside, partLeft, partTop, begin, end);
        else
            RotateRows<1>(src, dst, map, outside, partLeft, partTop, begin, end);
    });
}

// The selection is a mask, not a picture: nearest source pixel, nothing outside.
void RotateMaskNearest(const ConstPlane& src, const Plane& dst, const Mapping& map, int partLeft, int partTop)
{
    for (int y = 0; y < dst.height; ++y) {
        std::uint8_t* d = dst.Row(y);
        for (int x = 0; x < dst.width; ++x) {
            const double u = map.originU + (partLeft + x) * map.stepXU + (partTop + y) * map.stepYU;
            const double v = map.originV + (partLeft + x) * map.stepXV + (partTop + y) * map.stepYV;
            const long sx = std::lround(u);
            const long sy = std::lround(v);
            d[x] = (sx >= 0 && sy >= 0 && sx < src.width && sy < src.height) ? src.Row(int(sy))[sx] : 0;
        }
    }
}

// Pastes `turned` centred into a canvas of `like`'s size filled with the background: the
// keep-size form of a quarter turn, without any resampling.
bool CentreOnCanvas(const CPictureBuffer& turned, int width, int height, CPictureBuffer& out)
{
    CPictureBuffer canvas;
    if (!CreateLike(turned, width, height, turned.Bpp(), canvas)) {
        out.SetLastError(canvas.LastError());
        return false;
    }
    if (turned.Bpp() <= 8)
        canvas.SetPalette(turned.Palette());
    const int offsetX = (width - turned.Width()) / 2;
    const int offsetTop = (height - turned.Height()) / 2; // counted from the top, as seen
    const QRgb background = turned.BackgroundColor();
    const bool alpha = turned.HasAlpha();
    if (alpha)
        canvas.AlphaCreate(255);
    if (turned.HasSelection())
        canvas.SelectionCreate();
    // Fill with the background (nearest palette entry for palette pictures).
    canvas.SetPixelColor(0, 0, background);
    if (canvas.Bpp() == 24) {
        const std::uint8_t bgr[3] = {std::uint8_t(qBlue(background)), std::uint8_t(qGreen(background)),
                                     std::uint8_t(qRed(background))};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                std::memcpy(canvas.Row(y) + std::size_t(x) * 3, bgr, 3);
    } else {
        const std::uint8_t index = canvas.PixelIndex(0, 0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                canvas.SetPixelIndex(x, y, index);
    }
    for (int y = 0; y < height; ++y) {
        // Stored rows count from the bottom: go through the row as seen from the top.
        const int sy = turned.Height() - 1 - ((height - 1 - y) - offsetTop);
        if (sy < 0 || sy >= turned.Height())
            continue;
        for (int x = 0; x < width; ++x) {
            const int sx = x - offsetX;
            if (sx < 0 || sx >= turned.Width())
                continue;
            if (canvas.Bpp() == 24)
                std::memcpy(canvas.Row(y) + std::size_t(x) * 3, turned.Row(sy) + std::size_t(sx) * 3, 3);
            else
                canvas.SetPixelIndex(x, y, turned.PixelIndex(sx, sy));
            if (alpha)
                canvas.AlphaRow(y)[x] = turned.AlphaRow(sy)[sx];
            if (turned.HasSelection())
                canvas.SelectionRow(y)[x] = turned.SelectionRow(sy)[sx];
        }
    }
    out = std::move(canvas);
    return true;
}

bool QuarterTurns(CPictureBuffer& picture, int quarters, bool keepSize)
{
    const int width = picture.Width();
    const int height = picture.Height();
    // Without a canvas to centre on, the turn happens in place: no second copy of the picture.
    if (!keepSize || quarters == 2) {
        switch (quarters) {
        case 1:
            return picture.RotateRight();
        case 2:
            return picture.Mirror() && picture.Flip();
        case 3:
            return picture.RotateLeft();
        default:
            return true;
        }
    }
    CPictureBuffer turned = picture;
    bool ok = true;
    switch (quarters) {
    case 1:
        ok = turned.RotateRight();
        break;
    case 2:
        ok = turned.Mirror() && turned.Flip();
        break;
    case 3:
        ok = turned.RotateLeft();
        break;
    default:
        return true;
    }
    if (!ok) {
        picture.SetLastError(turned.LastError());
        return false;
    }
    if (keepSize && (turned.Width() != width || turned.Height() != height)) {
        CPictureBuffer canvas;
        if (!CentreOnCanvas(turned, width, height, canvas)) {
            picture.SetLastError(canvas.LastError());
            return false;
        }
        turned = std::move(canvas);
    }
    picture = std::move(turned);
    return true;
}

// Size of the turned picture and where each of its pixels comes from. Seen top-down, a
// clockwise turn maps source offsets (a, b) from the centre to (a c - b s, a s + b c); each
// destination pixel centre is mapped back through the inverse.
Mapping MappingFor(int w, int h, int newWidth, int newHeight, double c, double s)
{
    Mapping map;
    const double dx0 = 0.5 - newWidth / 2.0;
    const double dy0 = 0.5 - newHeight / 2.0;
    map.stepXU = c;
    map.stepXV = -s;
    map.stepYU = s;
    map.stepYV = c;
    map.originU = w / 2.0 + c * dx0 + s * dy0 - 0.5;
    map.originV = h / 2.0 - s * dx0 + c * dy0 - 0.5;
    return map;
}

// Angle in [0, 360) and whether it is a whole number of quarter turns.
struct TurnAngle {
    double degrees = 0.0;
    int quarters = 0;
    bool exactQuarters = false;
};

TurnAngle NormaliseAngle(float degrees)
{
    TurnAngle turn;
    double angle = std::fmod(double(degrees), 360.0);
    if (angle < 0)
        angle += 360.0;
    const double quarters = std::round(angle / 90.0);
    turn.degrees = angle;
    turn.quarters = int(quarters) % 4;
    // A ten-thousandth of a degree moves no pixel of any picture the buffer can hold.
    turn.exactQuarters = std::fabs(angle - quarters * 90.0) < 1e-4;
    return turn;
}

QSize GrownSize(int w, int h, double c, double s)
{
    // Bounding box of the turned picture; the small slack keeps exact fits from growing.
    return QSize(std::max(1, int(std::ceil(w * std::fabs(c) + h * std::fabs(s) - 1e-6))),
                 std::max(1, int(std::ceil(w * std::fabs(s) + h * std::fabs(c) - 1e-6))));
}

// Interpolated turn of `source` (already in the interpolable form) by a free angle: the part
// `part` of a turned picture of size `turnedSize`, top-left origin.
bool RotateInterpolable(const CPictureBuffer& source, const TurnAngle& turn, const QSize& turnedSize,
                        const QRect& part, CPictureBuffer& out)
{
    const double radians = turn.degrees * std::numbers::pi / 180.0;
    const Mapping map = MappingFor(source.Width(), source.Height(), turnedSize.width(), turnedSize.height(),
                                   std::cos(radians), std::sin(radians));
    CPictureBuffer result;
    if (!CreateLike(source, part.width(), part.height(), source.Bpp(), result)) {
        out.SetLastError(result.LastError());
        return false;
    }
    std::uint8_t background[3];
    BackgroundBytes(source, background);
    RotatePlane(PixelPlane(source, true), PixelPlane(result, true), map, background, part.left(), part.top());
    if (source.HasAlpha()) {
        result.AlphaCreate();
        const std::uint8_t opaque = 255;
        RotatePlane(AlphaPlane(source, true), AlphaPlane(result, true), map, &opaque, part.left(), part.top());
    }
    if (source.HasSelection()) {
        result.SelectionCreate();
        RotateMaskNearest(SelectionPlane(source, true), SelectionPlane(result, true), map, part.left(), part.top());
    }
    out = std::move(result);
    return true;
}

} // namespace

bool RotateFree(CPictureBuffer& picture, float degrees, bool keepSize)
{
    if (!picture.IsValid()) {
        picture.SetLastError(QStringLiteral("No picture"));
        return false;
    }
    if (!std::isfinite(degrees)) {
        picture.SetLastError(QStringLiteral("Invalid rotation angle"));
        return false;
    }
    const TurnAngle turn = NormaliseAngle(degrees);
    if (turn.exactQuarters)
        return QuarterTurns(picture, turn.quarters, keepSize);

    CPictureBuffer working;
    const CPictureBuffer* source = &picture;
    if (!IsInterpolable(picture)) {
        if (!ToInterpolable(picture, working)) {
            picture.SetLastError(working.LastError());
            return false;
        }
        source = &working;
    }
    const double radians = turn.degrees * std::numbers::pi / 180.0;
    const QSize size = keepSize ? QSize(source->Width(), source->Height())
                                : GrownSize(source->Width(), source->Height(), std::cos(radians), std::sin(radians));
    CPictureBuffer result;
    if (!RotateInterpolable(*source, turn, size, QRect(QPoint(0, 0), size), result)) {
        picture.SetLastError(result.LastError());
        return false;
    }
    picture = std::move(result);
    return true;
}

QSize RotatedSize(int width, int height, float degrees)
{
    if (width <= 0 || height <= 0 || !std::isfinite(degrees))
        return QSize();
    const TurnAngle turn = NormaliseAngle(degrees);
    if (turn.exactQuarters)
        return turn.quarters % 2 == 0 ? QSize(width, height) : QSize(height, width);
    const double radians = turn.degrees * std::numbers::pi / 180.0;
    return GrownSize(width, height, std::cos(radians), std::sin(radians));
}

bool RotateFreePart(const CPictureBuffer& picture, float degrees, const QRect& part, CPictureBuffer& out)
{
    if (!picture.IsValid()) {
        out.SetLastError(QStringLiteral("No picture"));
        return false;
    }
    const QSize size = RotatedSize(picture.Width(), picture.Height(), degrees);
    if (size.isEmpty() || part.isEmpty() || !QRect(QPoint(0, 0), size).contains(part)) {
        out.SetLastError(QStringLiteral("Invalid rotation angle"));
        return false;
    }
    const TurnAngle turn = NormaliseAngle(degrees);
    if (turn.exactQuarters) {
        // Exact turns move pixels without resampling: turn the whole picture, keep the part.
        CPictureBuffer turned = picture;
        if (!QuarterTurns(turned, turn.quarters, false) || !turned.Crop(part.left(), part.top(), part.right() + 1, part.bottom() + 1)) {
            out.SetLastError(turned.LastError());
            return false;
        }
        out = std::move(turned);
        return true;
    }
    if (IsInterpolable(picture))
        return RotateInterpolable(picture, turn, size, part, out);
    CPictureBuffer working;
    if (!ToInterpolable(picture, working)) {
        out.SetLastError(working.LastError());
        return false;
    }
    return RotateInterpolable(working, turn, size, part, out);
}

void RotateGreyFree(const ConstPlane& source, float degrees, std::uint8_t outside, const Plane& turned)
{
    const TurnAngle turn = NormaliseAngle(degrees);
    const double radians = turn.degrees * std::numbers::pi / 180.0;
    const Mapping map = MappingFor(source.width, source.height, turned.width, turned.height, std::cos(radians),
                                   std::sin(radians));
    RotatePlane(source, turned, map, &outside, 0, 0);
}

} // namespace PictureOps
