#pragma once

#include "capture/PhotoFrameSource.h"
#include "capture/PhotoTaker.h"

#include <vector>

class COrdaneDoc;
class CPictureBuffer;

// An open book photographed as a spread is stored as its two pages, each cut at the gutter
// and then straightened and trimmed on its own by the photograph's usual steps, in the order
// the book is read.
namespace BookSpread {

enum Order {
    kKeepWhole = 0,
    kLeftPageFirst = 1,  // books read from left to right
    kRightPageFirst = 2, // books read from right to left (Japanese and Chinese vertical text)
};

// The column (frame pixels from the left) where the spread is cut: the darkest column of the
// paper's middle third when a gutter shows there, else the paper's middle; -1 without paper.
int FindGutter(const CPictureBuffer& frame);

// Columns [left, right) of a 24-bit frame, as the photograph path takes a camera's frame. The
// photograph's resolution still follows the camera's frame width.
class CFramePart : public IPhotoFrameSource {
public:
    CFramePart(const CPictureBuffer& frame, int left, int right, int videoWidth)
        : frame(frame), left(left), right(right), videoWidth(videoWidth) {}
    bool SaveCurrentFrameAsBmp(const QString& path) override;
    int VideoWidth() const override { return videoWidth; }

private:
    const CPictureBuffer& frame;
    int left;
    int right;
    int videoWidth;
};

// Takes the spread in `frame` as two photographs through `taker`, one a page, in the order
// given; a frame without paper is taken whole. Each page gets its own name (a running number
// advances per page); a page refused at the overwrite question does not stop the other.
std::vector<CPhotoTaker::Outcome> TakeSpread(CPhotoTaker& taker, COrdaneDoc& document, const CPictureBuffer& frame,
                                             int videoWidth, Order order, int cameraModel,
                                             bool presetRegionDefined);

} // namespace BookSpread
