#include "capture/PhotoSteps.h"

#include "capture/PageFinish.h"
#include "capture/PageStraightening.h"
#include "capture/StillCrop.h"
#include "document/picture/PictureBuffer.h"

void ApplyPhotoSteps(CPictureBuffer& picture, const PhotoStepChoice& choice) {
    CropToPage(picture, choice.cameraModel, choice.page);
    // One pass: only the part the trim keeps is turned in colour.
    DeskewAndTrim(picture);
    FinishPage(picture, PageLookFromSetting(choice.pageLook));
    if (choice.imageDirection == CaptureSettings::kClockwise)
        picture.RotateRight();
    else if (choice.imageDirection == CaptureSettings::kCounterClockwise)
        picture.RotateLeft();
}
