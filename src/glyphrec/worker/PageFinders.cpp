#include "PageFinders.h"

#include "pagegeometry/OtsuThreshold.h"
#include "pagegeometry/PageSkew.h"
#include "pagegeometry/SkewEstimate.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace glyphrec {

namespace {

constexpr int kAnalysisSide = 600;     // the desk finder looks for the page at about this size
constexpr double kMinPageShare = 0.04; // a page covers at least this much of the picture
constexpr double kMinDeskShare = 0.02; // and leaves at least this much dark around it
constexpr float kMinSkewConfidence = 3.0f;
// A page lying on the desk is turned by a few degrees at most, as far as Leptonica's skew
// search looks; a picture turned further was turned on purpose and is read as it is.
constexpr float kMaxSkewDegrees = 7.0f;
constexpr double kPi = 3.14159265358979323846;

int AnalysisFactor(int width, int height)
{
    return std::max(1, std::max(width, height) / kAnalysisSide);
}

// The grey level between the dark and the bright pixels (Otsu's split).
bool SplitLevel(Pix* grey, int sampling, int& level)
{
    CNuma histogram(pixGetGrayHistogram(grey, sampling));
    if (!histogram)
        return false;
    l_int32 split = 0;
    if (numaSplitDistribution(histogram.get(), 0.1f, &split, nullptr, nullptr, nullptr, nullptr,
                              nullptr) != 0)
        return false;
    level = split;
    return level > 0 && level < 255;
}

// The page at analysis size: the largest bright area, its holes (the text) filled, when it
// lies on clearly darker surroundings. Returns the page mask (1 = page, box-sized) and box.
Pix* FindPageOnDesk(Pix* small, int& boxX, int& boxY, int& boxW, int& boxH)
{
    int level = 0;
    if (!SplitLevel(small, 1, level))
        return nullptr;
    CPix dark(pixThresholdToBinary(small, level));
    if (!dark)
        return nullptr;
    CPix bright(pixInvert(nullptr, dark.get()));
    Pixa* rawPixa = nullptr;
    CBoxa boxes(pixConnCompPixa(bright.get(), &rawPixa, 8));
    CPixa parts(rawPixa);
    if (!boxes || !parts)
        return nullptr;
    const int smallW = pixGetWidth(small), smallH = pixGetHeight(small);
    int best = -1;
    long bestArea = 0;
    for (int i = 0; i < boxaGetCount(boxes.get()); ++i) {
        l_int32 x, y, w, h;
        if (boxaGetBoxGeometry(boxes.get(), i, &x, &y, &w, &h) == 0 && long(w) * h > bestArea) {
            bestArea = long(w) * h;
            best = i;
        }
    }
    const double pictureArea = double(smallW) * smallH;
    if (best < 0 || bestArea < kMinPageShare * pictureArea)
        return nullptr;
    l_int32 x, y, w, h;
    boxaGetBoxGeometry(boxes.get(), best, &x, &y, &w, &h);
    CPix part(pixaGetPix(parts.get(), best, L_CLONE));
    // The page's holes are its text and pictures; they belong to the page.
    CPix holes(pixHolesByFilling(part.get(), 4));
    CPix page(holes ? pixOr(nullptr, part.get(), holes.get()) : nullptr);
    if (!page)
        return nullptr;

    // What lies outside the page must be a real share of the picture, and dark.
    long outside = 0;
    double outsideSum = 0.0;
    const l_uint32* greyData = pixGetData(small);
    const l_uint32* pageData = pixGetData(page.get());
    const int greyWpl = pixGetWpl(small), pageWpl = pixGetWpl(page.get());
    for (int row = 0; row < smallH; ++row) {
        const l_uint32* greyLine = greyData + row * greyWpl;
        const bool inRows = row >= y && row < y + h;
        const l_uint32* pageLine = inRows ? pageData + (row - y) * pageWpl : nullptr;
        for (int col = 0; col < smallW; ++col) {
            const bool onPage = inRows && col >= x && col < x + w && GET_DATA_BIT(pageLine, col - x);
            if (onPage)
                continue;
            ++outside;
            outsideSum += GET_DATA_BYTE(greyLine, col);
        }
    }
    if (outside < kMinDeskShare * pictureArea || outsideSum / double(outside) >= level)
        return nullptr;
    boxX = x;
    boxY = y;
    boxW = w;
    boxH = h;
    return page.release();
}

} // namespace

Pix* PixFromPlane(const PageGeom::GreyPlane& grey)
{
    if (grey.IsEmpty())
        return nullptr;
    Pix* pix = pixCreate(grey.width, grey.height, 8);
    if (!pix)
        return nullptr;
    l_uint32* data = pixGetData(pix);
    const int wpl = pixGetWpl(pix);
    for (int row = 0; row < grey.height; ++row) {
        l_uint32* line = data + row * wpl;
        RowToPix(grey.Row(grey.height - 1 - row), line, grey.width);
    }
    return pix;
}

// Leptonica keeps the bytes of a row in 32-bit words, in the machine's order.
PageGeom::GreyPlane PlaneFromPix(Pix* grey, std::vector<std::uint8_t>& levels)
{
    const int width = pixGetWidth(grey), height = pixGetHeight(grey);
    try {
        levels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    } catch (const std::bad_alloc&) {
        levels.clear();
        return {};
    }
    const l_uint32* data = pixGetData(grey);
    const int wpl = pixGetWpl(grey);
    for (int row = 0; row < height; ++row) {
        const l_uint32* line = data + row * wpl;
        RowFromPix(line, levels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width), width);
    }
    return PageGeom::GreyPlane::FromTopDown(levels.data(), width, height, width);
}

PageGeom::FoundPage CDeskPageFinder::Find(const PageGeom::GreyPlane& plane)
{
    wideDesk.reset(nullptr);
    PageGeom::FoundPage found;
    CPix grey(PixFromPlane(plane));
    if (!grey)
        return found;
    const int width = plane.width, height = plane.height;

    // Where the page lies, found on a reduced copy.
    const int factor = AnalysisFactor(width, height);
    CPix small(factor > 1 ? pixScaleByIntSampling(grey.get(), factor) : pixClone(grey.get()));
    if (!small)
        return found;
    int boxX = 0, boxY = 0, boxW = 0, boxH = 0;
    CPix pageMask(FindPageOnDesk(small.get(), boxX, boxY, boxW, boxH));

    // The page alone, at full size, with white where the desk was.
    CPix page;
    if (pageMask) {
        const int left = boxX * factor, top = boxY * factor;
        const int cropW = std::min(boxW * factor, width - left);
        const int cropH = std::min(boxH * factor, height - top);
        CBox box(boxCreate(left, top, cropW, cropH));
        page.reset(pixClipRectangle(grey.get(), box.get(), nullptr));
        CPix mask(factor > 1 ? pixExpandReplicate(pageMask.get(), factor) : pixClone(pageMask.get()));
        CPix desk(mask ? pixInvert(nullptr, mask.get()) : nullptr);
        // Widened by one analysis pixel, so that the blocky border of the mask takes no desk.
        wideDesk.reset(desk ? pixDilateBrick(nullptr, desk.get(), 2 * factor + 1, 2 * factor + 1) : nullptr);
        if (!page || !wideDesk)
            return {};
        deskLeft = left;
        deskTop = top;
        WhiteOutDesk(page.get(), left, top);
        found.onDesk = true;
        found.x0 = left;
        found.x1 = left + pixGetWidth(page.get()) - 1;
        found.y1 = height - 1 - top;
        found.y0 = found.y1 - (pixGetHeight(page.get()) - 1);
    } else {
        page.reset(pixClone(grey.get()));
    }

    // The skew of the text lines on the page.
    int textLevel = 0;
    if (SplitLevel(page.get(), std::max(1, factor / 2), textLevel)) {
        CPix text(pixThresholdToBinary(page.get(), textLevel));
        l_float32 angle = 0.0f, confidence = 0.0f;
        if (text && pixFindSkew(text.get(), &angle, &confidence) == 0 && confidence >= kMinSkewConfidence)
            found.turn = angle;
    }
    return found;
}

void CDeskPageFinder::WhiteOutDesk(Pix* crop, int left, int top) const
{
    if (wideDesk)
        pixPaintThroughMask(crop, wideDesk.get(), deskLeft - left, deskTop - top, 255);
}

PageGeom::FoundPage CEdgePageFinder::Find(const PageGeom::GreyPlane& plane)
{
    PageGeom::FoundPage found;
    CPix grey(PixFromPlane(plane));
    if (!grey)
        return found;
    const int width = plane.width, height = plane.height;
    margin = AnalysisFactor(width, height);
    float turn = PageGeom::SkewCorrection(PageGeom::EstimatePageSkew(plane));
    if (std::fabs(turn) > kMaxSkewDegrees)
        turn = 0.0f;
    found.turn = turn;

    const float radians = static_cast<float>(turn * kPi / 180.0);
    // Grown to hold the whole picture, at full size (the search counts paper in pixels of a
    // camera frame); the corners come in dark, like the desk, so they never read as paper.
    CPix level(turn != 0.0f ? pixRotate(grey.get(), radians, L_ROTATE_AREA_MAP, L_BRING_IN_BLACK, width, height)
                            : pixClone(grey.get()));
    std::vector<std::uint8_t> levelLevels;
    if (!level || PlaneFromPix(level.get(), levelLevels).IsEmpty())
        return found;
    std::uint32_t histogram[256] = {};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ++histogram[plane.At(x, y)];
    const int split = PageGeom::OtsuThreshold(histogram, 256);
    const int levelW = pixGetWidth(level.get()), levelH = pixGetHeight(level.get());
    // The map keeps the picture's top-down rows, so the bounds come out top-down.
    paper = PageGeom::FindPaperBoundsInGrey(levelLevels.data(), levelW, levelH);
    if (!paper.found || split <= 0 || split >= 255)
        return found;
    const double pictureArea = double(width) * height;
    if (double(paper.x1 - paper.x0 + 1) * (paper.y1 - paper.y0 + 1) < kMinPageShare * pictureArea)
        return found;

    c = std::cos(radians);
    s = std::sin(radians);
    cx = width / 2.0;
    cy = height / 2.0;
    lx = levelW / 2.0;
    ly = levelH / 2.0;
    // What lies outside the page must be a real share of the picture, and dark (at or below
    // the split).
    long outside = 0;
    double outsideSum = 0.0;
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* line = plane.Row(height - 1 - row);
        for (int col = 0; col < width; ++col) {
            if (OnPage(col, row, 0.0))
                continue;
            ++outside;
            outsideSum += line[col];
        }
    }
    if (outside < kMinDeskShare * pictureArea || outsideSum / double(outside) > split)
        return found;

    // The page's corners turned back into the picture.
    double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
    for (const double px : {double(paper.x0), double(paper.x1) + 1.0})
        for (const double py : {double(paper.y0), double(paper.y1) + 1.0}) {
            const double dx = px - lx, dy = py - ly;
            const double x = cx + dx * c + dy * s, y = cy - dx * s + dy * c;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    const int left = std::clamp(static_cast<int>(std::floor(minX)), 0, width - 1);
    const int top = std::clamp(static_cast<int>(std::floor(minY)), 0, height - 1);
    const int right = std::clamp(static_cast<int>(std::ceil(maxX)) - 1, left, width - 1);
    const int bottom = std::clamp(static_cast<int>(std::ceil(maxY)) - 1, top, height - 1);
    found.onDesk = true;
    found.x0 = left;
    found.x1 = right;
    found.y0 = height - 1 - bottom;
    found.y1 = height - 1 - top;
    return found;
}

bool CEdgePageFinder::OnPage(int col, int row, double inset) const
{
    const double dx = col + 0.5 - cx, dy = row + 0.5 - cy;
    const double x = lx + dx * c - dy * s, y = ly + dx * s + dy * c;
    return x >= paper.x0 + inset && x < paper.x1 + 1 - inset && y >= paper.y0 + inset && y < paper.y1 + 1 - inset;
}

// A little into the page too, so that the edge blurred into the desk takes none of it.
void CEdgePageFinder::WhiteOutDesk(Pix* crop, int left, int top) const
{
    l_uint32* data = pixGetData(crop);
    const int wpl = pixGetWpl(crop);
    for (int row = 0; row < pixGetHeight(crop); ++row) {
        l_uint32* line = data + row * wpl;
        for (int col = 0; col < pixGetWidth(crop); ++col)
            if (!OnPage(col + left, row + top, margin))
                SET_DATA_BYTE(line, col, 255);
    }
}

} // namespace glyphrec
