#pragma once

#include "config/ui/CaptureSettingsCommand.h"
#include "document/doc/IMainFrame.h"
#include "platform/commands/CommandTarget.h"
#include "shell/CentreModeSwitch.h"
#include "shell/LeftColumnToggle.h"

#include <QMainWindow>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class CCommandBinder;
class CFixedSplitter;
class CFullScreenPresenter;
class CPicturePresentation;
class ILiveViewPane;
class CLeftFormView;
class CMessageBoxHost;
class COrdaneDoc;
class COrdaneView;
class CPaneSplitter;
class CRecognizeView;
class CRecognizeViewPane;
class CSplitterWndEx;
class CThumbView;
class CResourceModule;
class CSkinRebar;
class QLabel;
class QToolBar;

// The program's top-level window: menu 128 and toolbar 128 of the language module, the five
// status panes, and four panes between splitters: on the left the thumbnail strip above the
// control panel, on the right the picture (or, in live mode, the camera) above the
// recognition pane. It accepts files dropped from the desktop and hands them on.
class CMainFrame : public QMainWindow, public IMainFrame, public CCaptureSettingsObserver {
    Q_OBJECT
public:
    static constexpr int kStatusPaneCount = IMainFrame::kStatusPaneCount;
    static constexpr int kStringCameraDidNotStart = 61448;
    static constexpr int kStringLivePicture = 62250; // the first status pane in live mode
    // Where the frame finds a skin file by its key in the configuration.
    using SkinImagePathOf = std::function<QString(const QString& key)>;
    // Makes the camera view for live mode, a child of `parent`; the frame deletes it.
    using LiveViewFactory = std::function<ILiveViewPane*(QWidget* parent)>;

    // `messageBoxes` may be null: the camera message is then not shown.
    CMainFrame(const CResourceModule& module, CCommandBinder& binder, CMessageBoxHost* messageBoxes = nullptr,
               QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Builds menu, toolbar, status bar and panes; false when the module lacks menu 128 or
    // toolbar 128. With a document, its views show it and it reaches the frame and the views.
    // The panes are sized for the frame's size when it was given one before, otherwise for
    // the size the desktop gives a new window; the frame then takes the whole screen, and
    // what it gains goes to the control panel and the right-hand column.
    bool Create(COrdaneDoc* document = nullptr);
    // The skin files of the tool band and the control panel; set before Create.
    void SetSkinImagePaths(SkinImagePathOf skinImagePath) { skinPathOf = std::move(skinImagePath); }
    // Where the thumbnail strip reads its size setting; set before Create. Without it the
    // strip has no valid setting and draws no thumbnails.
    void SetThumbnailSetting(std::function<int()> thumbnailNum) { thumbnailSetting = std::move(thumbnailNum); }

    const CCommandTarget& CommandTarget() const { return frameTarget; }
    // The command target of the active view; null while no view has commands of its own.
    const CCommandTarget* ActiveViewTarget() const;
    // The recognition pane's edit commands (its own undo) while it is open and has the
    // keyboard focus; null otherwise. Comes before every other target.
    const CCommandTarget* EditTarget() const;
    // Without a factory the camera never starts and the frame stays in picture mode.
    void SetLiveViewFactory(LiveViewFactory factory) { liveViewFactory = std::move(factory); }
    ILiveViewPane* LiveViewPane() const { return liveView; }
    // Full screen: what the upper right pane shows on a screen of its own.
    CFullScreenPresenter* FullScreen() const { return fullScreen.get(); }

    QToolBar* ToolBar() const { return toolBar; }
    CSkinRebar* ToolBand() const { return toolBand; }
    COrdaneView* PictureView() const { return pictureDisplay; }
    CRecognizeView* RecognitionPane() const { return recognitionPane; }
    CThumbView* ThumbView() const { return thumbView; }
    CLeftFormView* ControlPanel() const { return controlPanel; }
    CSplitterWndEx* OuterSplitter() const { return outerSplitter; }
    CFixedSplitter* LeftSplitter() const { return leftSplitter; }
    CSplitterWndEx* RightSplitter() const { return rightSplitter; }
    // Draws the thumbnails again for the strip's current width, when it is shown (letting go
    // of a moved split bar does this).
    void RefreshThumbnails() override;
    QString StatusPaneText(int pane) const;

    // The left column's width for the thumbnail strip: for the strip's present height when
    // `adjustNow` (and the column is given that width at once), else for the height the strip
    // will have in a frame of this width.
    int LeftColumnWidth(bool adjustNow);
    // Puts `view` into pane `pane` of `splitter` with the old view's size, and the focus when
    // the old view had it (or no view had it). Returns the old view, now without a parent:
    // the caller keeps or deletes it.
    QWidget* ReplaceView(CPaneSplitter& splitter, int pane, QWidget* view);
    // Lays out the frame and redraws every view.
    void RecalcLayout();
    bool IsLeftColumnHidden() const { return leftColumn.IsHidden(); }
    // Command 32794: hides the left column, or gives it back the width it had.
    void ToggleLeftColumn();

    // CCaptureSettingsObserver: a new thumbnail size sizes the left column anew.
    void RecalcPaneLayout() override { LeftColumnWidth(true); }
    bool IsThumbnailStripVisible() const override;
    void UpdateAllViews() override;
    // The capture settings were confirmed: the live view, when shown, takes them up at once.
    void CaptureSettingsChanged();

    // IMainFrame
    int CentreMode() const override { return modeSwitch.CentreMode(); }
    void SwitchCentreMode() override;
    void ShowRecognitionPane(bool show) override;
    void SetStatusPaneText(int pane, const QString& text) override;
    void ShowStatusPaneLabels() override;
    void FitStatusPaneToText(int pane) override;

    // A preset capture region was chosen on a picture in this run (never stored).
    bool PresetRegionDefined() const override { return presetRegionDefined; }
    void SetPresetRegionDefined(bool defined) override { presetRegionDefined = defined; }

    // How pictures and the live frame are printed: 94 fitted to the page, 96 at screen scale.
    int PrintScaleMode() const { return printScaleMode; }
    void SetPrintScaleMode(int mode) { printScaleMode = mode; }
    // The commands of the picture view (its printing); they reach it while picture mode shows it.
    void SetPictureViewTarget(const CCommandTarget* target) { pictureViewTarget = target; }

    // The path of the first picture selected in the thumbnail strip; empty when none is.
    QString FirstSelectedPicturePath() const;
    bool IsRecognitionPaneOpen() const;
    // The text of the picture at `owner`.
    void SetRecognitionText(const QString& text, const QString& owner);
    QString RecognitionText() const;

signals:
    void FilesDropped(const QStringList& paths);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreatePanes();
    void CreateLeftColumn();
    // The picture mode's view of the upper right pane.
    COrdaneView* CreatePictureView(QWidget* parent);
    void SizePanes();
    void LayOutSplitters();
    void ShowLiveView();
    bool StartCamera();
    void ReportNoCamera();
    // The status panes describe the camera, not the picture left behind in picture mode.
    void ShowLiveStatus();
    void CloseLiveView();
    void UpdateFrameTitle();
    // A closed recognition pane takes no keys: it gives the focus to the view above it and
    // cannot get it back until it opens.
    void KeepFocusOutOfClosedPane();
    // Full screen's commands, its toolbar and its keys (MainFramePresenting.cpp).
    void CreateFullScreen();
    QToolBar* MakePresenterToolBar();

    const CResourceModule& module;
    CCommandBinder& binder;
    CMessageBoxHost* messageBoxes;
    COrdaneDoc* document = nullptr;
    CCommandTarget frameTarget;
    CCommandTarget paneEditTarget;
    Qt::FocusPolicy paneFocusPolicy = Qt::StrongFocus;
    QToolBar* toolBar = nullptr;
    CSplitterWndEx* outerSplitter = nullptr;
    CFixedSplitter* leftSplitter = nullptr;
    CSkinRebar* toolBand = nullptr;
    CSplitterWndEx* rightSplitter = nullptr;
    CThumbView* thumbView = nullptr;
    CLeftFormView* controlPanel = nullptr;
    std::function<int()> thumbnailSetting;
    SkinImagePathOf skinPathOf;
    LiveViewFactory liveViewFactory;
    ILiveViewPane* liveView = nullptr;
    COrdaneView* pictureDisplay = nullptr;
    CRecognizeView* recognitionPane = nullptr;
    std::unique_ptr<CRecognizeViewPane> recognitionLink;
    QList<QLabel*> statusPanes;
    CLeftColumnToggle leftColumn;
    CCentreModeSwitch modeSwitch;
    bool presetRegionDefined = false;
    int printScaleMode = 94;
    const CCommandTarget* pictureViewTarget = nullptr;
    QTimer titleUpdate; // the title follows the document's name when the program is idle
    std::unique_ptr<CPicturePresentation> picturePresentation;
    std::unique_ptr<CFullScreenPresenter> fullScreen;
};
