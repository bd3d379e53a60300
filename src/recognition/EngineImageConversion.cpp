/*
 * Cuts an area to the picture's bounds and then copies it into byte rows. ClampArea has to come
 * first, because CopyArea indexes the picture without checking the bounds.
 */
#include "recognition/EngineImageConversion.h"

#include "document/picture/PictureBuffer.h"

#include <algorithm>
#include <cstring>

namespace EngineImageConversion {

RecognitionArea ClampArea(const RecognitionArea& area, int width, int height) {
    RecognitionArea out = area;
    out.left = std::max(out.left, 0);
    out.top = std::max(out.top, 0);
    out.right = std::min(out.right, width);
    out.bottom = std::min(out.bottom, height);
    return out;
}

bool CopyArea(const CPictureBuffer& picture, const RecognitionArea& area, std::uint8_t* const* rows) {
    const int bpp = picture.Bpp();
    if (bpp != 8 && bpp != 1)
        return false;
    const int w = area.right - area.left;
    // In a picture 100 rows high, y = 0 reads stored row 99 and y = 99 reads row 0.
    for (int y = area.top; y < area.bottom; ++y) {
        // The buffer stores rows from the bottom; the engine reads them from the top.
        const std::uint8_t* source = picture.Row(picture.Height() - 1 - y);
        std::uint8_t* target = rows[y - area.top];
        if (bpp == 8) {
            std::memcpy(target, source + area.left, static_cast<std::size_t>(w));
            continue;
        }
        for (int i = 0; i < w; ++i) {
            const int x = area.left + i;
            // The leftmost pixel of a byte is its highest bit: x = 10 lies in byte 1 and is
            // shifted down by 7 - 2 = 5.
            const bool set = (source[x >> 3] >> (7 - (x & 7))) & 1;
            target[i] = set ? 0 : 255;
        }
    }
    return true;
}

} // namespace EngineImageConversion
