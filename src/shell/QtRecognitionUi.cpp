#include "shell/QtRecognitionUi.h"

#include "recognition/BatchRecognizer.h"
#include "recognition/ui/SearchBar.h"
#include "recognition/ui/TextFileDialog.h"
#include "recognition/ui/WaitDialog.h"

#include <QMainWindow>
#include <QToolBar>

CQtRecognitionUi::CQtRecognitionUi(const CResourceModule& resourceModule, std::function<void(int)> raise)
    : module(resourceModule), raiseCommand(std::move(raise)) {}

void CQtRecognitionUi::AttachFrame(QMainWindow& frame) {
    owner = &frame;
    searchBand = new QToolBar(&frame);
    searchBand->setObjectName(QStringLiteral("searchBar"));
    searchBand->setMovable(false);
    searchBar = new CSearchBar(module, searchBand);
    searchBand->addWidget(searchBar);
    frame.addToolBarBreak(Qt::TopToolBarArea);
    frame.addToolBar(Qt::TopToolBarArea, searchBand);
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
    // the signals come from the worker thread and are queued to the dialog.
    QObject::connect(&batch, &CBatchRecognizer::Progress, &dialog, &CWaitDialog::SetProgress);
    QObject::connect(&batch, &CBatchRecognizer::Finished, &dialog, &CWaitDialog::Finish);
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
    searchBar->ShowAndFocus();
}

QString CQtRecognitionUi::SearchText() const { return searchBar ? searchBar->SearchText() : QString(); }
