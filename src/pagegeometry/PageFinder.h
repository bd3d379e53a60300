#pragma once

#include "pagegeometry/GreyPlane.h"

namespace PageGeom {

// Where a photographed page lies and how it is turned: a box holding the page in the picture
// as given, and the turn that levels the page's lines. Finders differ in how they look (the
// light area of the rows and columns, the largest light component, the text lines), so they
// are strategies behind one question.
struct FoundPage {
    bool onDesk = false; // the page lies on clearly darker surroundings, inside the box
    // Inclusive bounding box of the page in plane coordinates (rows from the bottom).
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    float turn = 0.0f; // clockwise degrees that level the page; 0 when none was found
};

class IPageFinder {
public:
    virtual ~IPageFinder() = default;
    virtual FoundPage Find(const GreyPlane& grey) = 0;
};

} // namespace PageGeom
