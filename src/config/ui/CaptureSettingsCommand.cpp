/*
 * Joins the settings dialog to its observer: cancelling, or a dialog that reports itself unbuilt,
 * returns false before the observer is touched.
 */
#include "config/ui/CaptureSettingsCommand.h"

bool RunCaptureSettingsCommand(const CaptureSettingsContext& context, CCaptureSettingsObserver* observer,
                               QWidget* parent) {
    CCaptureSettingsDlg dialog(context, parent);
    if (!dialog.IsBuilt() || dialog.exec() != QDialog::Accepted)
        return false;
    ApplyCaptureSettingsOutcome(dialog.ThumbnailsChanged(), observer);
    return true;
}

void ApplyCaptureSettingsOutcome(bool thumbnailsChanged, CCaptureSettingsObserver* observer) {
    // A null observer is allowed; the command still returns true after OK.
    if (!thumbnailsChanged || !observer)
        return;
    observer->RecalcPaneLayout();
    if (observer->IsThumbnailStripVisible())
        observer->RefreshThumbnails();
    observer->UpdateAllViews();
}
