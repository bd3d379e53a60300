#pragma once

#include "config/ui/CaptureSettingsDlg.h"

class QWidget;

// The parts of the main frame and the thumbnail strip that a changed thumbnail size touches.
class CCaptureSettingsObserver {
public:
    virtual ~CCaptureSettingsObserver() = default;
    virtual void RecalcPaneLayout() = 0;
    virtual bool IsThumbnailStripVisible() const = 0;
    virtual void RefreshThumbnails() = 0;
    virtual void UpdateAllViews() = 0;
};

// The document's settings command: runs the dialog modally and, after OK with a new
// thumbnail size, lays out the panes again and redraws the strip and the views. True on OK.
bool RunCaptureSettingsCommand(const CaptureSettingsContext& context, CCaptureSettingsObserver* observer,
                               QWidget* parent);

// The part after the dialog, apart so it can be checked without running one.
void ApplyCaptureSettingsOutcome(bool thumbnailsChanged, CCaptureSettingsObserver* observer);
