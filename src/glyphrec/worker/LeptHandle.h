#pragma once

#include <leptonica/allheaders.h>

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

} // namespace glyphrec
