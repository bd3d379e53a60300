#include "shell/MainFrame.h"

#include "platform/commands/CommandBinder.h"
#include "platform/resources/MenuBuilder.h"
#include "platform/resources/ResourceModule.h"
#include "platform/resources/ToolbarBuilder.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSplitter>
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
constexpr int kStatusPaneStrings[CMainFrame::kStatusPaneCount] = {59149, 59145, 59147, 59146, 59148};
constexpr int kTitleString = 57344;
constexpr int kMinimumPaneSize = 10;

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

CMainFrame::CMainFrame(const CResourceModule& resourceModule, CCommandBinder& commandBinder, QWidget* parent)
    : QMainWindow(parent), module(resourceModule), binder(commandBinder) {
    setAcceptDrops(true);
}

CMainFrame::~CMainFrame() = default;

bool CMainFrame::Create() {
    if (!CMenuBuilder::LoadMenuBar(menuBar(), module, kMenuId))
        return false;
    binder.BindMenuBar(menuBar());

    toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->setMovable(false);
    if (!CToolbarBuilder::Fill(toolBar, module, kToolbarId, kToolbarNormalBitmap, kToolbarHotBitmap,
                               kToolbarDisabledBitmap))
        return false;
    addToolBar(Qt::TopToolBarArea, toolBar);
    binder.BindToolBar(toolBar);

    for (int stringId : kStatusPaneStrings) {
        auto* pane = new QLabel(module.String(stringId), this);
        statusPanes.append(pane);
        statusBar()->addPermanentWidget(pane, statusPanes.size() == 1 ? 1 : 0);
    }

    rightSplitter = new QSplitter(Qt::Vertical, this);
    rightSplitter->addWidget(new QWidget(rightSplitter)); // the picture view takes this place
    recognitionPane = new QPlainTextEdit(rightSplitter);
    rightSplitter->addWidget(recognitionPane);
    rightSplitter->setChildrenCollapsible(true);
    rightSplitter->setSizes({1, 0}); // the recognition pane starts closed
    setCentralWidget(rightSplitter);

    setWindowTitle(module.String(kTitleString));
    return true;
}

QString CMainFrame::StatusPaneText(int pane) const {
    return pane >= 0 && pane < statusPanes.size() ? statusPanes[pane]->text() : QString();
}

void CMainFrame::SetStatusPaneText(int pane, const QString& text) {
    if (pane >= 0 && pane < statusPanes.size())
        statusPanes[pane]->setText(text);
}

void CMainFrame::ShowRecognitionPane(bool show) {
    if (!rightSplitter)
        return;
    // The upper row gets half the client height to open the pane, twice of it to close it.
    const int clientHeight = std::max(centralWidget()->height(), height());
    const int upper = std::max(kMinimumPaneSize, show ? clientHeight / 2 : clientHeight * 2);
    const int lower = show ? std::max(kMinimumPaneSize, clientHeight - upper) : 0;
    rightSplitter->setSizes({upper, lower});
}

bool CMainFrame::IsRecognitionPaneOpen() const {
    return rightSplitter && rightSplitter->sizes().value(1) > 0;
}

void CMainFrame::SetRecognitionText(const QString& text) {
    if (recognitionPane)
        recognitionPane->setPlainText(text);
}

QString CMainFrame::RecognitionText() const { return recognitionPane ? recognitionPane->toPlainText() : QString(); }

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
