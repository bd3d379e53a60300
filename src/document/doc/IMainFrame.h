#pragma once

#include <QString>

// What the document needs of the main frame: the mode, the recognition pane's row and the
// status bar.
class IMainFrame {
public:
    static constexpr int kPictureMode = 101;
    static constexpr int kLiveMode = 154;
    static constexpr int kStatusPaneCount = 5;

    virtual ~IMainFrame() = default;

    virtual int CentreMode() const = 0;
    virtual void SwitchCentreMode() = 0;
    virtual void ShowRecognitionPane(bool show) = 0;
    virtual void SetStatusPaneText(int pane, const QString& text) = 0;
    // Puts the panes' labels back, as the bar shows them while no picture is open.
    virtual void ShowStatusPaneLabels() = 0;
    // Gives the pane the width of its current text in the status bar's own font.
    virtual void FitStatusPaneToText(int pane) = 0;
    // A preset capture region was drawn on a picture in this run.
    virtual bool PresetRegionDefined() const = 0;
    virtual void SetPresetRegionDefined(bool defined) = 0;
};
