#pragma once

#include "LeptHandle.h"

#include "pagegeometry/PageFinder.h"
#include "pagegeometry/PaperBounds.h"

#include <cstdint>
#include <vector>

namespace glyphrec {

// The page finders the recognition helper can straighten with. Besides the page, each knows
// which pixels of its box are desk, so they can be whited out before reading.
class CPageFinder : public PageGeom::IPageFinder {
public:
    // Whites out the desk in `crop`, the picture's pixels from (left, top) (top-down) on,
    // after a Find that found the page on a desk.
    virtual void WhiteOutDesk(Pix* crop, int left, int top) const = 0;
};

// The largest light component of a reduced copy, its holes (the text) filled, on clearly
// darker surroundings; the skew from the text lines of that page (Leptonica's search, with
// its confidence). Reads the helper's photographs best, so it is the one the helper uses.
class CDeskPageFinder final : public CPageFinder {
public:
    PageGeom::FoundPage Find(const PageGeom::GreyPlane& grey) override;
    void WhiteOutDesk(Pix* crop, int left, int top) const override;

private:
    CPix wideDesk; // the desk of the found box at full size, widened a little into the page
    int deskLeft = 0;
    int deskTop = 0;
};

// The photograph path's finder: the turn from the page's edges and text lines
// (PageGeom::EstimatePageSkew), the page as the light area of the rows and columns of the
// picture turned level (PageGeom::FindPaperBoundsInGrey).
class CEdgePageFinder final : public CPageFinder {
public:
    PageGeom::FoundPage Find(const PageGeom::GreyPlane& grey) override;
    void WhiteOutDesk(Pix* crop, int left, int top) const override;

private:
    // Whether the centre of the picture's pixel (col, row) (top-down) lies on the page, at
    // least `margin` pixels inside its edge.
    bool OnPage(int col, int row, double margin) const;

    // The page's box in the picture turned level (top-down rows), and the turn about the
    // centres that takes a point of the picture there.
    PageGeom::PaperBounds paper;
    double c = 1.0, s = 0.0, cx = 0.0, cy = 0.0, lx = 0.0, ly = 0.0;
    int margin = 1;
};

// A Pix of the plane's grey levels, and the plane of a grey Pix's levels (copied into
// `levels`, top row first); null / empty without memory.
Pix* PixFromPlane(const PageGeom::GreyPlane& grey);
PageGeom::GreyPlane PlaneFromPix(Pix* grey, std::vector<std::uint8_t>& levels);

} // namespace glyphrec
