#include "capture/PhotographSteps.h"

#include "capture/PageFinish.h"

#include "capture/PageStraightening.h"
#include "capture/PictureGreyReader.h"
#include "capture/StillCrop.h"
#include "document/picture/PictureBuffer.h"
#include "pagegeometry/PageQuad.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// A flattened page may be this much larger than the frame, so memory stays bounded.
constexpr double kMaxAreaOfFrame = 1.5;
// A picture this many times longer than it is wide holds no page to level; turned, a strip
// grows to many times its size (a 20000 x 300 picture turned by 15 degrees to 108 million
// pixels), so it is only trimmed.
constexpr int kMaxStripAspect = 6;

// A found page whose top side is not level: cut to a paper size before it is turned, its
// corners would get the turn's wedges.
bool Turned(const PageGeom::PageCorners& c)
{
    constexpr double kLevelDegrees = 0.05;
    if (!c.found || c.fillsFrame)
        return false;
    const double dx = c.corner[1].x - c.corner[0].x, dy = c.corner[1].y - c.corner[0].y;
    return std::fabs(std::atan2(dy, dx)) * 180.0 / 3.14159265358979323846 > kLevelDegrees;
}

} // namespace

namespace {

// FlattenPage on the picture's grey levels, read once for every step that looks for the page.
bool FlattenPageOn(CPictureBuffer& picture, const CPictureGreyLevels& grey, PageGeom::FlatPage* flatOut, bool alsoTurned)
{
    if (!picture.IsValid() || picture.HasAlpha() || picture.HasSelection())
        return false;
    const PageGeom::PageCorners corners = PageGeom::FindPageCorners(grey.Plane());
    if (!PageGeom::ShowsLean(corners) && !(alsoTurned && Turned(corners)))
        return false;
    const double frameArea = double(picture.Width()) * double(picture.Height());
    const PageGeom::FlatPage flat = PlanFlatPage(corners, picture.Width(), picture.Height(), kMaxAreaOfFrame * frameArea);
    if (!flat.valid)
        return false;

    // Colour or grey bytes as they are stored; other depths are widened to colour first.
    const bool grey8 = picture.IsGrey8();
    if (!grey8 && picture.Bpp() != 24) {
        CPictureBuffer widened = picture;
        if (!widened.ConvertTo24Bits())
            return false;
        if (!FlattenPage(widened, flatOut, alsoTurned))
            return false;
        picture = std::move(widened);
        return true;
    }
    const int channels = grey8 ? 1 : 3;
    CPictureBuffer out;
    try {
        if (!out.Create(flat.width, flat.height, picture.Bpp()))
            return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (grey8)
        out.SetPalette(picture.Palette());
    const int h = picture.Height();
    // Both buffers store their bottom row first; the planes walk them from the top row.
    const PageGeom::BytePlane source { picture.Row(h - 1), -std::ptrdiff_t(picture.EffWidth()), picture.Width(), h, channels };
    const PageGeom::BytePlane target { out.Row(flat.height - 1), -std::ptrdiff_t(out.EffWidth()), flat.width, flat.height, channels };
    PageGeom::WarpToFlatPage(source, flat, target);
    out.SetBackgroundColor(picture.BackgroundColor());
    out.SetResolution(picture.XDpi(), picture.YDpi());
    out.SetType(picture.Type());
    picture = std::move(out);
    if (flatOut)
        *flatOut = flat;
    return true;
}

} // namespace

bool FlattenPage(CPictureBuffer& picture, PageGeom::FlatPage* flatOut, bool alsoTurned)
{
    if (!picture.IsValid() || picture.HasAlpha() || picture.HasSelection())
        return false;
    CPictureGreyLevels grey;
    if (!grey.Read(picture))
        return false;
    return FlattenPageOn(picture, grey, flatOut, alsoTurned);
}

namespace {

// The frame's paper-size area carried onto the flattened page: the box around where its
// corners land, within the page.
bool CropFlatToPage(CPictureBuffer& picture, const PageGeom::FlatPage& flat, int frameWidth, int frameHeight,
                    const PhotographStepSettings& settings)
{
    PageRect rect;
    if (!PageCropRect(settings.cameraModel, frameWidth, frameHeight, settings.page, rect))
        return false;
    PageGeom::Homography toFlat;
    if (!flat.toPicture.Inverse(toFlat))
        return false;
    double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
    for (const auto& p : { PageGeom::PointF { double(rect.left), double(rect.top) }, PageGeom::PointF { double(rect.right), double(rect.top) },
                           PageGeom::PointF { double(rect.right), double(rect.bottom) }, PageGeom::PointF { double(rect.left), double(rect.bottom) } }) {
        const PageGeom::PointF q = toFlat.Map(p);
        left = std::min(left, q.x);
        right = std::max(right, q.x);
        top = std::min(top, q.y);
        bottom = std::max(bottom, q.y);
    }
    const int l = std::clamp(int(std::floor(left)), 0, picture.Width());
    const int t = std::clamp(int(std::floor(top)), 0, picture.Height());
    const int r = std::clamp(int(std::ceil(right)), 0, picture.Width());
    const int b = std::clamp(int(std::ceil(bottom)), 0, picture.Height());
    if (r - l < 1 || b - t < 1 || (l == 0 && t == 0 && r == picture.Width() && b == picture.Height()))
        return false;
    return picture.Crop(l, t, r, b);
}

} // namespace

bool ApplyPhotographSteps(CPictureBuffer& picture, const PhotographStepSettings& settings)
{
    if (!picture.IsValid())
        return false;
    const int frameWidth = picture.Width(), frameHeight = picture.Height();
    bool changed = false;
    PageGeom::FlatPage flat;
    // With a cut to a paper size ahead, a turned page is flattened too, so the cut comes after
    // the turn that levels it; without one it goes the turn and trim as before.
    PageRect frameCut;
    const bool cutAhead = PageCropRect(settings.cameraModel, frameWidth, frameHeight, settings.page, frameCut);
    {
        // The frame's grey levels serve both the search for the page as a quadrilateral and,
        // where that does not apply and neither a cut nor the camera's turn changed the frame,
        // the turn and trim.
        CPictureGreyLevels grey;
        const bool greyRead = picture.IsValid() && !picture.HasAlpha() && !picture.HasSelection() && grey.Read(picture);
        if (greyRead && FlattenPageOn(picture, grey, &flat, cutAhead)) {
            changed = true;
            // The page is flat and holds no desk: the paper-size cut keeps what it would have
            // kept of the page, with no wedge over it.
            CropFlatToPage(picture, flat, frameWidth, frameHeight, settings);
            settings.orientation.Apply(picture);
        } else {
            changed = CropToPage(picture, settings.cameraModel, settings.page);
            changed = settings.orientation.Apply(picture) || changed;
            const int longer = std::max(picture.Width(), picture.Height()), shorter = std::min(picture.Width(), picture.Height());
            if (longer > kMaxStripAspect * shorter)
                changed = TrimToPaper(picture) || changed;
            else if (greyRead && !changed)
                changed = DeskewAndTrim(picture, grey); // only the part the trim keeps is turned in colour
            else
                changed = DeskewAndTrim(picture) || changed;
        }
    }
    changed = FinishPage(picture, PageLookFromSetting(settings.pageLook)) || changed;
    if (settings.imageDirection == CaptureSettings::kClockwise)
        changed = picture.RotateRight() || changed;
    else if (settings.imageDirection == CaptureSettings::kCounterClockwise)
        changed = picture.RotateLeft() || changed;
    if (settings.preset)
        changed = CropToPreset(picture, settings.presetRegion, settings.presetOrigin, settings.zoom) || changed;
    return changed;
}
