#pragma once

#include "document/doc/IRecognitionUi.h"

#include <functional>

class CResourceModule;
class CSearchBar;
class QMainWindow;
class QDockWidget;

// The recognition widgets of the main frame: the wait dialog of a batch with its progress,
// the save dialog of the text and the search bar, a floating bar that may dock on any side of
// the frame and stays hidden until it is asked for.
class CQtRecognitionUi : public IRecognitionUi {
public:
    // Commands of the search bar's buttons go to `raiseCommand`.
    CQtRecognitionUi(const CResourceModule& module, std::function<void(int)> raiseCommand);

    // Puts the search bar into the frame; dialogs are owned by it from now on.
    void AttachFrame(QMainWindow& frame);

    void RunBatchWaitDialog(CBatchRecognizer& batch, const std::function<bool()>& start) override;
    QString AskTextFilePath(const TextExport::SaveRequest& request) override;
    void ShowSearchBar() override;
    QString SearchText() const override;
    bool AskDocumentLanguages(CDocumentLanguageChoice& choice, const QString& dataFolder) override;

    CSearchBar* SearchBar() const { return searchBar; }

private:
    const CResourceModule& module;
    std::function<void(int)> raiseCommand;
    QMainWindow* owner = nullptr;
    QDockWidget* searchBand = nullptr;
    CSearchBar* searchBar = nullptr;
};
