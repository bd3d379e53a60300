// The main frame's panes: the splitters and their sizes, the views in them, the mode switch,
// the recognition pane and the left column.
#include "shell/MainFrame.h"

#include "document/doc/OrdaneDoc.h"
#include "document/doc/StatusPaneTexts.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandBinder.h"
#include "platform/commands/CommandIds.h"
#include "platform/resources/ResourceModule.h"
#include "recognition/ui/RecognizeView.h"
#include "shell/FixedSplitter.h"
#include "shell/LeftFormView.h"
#include "capture/LiveViewPane.h"
#include "base/MessageBoxPresenter.h"
#include "base/MessageBoxTypes.h"
#include "shell/PaneLayout.h"
#include "shell/RecognizeViewPane.h"
#include "shell/SplitterWndEx.h"
#include "views/OrdaneView.h"
#include "views/ThumbStrip.h"
#include "views/ThumbView.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <QStandardPaths>

namespace {
using PaneLayout::kMinimumPaneSize;

// A new window gets three quarters of the screen from the desktop, as far as it is not told
// otherwise; the frame sizes its panes for that before it is maximized.
QSize DefaultPlacementSize(const QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen)
        return window.size();
    return screen->availableGeometry().size() * 3 / 4;
}

void Redraw(QWidget* view) {
    if (!view)
        return;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(view))
        area->viewport()->update();
    view->update();
}
} // namespace

COrdaneView* CMainFrame::CreatePictureView(QWidget* parent) { return new COrdaneView(document, &module, parent); }

void CMainFrame::CreateLeftColumn() {
    leftSplitter = new CFixedSplitter(Qt::Vertical, outerSplitter);
    leftSplitter->setObjectName(QStringLiteral("leftSplitter"));
    thumbView = new CThumbView(document, thumbnailSetting, &module, &binder, leftSplitter);
    thumbView->setMinimumSize(1, 1);
    leftSplitter->addWidget(thumbView);
    CLeftFormView::SkinFiles skins;
    if (skinPathOf) {
        skins.buttonNormal = skinPathOf(QStringLiteral("btnNormal"));
        skins.buttonPressed = skinPathOf(QStringLiteral("btnSelected"));
        skins.buttonHover = skinPathOf(QStringLiteral("btnHover"));
        skins.buttonDisabled = skinPathOf(QStringLiteral("btnDisabled"));
        skins.background = skinPathOf(QStringLiteral("leftFormBack"));
    }
    controlPanel = new CLeftFormView(module, skins, [this](int id) { binder.RunCommand(id); }, leftSplitter);
    leftSplitter->addWidget(controlPanel);
    outerSplitter->addWidget(leftSplitter);
    thumbView->Strip().RegisterCommands(frameTarget);
    // Thumbnails are shared with the desktop's other image programs through its cache.
    thumbView->Strip().SetThumbnailCacheFolder(
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/thumbnails"));
}

void CMainFrame::CreatePanes() {
    outerSplitter = new CSplitterWndEx(Qt::Horizontal, this);
    outerSplitter->setObjectName(QStringLiteral("outerSplitter"));
    CreateLeftColumn();
    rightSplitter = new CSplitterWndEx(Qt::Vertical, outerSplitter);
    rightSplitter->setObjectName(QStringLiteral("rightSplitter"));
    pictureDisplay = CreatePictureView(rightSplitter);
    pictureDisplay->setMinimumSize(1, 1);
    rightSplitter->addWidget(pictureDisplay);
    recognitionPane = new CRecognizeView(rightSplitter);
    recognitionPane->setMinimumSize(1, 1);
    rightSplitter->addWidget(recognitionPane);
    outerSplitter->addWidget(rightSplitter);
    for (CPaneSplitter* splitter : {static_cast<CPaneSplitter*>(leftSplitter), static_cast<CPaneSplitter*>(rightSplitter)})
        splitter->setMinimumSize(1, 1);
    setCentralWidget(outerSplitter);
    // Letting go of a moved bar lays the thumbnails out for their new width.
    for (CSplitterWndEx* splitter : {outerSplitter, rightSplitter}) {
        connect(splitter, &CSplitterWndEx::BarReleased, this, [this] {
            RefreshThumbnails();
            controlPanel->update();
        });
    }
    // The pane starts closed: the picture view takes the keys until the pane opens.
    paneFocusPolicy = recognitionPane->focusPolicy();
    paneEditTarget.OnCommand(CommandId::Undo, [this] { recognitionPane->undo(); });
    paneEditTarget.OnUpdate(CommandId::Undo,
                            [this](CCmdUI& ui) { ui.Enable(recognitionPane->document()->isUndoAvailable()); });
    connect(rightSplitter, &QSplitter::splitterMoved, this, &CMainFrame::KeepFocusOutOfClosedPane);
    pictureDisplay->setFocus();
    KeepFocusOutOfClosedPane();

    if (document) {
        recognitionLink = std::make_unique<CRecognizeViewPane>(*recognitionPane);
        document->SetMainFrame(this);
        document->AttachImageView(pictureDisplay);
        document->AttachRecognitionPane(recognitionLink.get());
        document->AttachThumbnailStrip(&thumbView->Strip());
    }
}

void CMainFrame::SizePanes() {
    // A frame that was given a size keeps it; otherwise the panes are made for the size the
    // desktop gives a new window, and the frame then grows to the screen, as it will be shown
    // maximized, so that the first picture is fitted into the view it will have.
    const bool givenSize = testAttribute(Qt::WA_Resized);
    if (!givenSize)
        resize(DefaultPlacementSize(*this));
    layout()->activate();

    const PaneLayout::InitialPanes panes = PaneLayout::InitialPaneSizes(size());
    const int leftWidth = LeftColumnWidth(false);
    rightSplitter->SetPaneInfo(0, panes.pictureRow, kMinimumPaneSize);
    rightSplitter->SetPaneInfo(1, panes.recognitionRow, kMinimumPaneSize);
    leftSplitter->SetPaneInfo(0, panes.stripRow, kMinimumPaneSize);
    leftSplitter->SetPaneInfo(1, panes.panelRow, kMinimumPaneSize);
    outerSplitter->SetPaneInfo(0, leftWidth, kMinimumPaneSize);
    outerSplitter->SetPaneInfo(1, width() - leftWidth, kMinimumPaneSize);
    LayOutSplitters();

    if (!givenSize) {
        if (const QScreen* screen = this->screen())
            resize(screen->availableGeometry().size());
        layout()->activate();
        LayOutSplitters();
    }
}

void CMainFrame::LayOutSplitters() {
    // The outer one first: it gives the two columns the sizes the inner ones share out.
    outerSplitter->RecalcLayout();
    leftSplitter->RecalcLayout();
    rightSplitter->RecalcLayout();
}

int CMainFrame::LeftColumnWidth(bool adjustNow) {
    int stripHeight = PaneLayout::EstimatedStripHeight(width());
    if (adjustNow)
        stripHeight = document && thumbView ? thumbView->height() : height();
    const int result = PaneLayout::LeftColumnWidthForStrip(stripHeight);
    // A hidden column stays hidden, and comes back at the new width.
    if (adjustNow && leftColumn.SetWidthWhenShown(result))
        return result;
    if (adjustNow && outerSplitter) {
        outerSplitter->SetPaneInfo(0, result, outerSplitter->PaneInfo(0).minimum);
        outerSplitter->RecalcLayout();
    }
    return result;
}

void CMainFrame::RefreshThumbnails() {
    if (IsThumbnailStripVisible())
        thumbView->Strip().StartLoading();
}

bool CMainFrame::IsThumbnailStripVisible() const { return thumbView && thumbView->isVisible(); }

void CMainFrame::UpdateAllViews() {
    Redraw(thumbView);
    Redraw(controlPanel);
    Redraw(pictureDisplay);
    Redraw(liveView ? liveView->Widget() : nullptr);
    Redraw(recognitionPane);
}

void CMainFrame::RecalcLayout() {
    if (layout())
        layout()->activate();
    UpdateAllViews();
}

QWidget* CMainFrame::ReplaceView(CPaneSplitter& splitter, int pane, QWidget* view) {
    QWidget* old = splitter.widget(pane);
    if (!old || !view || old == view)
        return nullptr;
    const QWidget* focus = QApplication::focusWidget();
    const bool wasActive = !focus || focus == old || old->isAncestorOf(focus);
    const QSize size = old->size();
    splitter.replaceWidget(pane, view);
    view->setMinimumSize(1, 1);
    view->resize(size);
    view->show();
    if (wasActive)
        view->setFocus();
    splitter.RecalcLayout();
    return old;
}

const CCommandTarget* CMainFrame::ActiveViewTarget() const {
    // Printing goes to the view in the upper right pane, whichever mode shows.
    if (CentreMode() == kLiveMode)
        return liveView ? liveView->CommandTarget() : nullptr;
    return pictureViewTarget;
}

void CMainFrame::SwitchCentreMode() { modeSwitch.SwitchCentreMode(); }

void CMainFrame::ShowLiveView() {
    if (!liveViewFactory)
        return;
    liveView = liveViewFactory(this); // moved into the splitter below
    if (!liveView)
        return;
    liveView->SetFrameSizeListener([this] {
        if (liveView && CentreMode() == kLiveMode)
            ShowLiveStatus();
    });
    // The picture view waits, hidden and still owned by the frame, until picture mode returns.
    // The document must not see it meanwhile: opening a picture from the strip asks for
    // picture mode exactly when the document has no picture view.
    QWidget* picture = ReplaceView(*rightSplitter, 0, liveView->Widget());
    if (picture) {
        picture->hide();
        picture->setParent(this);
    }
    if (document)
        document->AttachImageView(nullptr);
}

bool CMainFrame::StartCamera() {
    if (!liveView || !liveView->StartLive())
        return false;
    liveView->Widget()->setFocus(); // the live view becomes the active view
    ShowLiveStatus();
    return true;
}

void CMainFrame::ShowLiveStatus() {
    ShowStatusPaneLabels();
    SetStatusPaneText(0, module.String(kStringLivePicture));
    const QString camera = liveView->CameraName();
    if (!camera.isEmpty())
        SetStatusPaneText(1, camera);
    const QSize frame = liveView->FrameSize();
    if (frame.width() > 0 && frame.height() > 0)
        SetStatusPaneText(3, StatusDimensionsText(frame.width(), frame.height(), 24));
    for (int pane = 0; pane < kStatusPaneCount; ++pane)
        FitStatusPaneToText(pane);
}

void CMainFrame::ReportNoCamera() {
    if (messageBoxes)
        messageBoxes->DoMessageBox(module.String(kStringCameraDidNotStart), MessageBox::Ok);
}

void CMainFrame::CloseLiveView() {
    if (!liveView)
        return;
    // Destroying the view stops timed capture and closes the camera.
    QWidget* live = liveView->Widget();
    liveView = nullptr;
    if (rightSplitter && rightSplitter->indexOf(live) >= 0)
        ReplaceView(*rightSplitter, 0, pictureDisplay);
    if (document) {
        document->AttachImageView(pictureDisplay);
        // The picture's own details come back with it.
        document->UpdateStatusPanes(COrdaneDoc::kStatusAllPanes);
    }
    delete live;
}

void CMainFrame::CaptureSettingsChanged() {
    if (liveView)
        liveView->CaptureSettingsChanged();
}

void CMainFrame::ShowRecognitionPane(bool show) {
    if (!rightSplitter)
        return;
    rightSplitter->SetPaneInfo(0, PaneLayout::PictureRowHeight(show, height()), kMinimumPaneSize);
    rightSplitter->RecalcLayout();
    KeepFocusOutOfClosedPane();
}

void CMainFrame::KeepFocusOutOfClosedPane() {
    if (!recognitionPane || !rightSplitter)
        return;
    if (IsRecognitionPaneOpen()) {
        recognitionPane->setFocusPolicy(paneFocusPolicy);
        return;
    }
    recognitionPane->setFocusPolicy(Qt::NoFocus);
    if (recognitionPane->hasFocus() || focusWidget() == recognitionPane) {
        if (QWidget* above = rightSplitter->widget(0))
            above->setFocus();
    }
}

const CCommandTarget* CMainFrame::EditTarget() const {
    // The menu takes no focus while it is open, so the pane is still the frame's focus widget
    // when its Edit menu runs a command.
    if (recognitionPane && focusWidget() == recognitionPane && IsRecognitionPaneOpen())
        return &paneEditTarget;
    return nullptr;
}

bool CMainFrame::IsRecognitionPaneOpen() const { return rightSplitter && rightSplitter->sizes().value(1) > 0; }

void CMainFrame::ToggleLeftColumn() {
    const PaneSize next = leftColumn.Toggle(outerSplitter->PaneInfo(0));
    outerSplitter->SetPaneInfo(0, next.ideal, next.minimum);
    outerSplitter->RecalcLayout();
    RecalcLayout();
}
