#pragma once

#include "capture/LiveOrientation.h"
#include "config/CaptureSettings.h"
#include "pagegeometry/PageCorners.h"
#include "pagegeometry/PageWarp.h"

#include <QPoint>
#include <QRect>

class CPictureBuffer;

// What a photograph's steps need besides the picture: the camera model and paper size for the
// cut to the page, the preset region with the picture view's scroll origin and zoom it was
// drawn at (used when `preset` is set), and the quarter turn (CaptureSettings::Direction).
struct PhotographStepSettings {
    int cameraModel = 0;
    PageSize page;
    bool preset = false;
    QRect presetRegion;
    QPoint presetOrigin;
    float zoom = 1.0f;
    int imageDirection = CaptureSettings::kNoTurn;
    int pageLook = CaptureSettings::kLookDocument; // the capture setting of the same name
    // How the live picture was turned and mirrored on the screen: the photograph is turned the
    // same way right after the cut to the paper size, which goes by the camera's own frame.
    LiveOrientation orientation;
};

// The page flattened: found as a quadrilateral on the whole frame and warped onto an upright
// rectangle of its real proportions. Only a page seen with a lean is warped (with `alsoTurned`,
// a merely turned one too); a level page, a page that fills the frame and a frame without a
// clear page are left to the turn and trim as before (false, picture unchanged). On success
// `flat` holds the map from the flattened page back to the frame, for cutting the frame's
// paper-size area out of the page.
bool FlattenPage(CPictureBuffer& picture, PageGeom::FlatPage* flat = nullptr, bool alsoTurned = false);

// Every step a photograph goes through, in order: the page found and flattened on the whole
// frame (or, where that does not apply, the cut to the paper size and then the turn and trim),
// the cut to the paper size mapped onto the flattened page, the live picture's orientation
// (before the straightening, which reads the lines of text as the user sees them), the page's finish in its look (the
// light evened, a curl flattened), the quarter turn, the preset region. Both the live view and the batch tool call this. True when the picture changed.
bool ApplyPhotographSteps(CPictureBuffer& picture, const PhotographStepSettings& settings);
