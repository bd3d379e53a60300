#include "shell/MainFrame.h"

#include "document/doc/OrdaneDoc.h"
#include "platform/commands/CommandBinder.h"
#include "platform/resources/MenuBuilder.h"
#include "platform/resources/ResourceModule.h"
#include "platform/resources/ToolbarBuilder.h"
#include "recognition/ui/RecognizeView.h"
#include "shell/MessageBoxPresenter.h"
#include "shell/MessageBoxTypes.h"
#include "shell/LiveViewPane.h"
#include "shell/RecognizeViewPane.h"
#include "views/OrdaneView.h"
#include "views/ThumbStrip.h"
#include "views/ThumbView.h"
#include "views/PictureToolBar.h"
#include "views/SkinRebar.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

#include <algorithm>

namespace {
constexpr int kMenuId = 128;
constexpr int kToolbarId = 128;
constexpr int kToolbarNormalBitmap = 162;
constexpr int kToolbarHotBitmap = 163;
constexpr int kToolbarDisabledBitmap = 161;
constexpr int kToolbarButtonWidth = 28;
constexpr int kStatusPaneStrings[CMainFrame::kStatusPaneCount] = {59149, 59145, 59147, 59146, 59148};
constexpr int kTitleString = 57344;
constexpr int kMinimumPaneSize = 10;
constexpr int kStatusPaneMargin = 12; // room for the pane's frame around its text

QStringList LocalFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    return files;
}
} // namespace

CMainFrame::CMainFrame(const CResourceModule& resourceModule, CCommandBinder& commandBinder,
                       CMessageBoxHost* messageBoxHost, QWidget* parent)
    : QMainWindow(parent), module(resourceModule), binder(commandBinder), messageBoxes(messageBoxHost) {
    setAcceptDrops(true);
    // The print scale stays as chosen across mode switches; the frame repaints to show it.
    frameTarget.OnCommand(kCommandPrintFit, [this] {
        printScaleMode = 94;
        update();
    });
    frameTarget.OnCommand(kCommandPrintScreenScale, [this] {
        printScaleMode = 96;
        update();
    });
}

CMainFrame::~CMainFrame() {
    CloseLiveView();
    // The document outlives the frame: it must not reach the views once they are gone.
    if (document) {
        document->AttachImageView(nullptr);
        document->AttachRecognitionPane(nullptr);
        document->AttachThumbnailStrip(nullptr);
        document->SetMainFrame(nullptr);
    }
}

bool CMainFrame::Create(COrdaneDoc* doc) {
    document = doc;
    if (!CMenuBuilder::LoadMenuBar(menuBar(), module, kMenuId))
        return false;
    binder.BindMenuBar(menuBar());

    // The toolbar sits in the skinned tool band; its pictures come per state from the module.
    toolBand = new CSkinRebar(this);
    auto* pictureBar = new CPictureToolBar(module, toolBand);
    toolBar = pictureBar;
    toolBar->setObjectName(QStringLiteral("toolBar"));
    if (!CToolbarBuilder::Fill(toolBar, module, kToolbarId, 0, 0, 0))
        return false;
    pictureBar->SetStateImages(kToolbarButtonWidth, kToolbarNormalBitmap, kToolbarHotBitmap,
                               kToolbarDisabledBitmap);
    toolBand->addWidget(toolBar);
    addToolBar(Qt::TopToolBarArea, toolBand);
    binder.BindToolBar(toolBar);

    for (int stringId : kStatusPaneStrings) {
        auto* pane = new QLabel(module.String(stringId), this);
        statusPanes.append(pane);
        statusBar()->addPermanentWidget(pane, statusPanes.size() == 1 ? 1 : 0);
    }

    CreatePanes();
    setWindowTitle(module.String(kTitleString));
    TakeScreenSize();
    return true;
}

void CMainFrame::TakeScreenSize() {
    // The frame is shown maximized; giving it that size now lays the panes out before the
    // document first fits a picture into its view (a hidden window is otherwise not laid out).
    if (QScreen* screen = this->screen())
        resize(screen->availableGeometry().size());
    layout()->activate();
    // The columns first: each splitter lays its panes out within the size it has now.
    const int clientHeight = centralWidget()->height();
    const int stripHeight = 2 * clientHeight / 3 + clientHeight / 13 + clientHeight / 4;
    // The left column as wide as a strip of 4:3 thumbnails two thirds of the height needs.
    const int leftWidth = kMinimumPaneSize + (4 * (2 * width() / 3 - width() / 30 - kMinimumPaneSize)) / 9;
    outerSplitter->setSizes({leftWidth, std::max(kMinimumPaneSize, width() - leftWidth)});
    leftSplitter->setSizes({stripHeight, std::max(kMinimumPaneSize, clientHeight - stripHeight)});
    rightSplitter->setSizes({height(), 0}); // the recognition pane starts closed
}

void CMainFrame::CreateLeftColumn() {
    leftSplitter = new QSplitter(Qt::Vertical, outerSplitter);
    thumbView = new CThumbView(document, thumbnailSetting, &module, &binder, leftSplitter);
    leftSplitter->addWidget(thumbView);
    // The control panel's place; its buttons reach the same commands through the menus.
    auto* controlPanel = new QWidget(leftSplitter);
    controlPanel->setObjectName(QStringLiteral("controlPanel"));
    leftSplitter->addWidget(controlPanel);
    outerSplitter->addWidget(leftSplitter);
    thumbView->Strip().RegisterCommands(frameTarget);
    // Thumbnails are shared with the desktop's other image programs through its cache.
    thumbView->Strip().SetThumbnailCacheFolder(
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/thumbnails"));
}

void CMainFrame::RefreshThumbnails() {
    if (thumbView && thumbView->isVisible())
        thumbView->Strip().StartLoading();
}

void CMainFrame::CreatePanes() {
    outerSplitter = new QSplitter(Qt::Horizontal, this);
    outerSplitter->setChildrenCollapsible(false);
    CreateLeftColumn();
    rightSplitter = new QSplitter(Qt::Vertical, outerSplitter);
    pictureDisplay = new COrdaneView(document, &module, rightSplitter);
    rightSplitter->addWidget(pictureDisplay);
    recognitionPane = new CRecognizeView(rightSplitter);
    rightSplitter->addWidget(recognitionPane);
    rightSplitter->setChildrenCollapsible(true);
    rightSplitter->setSizes({1, 0}); // the recognition pane starts closed
    outerSplitter->addWidget(rightSplitter);
    outerSplitter->setStretchFactor(1, 1);
    setCentralWidget(outerSplitter);
    recognitionPane->setFocus(); // the pane under the picture starts as the active view

    if (document) {
        recognitionLink = std::make_unique<CRecognizeViewPane>(*recognitionPane);
        document->SetMainFrame(this);
        document->AttachImageView(pictureDisplay);
        document->AttachRecognitionPane(recognitionLink.get());
        document->AttachThumbnailStrip(&thumbView->Strip());
    }
}

int CMainFrame::ClientHeight() const { return std::max(centralWidget()->height(), height()); }

const CCommandTarget* CMainFrame::ActiveViewTarget() const {
    // Printing goes to the view in the upper right pane, whichever mode shows.
    if (centreMode == kLiveMode)
        return liveView ? liveView->CommandTarget() : nullptr;
    return pictureViewTarget;
}

bool CMainFrame::StartLiveView() {
    if (!liveViewFactory)
        return false;
    liveView = liveViewFactory(this); // reparented into the splitter below
    if (!liveView)
        return false;
    QWidget* widget = liveView->Widget();
    // The picture view waits, hidden and still owned by the frame, until picture mode returns.
    // The document must not see it meanwhile: opening a picture from the strip asks for
    // picture mode exactly when the document has no picture view.
    rightSplitter->replaceWidget(0, widget);
    pictureDisplay->hide();
    pictureDisplay->setParent(this);
    if (document)
        document->AttachImageView(nullptr);
    widget->show();
    widget->setFocus();
    return liveView->StartLive();
}

void CMainFrame::CloseLiveView() {
    if (!liveView)
        return;
    // Destroying the view stops timed capture and closes the camera.
    QWidget* widget = liveView->Widget();
    liveView = nullptr;
    rightSplitter->replaceWidget(0, pictureDisplay);
    pictureDisplay->show();
    if (document)
        document->AttachImageView(pictureDisplay);
    delete widget;
}

void CMainFrame::SwitchCentreMode() {
    if (modeSwitchBusy)
        return;
    modeSwitchBusy = true;
    if (centreMode == kPictureMode) {
        centreMode = kLiveMode;
        if (!StartLiveView()) {
            if (messageBoxes)
                messageBoxes->DoMessageBox(module.String(kStringCameraDidNotStart), MessageBox::Ok);
            modeSwitchBusy = false;
            SwitchCentreMode(); // back to picture mode
        }
        // Live mode closes the recognition pane; so does the way back.
        rightSplitter->setSizes({std::max(kMinimumPaneSize, 2 * ClientHeight()), 0});
    } else {
        centreMode = kPictureMode;
        CloseLiveView();
    }
    modeSwitchBusy = false;
}

QString CMainFrame::StatusPaneText(int pane) const {
    return pane >= 0 && pane < statusPanes.size() ? statusPanes[pane]->text() : QString();
}

void CMainFrame::SetStatusPaneText(int pane, const QString& text) {
    if (pane >= 0 && pane < statusPanes.size())
        statusPanes[pane]->setText(text);
}

void CMainFrame::ShowStatusPaneLabels() {
    for (int pane = 0; pane < statusPanes.size(); ++pane)
        statusPanes[pane]->setText(module.String(kStatusPaneStrings[pane]));
}

void CMainFrame::FitStatusPaneToText(int pane) {
    if (pane < 0 || pane >= statusPanes.size())
        return;
    QLabel* label = statusPanes[pane];
    const int width = statusBar()->fontMetrics().horizontalAdvance(label->text()) + kStatusPaneMargin;
    // The first pane stretches over the spare room; the others are exactly as wide as their text.
    if (pane == 0)
        label->setMinimumWidth(width);
    else
        label->setFixedWidth(width);
}

void CMainFrame::ShowRecognitionPane(bool show) {
    if (!rightSplitter)
        return;
    // The upper row gets half the client height to open the pane, twice of it to close it.
    const int clientHeight = ClientHeight();
    const int upper = std::max(kMinimumPaneSize, show ? clientHeight / 2 : clientHeight * 2);
    const int lower = show ? std::max(kMinimumPaneSize, clientHeight - upper) : 0;
    rightSplitter->setSizes({upper, lower});
}

QString CMainFrame::FirstSelectedPicturePath() const {
    return document ? document->FirstChosenPicturePath() : QString();
}

bool CMainFrame::IsRecognitionPaneOpen() const {
    return rightSplitter && rightSplitter->sizes().value(1) > 0;
}

void CMainFrame::SetRecognitionText(const QString& text, const QString& owner) {
    if (recognitionPane)
        recognitionPane->SetText(text, owner);
}

QString CMainFrame::RecognitionText() const { return recognitionPane ? recognitionPane->Text() : QString(); }

void CMainFrame::closeEvent(QCloseEvent* event) {
    // The document offers the recognised texts the user edited and its unsaved changes, and
    // keeps the pane's text, before the window goes.
    if (document && (!document->OfferUnsavedRecognizedTexts() || !document->SaveModified())) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (!LocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QStringList files = LocalFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    emit FilesDropped(files);
}
