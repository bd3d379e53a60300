#include "capture/PageStraightening.h"

#include "capture/PictureGreyReader.h"
#include "document/picture/PictureBuffer.h"

PaperBounds FindPaperBounds(const CPictureBuffer& picture)
{
    CPictureGreyLevels grey;
    if (!grey.Read(picture))
        return {}; // without memory for the map the picture is kept as it is
    return FindPaperBoundsInGrey(grey.Data(), grey.Width(), grey.Height());
}

bool CropToPaper(CPictureBuffer& picture, const PaperBounds& b)
{
    if (!b.found)
        return false;
    const int h = picture.Height();
    if (b.x0 == 0 && b.y0 == 0 && b.x1 == picture.Width() - 1 && b.y1 == h - 1)
        return false; // the paper already fills the picture
    return picture.Crop(b.x0, h - 1 - b.y1, b.x1 + 1, h - b.y0);
}

bool TrimToPaper(CPictureBuffer& picture)
{
    return CropToPaper(picture, FindPaperBounds(picture));
}
