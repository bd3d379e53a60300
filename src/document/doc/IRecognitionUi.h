#pragma once

#include "recognition/TextExport.h"

#include <QString>

#include <functional>

class CBatchRecognizer;
class CDocumentLanguageChoice;

// The widgets the recognition commands need: the modal wait dialog of a batch, the save
// dialog of the text and the search bar. The program shows widgets; tests answer at once.
class IRecognitionUi {
public:
    virtual ~IRecognitionUi() = default;

    // Runs the recognition wait dialog modally while the batch works. `start` starts the
    // batch once the dialog follows its progress and end (false: nothing was started, the
    // dialog is not shown). Returns when the batch has finished.
    virtual void RunBatchWaitDialog(CBatchRecognizer& batch, const std::function<bool()>& start) = 0;
    // The save dialog of the recognised text; empty when cancelled.
    virtual QString AskTextFilePath(const TextExport::SaveRequest& request) = 0;
    // Shows the search bar with the keyboard focus in its edit.
    virtual void ShowSearchBar() = 0;
    virtual QString SearchText() const = 0;
    // The document-languages dialog over `choice` (the languages installed in `dataFolder`);
    // true when the user confirmed it, with `choice` holding the ticked languages.
    virtual bool AskDocumentLanguages(CDocumentLanguageChoice& /*choice*/, const QString& /*dataFolder*/) {
        return false;
    }
};
