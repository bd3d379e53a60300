#include "shell/MainFrame.h"

#include "document/doc/OrdaneDoc.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandBinder.h"
#include "platform/commands/CommandIds.h"
#include "platform/resources/MenuBuilder.h"
#include "platform/resources/ResourceModule.h"
#include "platform/resources/ToolbarBuilder.h"
#include "recognition/ui/RecognizeView.h"
#include "base/MessageBoxPresenter.h"
#include "base/MessageBoxTypes.h"
#include "shell/RecognizeViewPane.h"
#include "views/PictureToolBar.h"
#include "views/SkinRebar.h"
#include "views/FullScreenPresenter.h"
#include "views/PicturePresentation.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

namespace {
constexpr int kMenuId = 128;
constexpr int kToolbarId = 128;
constexpr int kToolbarNormalBitmap = 162;
constexpr int kToolbarHotBitmap = 163;
constexpr int kToolbarDisabledBitmap = 161;
constexpr int kToolbarButtonWidth = 28;
// Listed by pane index, not in numerical order: pane 1 shows string 59145 and pane 3 shows 59146.
constexpr int kStatusPaneStrings[CMainFrame::kStatusPaneCount] = {59149, 59145, 59147, 59146, 59148};
constexpr int kTitleString = 57344;
constexpr int kTitleUpdateMilliseconds = 200;
constexpr int kStatusPaneMargin = 12; // room for the pane's frame around its text

// Keeps the local files of a drop in their order and leaves out other URLs; null data or data
// without URLs gives an empty list.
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
    : QMainWindow(parent), module(resourceModule), binder(commandBinder), messageBoxes(messageBoxHost),
      modeSwitch({[this] { ShowLiveView(); }, [this] { return StartCamera(); }, [this] { ReportNoCamera(); },
                  [this] { ShowRecognitionPane(false); }, [this] { CloseLiveView(); }}) {
    static_assert(CCentreModeSwitch::kPictureMode == IMainFrame::kPictureMode &&
                  CCentreModeSwitch::kLiveMode == IMainFrame::kLiveMode);
    setAcceptDrops(true);
    // The print scale stays as chosen across mode switches; the frame repaints to show it.
    frameTarget.OnCommand(CommandId::PrintScaleFit, [this] {
        printScaleMode = 94;
        update();
    });
    frameTarget.OnCommand(CommandId::PrintScaleScreen, [this] {
        printScaleMode = 96;
        update();
    });
    titleUpdate.setInterval(kTitleUpdateMilliseconds);
    connect(&titleUpdate, &QTimer::timeout, this, &CMainFrame::UpdateFrameTitle);
}

CMainFrame::~CMainFrame() {
    fullScreen.reset(); // it shows the views below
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
    if (skinPathOf)
        toolBand->SetSkinImagePath(skinPathOf(QStringLiteral("toolBarBack")));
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

    // The first pane is the message pane: a menu item's or a button's help text covers it
    // while the pointer rests there, and it comes back afterwards. The others stay in view.
    for (int stringId : kStatusPaneStrings) {
        auto* pane = new QLabel(module.String(stringId), this);
        statusPanes.append(pane);
        if (statusPanes.size() == 1)
            statusBar()->addWidget(pane, 1);
        else
            statusBar()->addPermanentWidget(pane);
    }

    frameTarget.OnCommand(CommandId::ToggleLeftColumn, [this] { ToggleLeftColumn(); });
    frameTarget.OnUpdate(CommandId::ToggleLeftColumn, [this](CCmdUI& ui) { ui.SetCheck(leftColumn.IsHidden()); });

    CreatePanes();
    CreateFullScreen();
    SizePanes();
    UpdateFrameTitle();
    titleUpdate.start();
    return true;
}

void CMainFrame::UpdateFrameTitle() {
    // The application's name comes first, then the document's.
    QString title = module.String(kTitleString);
    if (document)
        title += QStringLiteral(" - ") + document->Title();
    // The timer calls this every 200 milliseconds, so an unchanged title is not set again.
    if (title != windowTitle())
        setWindowTitle(title);
}

QString CMainFrame::StatusPaneText(int pane) const {
    // Before Create the list is empty, so every index gives an empty string.
    return pane >= 0 && pane < statusPanes.size() ? statusPanes[pane]->text() : QString();
}

void CMainFrame::SetStatusPaneText(int pane, const QString& text) {
    if (pane >= 0 && pane < statusPanes.size())
        statusPanes[pane]->setText(text);
}

// Puts the module's own label back into each pane, replacing text set through SetStatusPaneText.
// Widths fixed by FitStatusPaneToText stay as they are.
void CMainFrame::ShowStatusPaneLabels() {
    for (int pane = 0; pane < statusPanes.size(); ++pane)
        statusPanes[pane]->setText(module.String(kStatusPaneStrings[pane]));
}

void CMainFrame::FitStatusPaneToText(int pane) {
    if (pane < 0 || pane >= statusPanes.size())
        return;
    QLabel* label = statusPanes[pane];
    // Measured from the text the label holds now, so set the text first: a text 80 pixels wide
    // gives 92.
    const int width = statusBar()->fontMetrics().horizontalAdvance(label->text()) + kStatusPaneMargin;
    // The first pane stretches over the spare room; the others are exactly as wide as their text.
    if (pane == 0)
        label->setMinimumWidth(width);
    else
        label->setFixedWidth(width);
}

QString CMainFrame::FirstSelectedPicturePath() const {
    return document ? document->FirstChosenPicturePath() : QString();
}

void CMainFrame::SetRecognitionText(const QString& text, const QString& owner) {
    // Without a pane, as before Create, the text is dropped and RecognitionText returns an empty
    // string.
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
    if (fullScreen)
        fullScreen->Leave(); // the picture goes with the window
    QMainWindow::closeEvent(event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    // Qt delivers a drop only after the drag was accepted, so a drag without local files never
    // reaches dropEvent.
    if (!LocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    const QStringList files = LocalFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    // A mixed drop passes on just its local files, and the list is never empty here.
    emit FilesDropped(files);
}
