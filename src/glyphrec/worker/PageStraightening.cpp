#include "PageStraightening.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <cmath>

namespace glyphrec {

namespace {

constexpr int kMinSide = 100;           // smaller pictures hold no page worth finding
constexpr int kAnalysisSide = 600;      // the page is looked for at about this size
constexpr double kMinPageShare = 0.04;  // a page covers at least this much of the picture
constexpr double kMinDeskShare = 0.02;  // and leaves at least this much dark around it
constexpr float kMinSkewDegrees = 1.0f; // the recogniser copes with less by itself
constexpr float kMinSkewConfidence = 3.0f;
constexpr double kPi = 3.14159265358979323846;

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

Pix* StraightenPage(Pix* grey, PageGeometry& geometry)
{
    geometry = PageGeometry{};
    if (!grey || pixGetDepth(grey) != 8)
        return nullptr;
    const int width = pixGetWidth(grey), height = pixGetHeight(grey);
    if (std::min(width, height) < kMinSide)
        return nullptr;

    // Where the page lies, found on a reduced copy.
    const int factor = std::max(1, std::max(width, height) / kAnalysisSide);
    CPix small(factor > 1 ? pixScaleByIntSampling(grey, factor) : pixClone(grey));
    if (!small)
        return nullptr;
    int boxX = 0, boxY = 0, boxW = 0, boxH = 0;
    CPix pageMask(FindPageOnDesk(small.get(), boxX, boxY, boxW, boxH));

    // The page alone, at full size, with white where the desk was.
    CPix page;
    if (pageMask) {
        const int left = boxX * factor, top = boxY * factor;
        const int cropW = std::min(boxW * factor, width - left);
        const int cropH = std::min(boxH * factor, height - top);
        CBox box(boxCreate(left, top, cropW, cropH));
        page.reset(pixClipRectangle(grey, box.get(), nullptr));
        CPix mask(factor > 1 ? pixExpandReplicate(pageMask.get(), factor) : pixClone(pageMask.get()));
        CPix desk(mask ? pixInvert(nullptr, mask.get()) : nullptr);
        // Widened by one analysis pixel, so that the blocky border of the mask takes no desk.
        CPix wideDesk(desk ? pixDilateBrick(nullptr, desk.get(), 2 * factor + 1, 2 * factor + 1) : nullptr);
        if (!page || !wideDesk)
            return nullptr;
        pixPaintThroughMask(page.get(), wideDesk.get(), 0, 0, 255);
        geometry.left = left;
        geometry.top = top;
        geometry.darkSurroundings = true;
    } else {
        page.reset(pixClone(grey));
    }
    geometry.width = pixGetWidth(page.get());
    geometry.height = pixGetHeight(page.get());

    // The skew of the text lines on the page.
    float skewDegrees = 0.0f;
    int textLevel = 0;
    if (SplitLevel(page.get(), std::max(1, factor / 2), textLevel)) {
        CPix text(pixThresholdToBinary(page.get(), textLevel));
        l_float32 angle = 0.0f, confidence = 0.0f;
        if (text && pixFindSkew(text.get(), &angle, &confidence) == 0 &&
            confidence >= kMinSkewConfidence && std::fabs(angle) >= kMinSkewDegrees)
            skewDegrees = angle;
    }
    if (!geometry.darkSurroundings && skewDegrees == 0.0f) {
        geometry = PageGeometry{};
        return nullptr; // read as it is, exactly as before
    }
    if (skewDegrees != 0.0f) {
        geometry.angle = static_cast<float>(skewDegrees * kPi / 180.0);
        CPix turned(pixRotate(page.get(), geometry.angle, L_ROTATE_AREA_MAP, L_BRING_IN_WHITE, 0, 0));
        if (!turned) {
            geometry = PageGeometry{};
            return nullptr;
        }
        page.reset(turned.release());
        if (geometry.darkSurroundings) {
            // The crop is the bounding box of the turned page; turned upright, the page is the
            // centred rectangle whose turned bounds are that box. What lies around it is the
            // page's edge, blurred into the desk: white it out, a little into the page too,
            // or a block layout reads the edge as a line of junk.
            const double c = std::cos(geometry.angle), s = std::fabs(std::sin(geometry.angle));
            const double det = c * c - s * s;
            const int w = geometry.width, h = geometry.height;
            const double pageW = (w * c - h * s) / det, pageH = (h * c - w * s) / det;
            const int inset = 2 * factor;
            const int sideX = std::clamp(int(std::ceil((w - pageW) / 2.0)) + inset, 0, w / 4);
            const int sideY = std::clamp(int(std::ceil((h - pageH) / 2.0)) + inset, 0, h / 4);
            if (det > 0.5)
                pixSetOrClearBorder(page.get(), sideX, sideX, sideY, sideY, PIX_SET);
        }
    }
    pixCopyResolution(page.get(), grey);
    return page.release();
}

void MapPointToOriginal(const PageGeometry& geometry, double& x, double& y)
{
    // Turned back about the crop's centre by the angle the picture was turned by.
    const double cx = geometry.width / 2.0, cy = geometry.height / 2.0;
    const double c = std::cos(geometry.angle), s = std::sin(geometry.angle);
    const double dx = x - cx, dy = y - cy;
    x = cx + dx * c + dy * s + geometry.left;
    y = cy - dx * s + dy * c + geometry.top;
}

void MapBoxToOriginal(const PageGeometry& geometry, int imageWidth, int imageHeight, int& left,
                      int& top, int& right, int& bottom)
{
    double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
    for (const double px : {double(left), double(right) + 1.0})
        for (const double py : {double(top), double(bottom) + 1.0}) {
            double x = px, y = py;
            MapPointToOriginal(geometry, x, y);
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    left = std::clamp(static_cast<int>(std::floor(minX)), 0, std::max(0, imageWidth - 1));
    top = std::clamp(static_cast<int>(std::floor(minY)), 0, std::max(0, imageHeight - 1));
    right = std::clamp(static_cast<int>(std::ceil(maxX)) - 1, left, std::max(0, imageWidth - 1));
    bottom = std::clamp(static_cast<int>(std::ceil(maxY)) - 1, top, std::max(0, imageHeight - 1));
}

} // namespace glyphrec
