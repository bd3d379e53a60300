#pragma once

#include "document/doc/IMainFrame.h"
#include "platform/commands/CommandTarget.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

class CCommandBinder;
class ILiveViewPane;
class CMessageBoxHost;
class COrdaneDoc;
class COrdaneView;
class CRecognizeView;
class CRecognizeViewPane;
class CThumbView;
class CResourceModule;
class CSkinRebar;
class QLabel;
class QSplitter;
class QToolBar;

// The program's top-level window: menu 128 and toolbar 128 of the language module, the five
// status panes, a left column with the thumbnail strip above the control panel's place, and
// a right-hand column with the picture above the recognition pane. It accepts files dropped
// from the desktop and hands them on.
class CMainFrame : public QMainWindow, public IMainFrame {
    Q_OBJECT
public:
    static constexpr int kStatusPaneCount = IMainFrame::kStatusPaneCount;
    static constexpr int kStringCameraDidNotStart = 61448;
    // Makes the camera view for live mode, a child of `parent`; the frame deletes it.
    using LiveViewFactory = std::function<ILiveViewPane*(QWidget* parent)>;

    // `messageBoxes` may be null: the camera message is then not shown.
    CMainFrame(const CResourceModule& module, CCommandBinder& binder, CMessageBoxHost* messageBoxes = nullptr,
               QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Builds menu, toolbar, status bar and panes; false when the module lacks menu 128 or
    // toolbar 128. With a document, its views show it and it reaches the frame and the views.
    bool Create(COrdaneDoc* document = nullptr);
    // Where the thumbnail strip reads its size setting; set before Create. Without it the
    // strip has no valid setting and draws no thumbnails.
    void SetThumbnailSetting(std::function<int()> thumbnailNum) { thumbnailSetting = std::move(thumbnailNum); }

    const CCommandTarget& CommandTarget() const { return frameTarget; }
    // The command target of the active view; null while no view has commands of its own.
    const CCommandTarget* ActiveViewTarget() const;
    // Without a factory the camera never starts and the frame stays in picture mode.
    void SetLiveViewFactory(LiveViewFactory factory) { liveViewFactory = std::move(factory); }
    ILiveViewPane* LiveViewPane() const { return liveView; }

    QToolBar* ToolBar() const { return toolBar; }
    CSkinRebar* ToolBand() const { return toolBand; }
    COrdaneView* PictureView() const { return pictureDisplay; }
    CRecognizeView* RecognitionPane() const { return recognitionPane; }
    CThumbView* ThumbView() const { return thumbView; }
    // Draws the thumbnails again for the strip's current width, when it is shown (a moved
    // split bar does this by itself: the strip redraws when its width changes).
    void RefreshThumbnails();
    QString StatusPaneText(int pane) const;

    // IMainFrame
    int CentreMode() const override { return centreMode; }
    void SwitchCentreMode() override;
    void ShowRecognitionPane(bool show) override;
    void SetStatusPaneText(int pane, const QString& text) override;
    void ShowStatusPaneLabels() override;
    void FitStatusPaneToText(int pane) override;

    // A preset capture region was chosen on a picture in this run (never stored).
    bool PresetRegionDefined() const override { return presetRegionDefined; }
    void SetPresetRegionDefined(bool defined) override { presetRegionDefined = defined; }

    // How pictures and the live frame are printed: 94 fitted to the page, 96 at screen scale.
    static constexpr int kCommandPrintFit = 1046;
    static constexpr int kCommandPrintScreenScale = 1047;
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
    void TakeScreenSize();
    bool StartLiveView();
    void CloseLiveView();
    int ClientHeight() const;

    const CResourceModule& module;
    CCommandBinder& binder;
    CMessageBoxHost* messageBoxes;
    COrdaneDoc* document = nullptr;
    CCommandTarget frameTarget;
    QToolBar* toolBar = nullptr;
    QSplitter* outerSplitter = nullptr;
    QSplitter* leftSplitter = nullptr;
    CSkinRebar* toolBand = nullptr;
    QSplitter* rightSplitter = nullptr;
    CThumbView* thumbView = nullptr;
    std::function<int()> thumbnailSetting;
    LiveViewFactory liveViewFactory;
    ILiveViewPane* liveView = nullptr;
    COrdaneView* pictureDisplay = nullptr;
    CRecognizeView* recognitionPane = nullptr;
    std::unique_ptr<CRecognizeViewPane> recognitionLink;
    QList<QLabel*> statusPanes;
    int centreMode = kPictureMode;
    bool modeSwitchBusy = false;
    bool presetRegionDefined = false;
    int printScaleMode = 94;
    const CCommandTarget* pictureViewTarget = nullptr;
};
