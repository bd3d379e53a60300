#pragma once

#include "config/CaptureSettings.h"

class CPictureBuffer;

// What a photograph goes through between the camera's frame and the file, whoever took it:
// the live view's capture, or a picture file handed to the command line. Only the preset
// region, which exists only in the window, is cut afterwards by the live view itself.
struct PhotoStepChoice {
    int cameraModel = 0;  // position in NORMAL/pidVid; 0: no field-of-view table, no page cut
    PageSize page;        // the paper size to cut to; no dimensions: the whole picture
    int imageDirection = CaptureSettings::kNoTurn;
    int pageLook = CaptureSettings::kLookDocument; // the capture setting of the same name
};

// Cuts the picture to the page of the chosen paper size, straightens and trims it, finishes it
// in the chosen look (the light evened, a curl flattened), and turns it by the direction (1 clockwise, 2 counter-clockwise, anything else not at all). Changes
// the picture in place, on whichever thread calls it: several pictures may go through at once.
void ApplyPhotoSteps(CPictureBuffer& picture, const PhotoStepChoice& choice);
