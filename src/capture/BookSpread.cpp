/*
 * Splits the picture of an open book at its gutter and photographs the two pages one after the
 * other. The gutter is searched in a reduced grey copy and scaled back to frame pixels; each side
 * then becomes a frame source that saves its own columns when the photo taker asks. Without a
 * usable gutter the whole frame is taken once.
 */
#include "capture/BookSpread.h"

#include "capture/AutoCaptureWatcher.h"
#include "capture/BmpFrameFile.h"
#include "document/picture/PictureBuffer.h"

#include <algorithm>
#include <vector>

namespace BookSpread {

namespace {

constexpr int kSearchWidth = 320;
// A gutter is a column clearly darker than the paper's typical column.
constexpr double kGutterShare = 0.9;

} // namespace

int FindGutter(const CPictureBuffer& frame) {
    const WatchedFrame grey = WatchedFrame::Reduce(frame, kSearchWidth);
    if (grey.IsEmpty())
        return -1;
    // The same test for paper as automatic capture's: a bare desk has none.
    const CAutoCaptureWatcher::PageLook paper = CAutoCaptureWatcher::LookAtPage(grey);
    if (!paper.present)
        return -1;
    const int x0 = paper.x0, x1 = paper.x1, y0 = paper.y0, y1 = paper.y1;
    if (x1 - x0 < 8 || y1 - y0 < 8)
        return -1;
    std::vector<double> columns;
    for (int x = x0; x <= x1; ++x) {
        double sum = 0.0;
        for (int y = y0; y <= y1; ++y)
            sum += grey.At(x, y);
        columns.push_back(sum / double(y1 - y0 + 1));
    }
    // A copy, because nth_element reorders and the search below needs the columns in place.
    std::vector<double> sorted = columns;
    std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
    const double typical = sorted[sorted.size() / 2];
    // Only the middle third is searched, so shadows at the paper's outer edges do not count: 240
    // columns give 80 to 160.
    const int from = int(columns.size()) / 3;
    const int to = int(columns.size()) * 2 / 3;
    int darkest = (from + to) / 2;
    for (int i = from; i <= to; ++i)
        if (columns[std::size_t(i)] < columns[std::size_t(darkest)])
            darkest = i;
    // With a typical level of 200 the darkest column must lie below 180; otherwise the middle of
    // the paper is used.
    const int column = columns[std::size_t(darkest)] < kGutterShare * typical ? x0 + darkest : (x0 + x1) / 2;
    // The middle of that small column in the frame.
    return int((std::int64_t(column) * 2 + 1) * frame.Width() / (2 * std::int64_t(grey.width)));
}

bool CFramePart::SaveCurrentFrameAsBmp(const QString& path) {
    const int from = std::clamp(left, 0, frame.Width());
    const int to = std::clamp(right, from, frame.Width());
    if (frame.Bpp() != 24 || to <= from)
        return false;
    // The start moves 3 bytes per skipped column, while the row step stays that of the full frame.
    CaptureFrame part{frame.Bits() + std::size_t(from) * 3, frame.EffWidth(), to - from, frame.Height()};
    return SaveFrameAsBmp(path, part);
}

std::vector<CPhotoTaker::Outcome> TakeSpread(CPhotoTaker& taker, COrdaneDoc& document, const CPictureBuffer& frame,
                                             int videoWidth, Order order, int cameraModel,
                                             bool presetRegionDefined) {
    std::vector<CPhotoTaker::Outcome> outcomes;
    const int gutter = order == kKeepWhole ? -1 : FindGutter(frame);
    // A cut at either border would leave one page empty.
    if (gutter <= 0 || gutter >= frame.Width()) {
        CFramePart whole(frame, 0, frame.Width(), videoWidth);
        outcomes.push_back(taker.TakePhoto(document, whole, cameraModel, presetRegionDefined, false));
        return outcomes;
    }
    CFramePart leftPage(frame, 0, gutter, videoWidth);
    CFramePart rightPage(frame, gutter, frame.Width(), videoWidth);
    IPhotoFrameSource* pages[] = {&leftPage, &rightPage};
    if (order == kRightPageFirst)
        std::swap(pages[0], pages[1]);
    // The second page is taken whatever the first one's outcome; outcomes follow the order of
    // taking, not left to right.
    for (IPhotoFrameSource* page : pages)
        outcomes.push_back(taker.TakePhoto(document, *page, cameraModel, presetRegionDefined, false));
    return outcomes;
}

} // namespace BookSpread
