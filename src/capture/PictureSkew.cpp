#include "capture/PageStraightening.h"

#include "capture/PictureGreyReader.h"
#include "document/picture/PictureBuffer.h"
#include "pagegeometry/PageSkew.h"

float EstimatePictureSkew(const CPictureBuffer& picture)
{
    CPictureGreyLevels grey;
    if (!grey.Read(picture))
        return 0.0f; // no memory for the grey levels: the page stays as it is
    return PageGeom::EstimatePageSkew(grey.Plane());
}
