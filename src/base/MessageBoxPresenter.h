#pragma once

#include <QString>

struct MessageBoxRequest;

// Shows a message box and returns the id of the pressed button. The program's presenter is
// a modal box; tests put in one that records the request and answers at once.
class CMessageBoxPresenter {
public:
    virtual ~CMessageBoxPresenter() = default;
    virtual int Present(const MessageBoxRequest& request) = 0;
};

// Whoever shows message boxes for the program (the application object): every box passes
// through here so that its caption and buttons are those of the language module.
class CMessageBoxHost {
public:
    virtual ~CMessageBoxHost() = default;
    virtual int DoMessageBox(const QString& text, unsigned type, unsigned helpPromptId = 0) = 0;
};
