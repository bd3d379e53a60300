#pragma once

#include "recognition/RecognitionPrompts.h"

#include <functional>

class CMessageBoxPresenter;
class QObject;

// The program's prompts: message boxes through the presenter, on the user-interface thread
// of `uiObject` whichever thread reports.
class CMessageBoxRecognitionPrompts : public CRecognitionPrompts {
public:
    // `exitProcess` ends the program with the given code; null: the process exits.
    CMessageBoxRecognitionPrompts(CMessageBoxPresenter& presenter, QObject* uiObject,
                                  std::function<void(int)> exitProcess = nullptr);

    void EngineFault(const QString& message) override;
    void RecognitionFailed(const QString& text) override;

private:
    CMessageBoxPresenter& presenter;
    QObject* uiObject;
    std::function<void(int)> exitProcess;
};
