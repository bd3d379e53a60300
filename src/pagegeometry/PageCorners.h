#pragma once

namespace PageGeom {

// A point of a picture in pixel units, x to the right and y downwards from the top edge of the
// picture as seen (pixel edges: the picture spans 0..width, 0..height). Corners are given as
// seen, not in the grey plane's bottom-up row order, because the warp, the live outline and
// the tests all think of a page that way.
struct PointF {
    double x = 0.0;
    double y = 0.0;
};

// The four corners of a photographed page, whatever its lean and turn: top left, top right,
// bottom right, bottom left as the page reads (the top being the edge its lines start under),
// so that the warp puts the page upright. `found` false: no page, the picture stays as it is.
struct PageCorners {
    bool found = false;
    bool fillsFrame = false; // the page reaches the frame on every side: nothing is to be cut
    PointF corner[4];
};

} // namespace PageGeom
