#pragma once

#include <QPoint>

#include <vector>

class CPictureBuffer;

// The picture cut out along a polygon of picture pixels (top-left origin): the polygon's
// bounding box, with every pixel outside the polygon turned white. The picture itself is not
// changed. False, with `result` untouched, below three points or when nothing is inside.
bool CutOutAlongPolygon(const CPictureBuffer& picture, const std::vector<QPoint>& polygon,
                        CPictureBuffer& result);
