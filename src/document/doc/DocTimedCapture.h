#pragma once

#include "config/CaptureSettingsForm.h"

class COrdaneDoc;

// The document's timed capture as the settings dialog restarts it: through the document's
// own start and stop commands, so its flag and the live view's timer stay together.
class CDocTimedCapture : public CTimedCaptureControl {
public:
    explicit CDocTimedCapture(COrdaneDoc& document) : document(document) {}

    bool IsTimedCaptureOn() const override;
    void StopTimedCapture() override;
    void StartTimedCapture() override;

private:
    COrdaneDoc& document;
};
