#pragma once

#include <leptonica/allheaders.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace glyphrec {

// Frees a Leptonica object however the scope is left.
template <typename T, void (*Destroy)(T**)>
class CLept {
public:
    explicit CLept(T* object = nullptr) : p(object) {}
    ~CLept()
    {
        if (p)
            Destroy(&p);
    }
    CLept(const CLept&) = delete;
    CLept& operator=(const CLept&) = delete;
    T* get() const { return p; }
    T* release()
    {
        T* out = p;
        p = nullptr;
        return out;
    }
    void reset(T* object)
    {
        if (p)
            Destroy(&p);
        p = object;
    }
    explicit operator bool() const { return p != nullptr; }

private:
    T* p;
};
using CPix = CLept<Pix, pixDestroy>;
using CNuma = CLept<Numa, numaDestroy>;
using CBoxa = CLept<Boxa, boxaDestroy>;
using CPixa = CLept<Pixa, pixaDestroy>;
using CBox = CLept<Box, boxDestroy>;

// One row of grey bytes into an 8-bit Pix's row and back. Leptonica keeps a row's bytes in
// 32-bit words in the machine's order, so on a little-endian machine every four bytes swap
// places: a word at a time, not byte by byte through SET_DATA_BYTE, for a photograph's millions.
inline void RowToPix(const std::uint8_t* in, l_uint32* line, int width)
{
#if defined(L_BIG_ENDIAN)
    std::memcpy(line, in, std::size_t(width));
#else
    const int words = width / 4;
    for (int k = 0; k < words; ++k) {
        std::uint32_t four;
        std::memcpy(&four, in + 4 * k, 4);
        line[k] = __builtin_bswap32(four);
    }
    for (int col = 4 * words; col < width; ++col)
        SET_DATA_BYTE(line, col, in[col]);
#endif
}

inline void RowFromPix(const l_uint32* line, std::uint8_t* out, int width)
{
#if defined(L_BIG_ENDIAN)
    std::memcpy(out, line, std::size_t(width));
#else
    const int words = width / 4;
    for (int k = 0; k < words; ++k) {
        const std::uint32_t four = __builtin_bswap32(line[k]);
        std::memcpy(out + 4 * k, &four, 4);
    }
    for (int col = 4 * words; col < width; ++col)
        out[col] = static_cast<std::uint8_t>(GET_DATA_BYTE(line, col));
#endif
}

} // namespace glyphrec
