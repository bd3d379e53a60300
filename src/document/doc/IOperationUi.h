#pragma once

#include <functional>

class CBackgroundJob;
struct TextStampSettings;

// The widgets of the image operations: the modal wait dialog while the worker runs and the
// dialogs that ask for an operation's parameters. The program shows widgets; tests answer at
// once.
class IOperationUi {
public:
    virtual ~IOperationUi() = default;

    // Runs the operation wait dialog modally while the worker works. `start` starts the worker
    // once the dialog follows its end (false: nothing was started, the dialog is not shown).
    // Returns when the worker has finished.
    virtual void RunOperationWaitDialog(CBackgroundJob& job, const std::function<bool()>& start) = 0;
    // The same for a PDF export, with the page being made and a button that stops it.
    virtual void RunExportWaitDialog(CBackgroundJob& job, const std::function<bool()>& start) = 0;
    // The free rotation dialog, opened on `angle` and `keepSize`; false when cancelled.
    virtual bool AskRotation(float& angle, bool& keepSize) = 0;
    // The resize dialog for a picture of width x height; on OK the new size, both non-zero.
    // False when cancelled.
    virtual bool AskNewSize(int width, int height, unsigned& newWidth, unsigned& newHeight) = 0;
    // The text dialog, opened on `settings`, a copy the caller keeps apart; on OK `settings`
    // holds the user's choices. `editing`: the settings are those of the text placed, which
    // the dialog shows as they are instead of starting a new text. False when cancelled.
    virtual bool AskTextStamp(TextStampSettings& settings, bool editing) = 0;
};
