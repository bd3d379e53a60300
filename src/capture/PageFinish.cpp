#include "capture/PageFinish.h"

#include "capture/PictureGreyReader.h"
#include "config/CaptureSettings.h"
#include "document/picture/PictureBuffer.h"
#include "pagegeometry/LineBow.h"

#include <cstring>
#include <new>
#include <vector>

PageGeom::PageLook PageLookFromSetting(int pageLook)
{
    switch (pageLook) {
    case CaptureSettings::kLookOriginal:
        return PageGeom::PageLook::Original;
    case CaptureSettings::kLookBlackAndWhite:
        return PageGeom::PageLook::BlackAndWhite;
    default:
        return PageGeom::PageLook::Document;
    }
}

namespace {

// Flattens the bowed lines of the picture, if it has any. The lines are looked for on the
// picture as it is now (evened, when the look evens), where a shadow no longer breaks them.
bool FlattenCurl(CPictureBuffer& picture, const PageGeom::RgbPlane& plane)
{
    CPictureGreyLevels grey;
    if (!grey.Read(picture))
        return false;
    const PageGeom::LineBow bow = PageGeom::MeasureLineBow(grey.Plane());
    if (!bow.found)
        return false;
    std::vector<std::uint8_t> copy;
    try {
        copy.resize(std::size_t(picture.EffWidth()) * std::size_t(picture.Height()));
    } catch (const std::bad_alloc&) {
        return false; // without memory for the copy the page stays as it is
    }
    std::memcpy(copy.data(), picture.Bits(), copy.size());
    const auto source = PageGeom::RgbPlane::FromBottomUp(copy.data(), plane.width, plane.height, plane.stride);
    return PageGeom::FlattenLineBow(source, bow, plane);
}

} // namespace

bool FinishPage(CPictureBuffer& picture, PageGeom::PageLook look)
{
    if (!picture.IsValid() || picture.Bpp() != 24)
        return false;
    const auto plane = PageGeom::RgbPlane::FromBottomUp(picture.Bits(), picture.Width(), picture.Height(), picture.EffWidth());
    bool changed = false;
    if (look != PageGeom::PageLook::Original)
        changed = PageGeom::EvenPageLight(plane);
    changed = FlattenCurl(picture, plane) || changed;
    if (look == PageGeom::PageLook::BlackAndWhite) {
        PageGeom::ThresholdEvenedPage(plane);
        changed = true;
    }
    return changed;
}
