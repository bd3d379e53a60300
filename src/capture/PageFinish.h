#pragma once

#include "pagegeometry/PageLight.h"

class CPictureBuffer;

// The last touches of a photographed page once it is level and cut to the paper: the light
// evened as the look asks, a curled page's bowed lines flattened, and for black and white the
// split into ink and paper. One call, so the photograph path and tessel-batch finish a page
// the same way. Pictures of other depths than 24 bits are left as they are. Returns true when
// the picture was changed.
bool FinishPage(CPictureBuffer& picture, PageGeom::PageLook look);

// The look a capture setting value stands for (CaptureSettings::PageLook).
PageGeom::PageLook PageLookFromSetting(int pageLook);
