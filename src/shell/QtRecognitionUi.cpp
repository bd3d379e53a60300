#include "shell/QtRecognitionUi.h"

#include "platform/resources/ResourceModule.h"
#include "recognition/BatchRecognizer.h"
#include "recognition/ui/DocumentLanguagesDlg.h"
#include "recognition/ui/SearchBar.h"
#include "recognition/ui/TextFileDialog.h"
#include "recognition/ui/WaitDialog.h"

#include <QDockWidget>
#include <QMainWindow>

namespace {
const QPoint kFloatingPosition(300, 300); // on the screen
constexpr int kCancelButtonString = 62050; // "Cancel" of the recognition wait dialog
} // namespace

CQtRecognitionUi::CQtRecognitionUi(const CResourceModule& resourceModule, std::function<void(int)> raise)
    : module(resourceModule), raiseCommand(std::move(raise)) {}

void CQtRecognitionUi::AttachFrame(QMainWindow& frame) {
    owner = &frame;
    // A bar that docks on any side of the frame; it starts floating near the frame's top
    // left corner and hidden.
    searchBand = new QDockWidget(&frame);
    searchBand->setObjectName(QStringLiteral("searchBar"));
    searchBand->setAllowedAreas(Qt::AllDockWidgetAreas);
    searchBand->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
                            QDockWidget::DockWidgetClosable);
    searchBar = new CSearchBar(module, searchBand);
    searchBand->setWidget(searchBar);
    searchBand->setWindowTitle(searchBar->windowTitle()); // the template's caption
    frame.setDockNestingEnabled(true);
    frame.addDockWidget(Qt::TopDockWidgetArea, searchBand);
    searchBand->setFloating(true);
    searchBand->move(kFloatingPosition);
    searchBand->hide();
    QObject::connect(searchBar, &CSearchBar::CommandRaised, searchBar, [this](int id) {
        if (raiseCommand)
            raiseCommand(id);
    });
}

void CQtRecognitionUi::RunBatchWaitDialog(CBatchRecognizer& batch, const std::function<bool()>& start) {
    CWaitDialog dialog(module, CWaitDialog::kRecognitionTemplate, CWaitDialog::kRecognitionStatic,
                       CWaitDialog::kRecognitionProgress, owner);
    // Connected before the worker starts, so neither its progress nor its end can be missed;
    // the batch delivers them on this thread, from the dialog's event loop.
    QObject::connect(&batch, &CBatchRecognizer::Progress, &dialog, &CWaitDialog::SetProgress);
    QObject::connect(&batch, &CBatchRecognizer::Finished, &dialog, &CWaitDialog::Finish);
    // Stopping keeps the texts read so far; the batch then ends as usual.
    dialog.AddCancelButton(module.String(kCancelButtonString));
    QObject::connect(&dialog, &CWaitDialog::CancelRequested, &batch, &CBatchRecognizer::Cancel);
    if (!start())
        return;
    dialog.exec();
}

QString CQtRecognitionUi::AskTextFilePath(const TextExport::SaveRequest& request) {
    return ::AskTextFilePath(owner, request);
}

void CQtRecognitionUi::ShowSearchBar() {
    if (!searchBar)
        return;
    searchBand->show();
    // The floating bar is a window of its own: the user types into it only once it is the
    // active window.
    searchBand->raise();
    searchBand->activateWindow();
    searchBar->ShowAndFocus();
}

QString CQtRecognitionUi::SearchText() const { return searchBar ? searchBar->SearchText() : QString(); }

bool CQtRecognitionUi::AskDocumentLanguages(CDocumentLanguageChoice& choice, const QString& dataFolder) {
    CDocumentLanguagesDlg dialog(module, choice, dataFolder, owner);
    return dialog.exec() == QDialog::Accepted;
}
