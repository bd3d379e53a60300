/*
 * Turns two kinds of recognition trouble into message boxes: an engine fault is queued to the
 * thread of the UI object and ends the program after its box, while a failed recognition is shown
 * within the call and the program goes on.
 */
#include "recognition/ui/MessageBoxRecognitionPrompts.h"

#include "base/MessageBoxPresenter.h"
#include "base/MessageBoxRequest.h"
#include "base/MessageBoxTypes.h"

#include <QMetaObject>
#include <QObject>

#include <cstdlib>

CMessageBoxRecognitionPrompts::CMessageBoxRecognitionPrompts(CMessageBoxPresenter& boxPresenter, QObject* ui,
                                                             std::function<void(int)> exit)
    : presenter(boxPresenter), uiObject(ui), exitProcess(std::move(exit)) {
    // _Exit skips static destructors and atexit handlers.
    if (!exitProcess)
        exitProcess = [](int code) { std::_Exit(code); };
}

void CMessageBoxRecognitionPrompts::EngineFault(const QString& message) {
    // Queued even on the user-interface thread: the box then runs outside the failed call.
    QMetaObject::invokeMethod(
        uiObject,
        [this, message] {
            presenter.Present(BuildMessageBoxRequest(message, MessageBox::Ok | MessageBox::IconError, 0,
                                                     QString(), nullptr));
            exitProcess(-1);
        },
        Qt::QueuedConnection);
}

void CMessageBoxRecognitionPrompts::RecognitionFailed(const QString& text) {
    presenter.Present(BuildMessageBoxRequest(text, MessageBox::Ok | MessageBox::IconInformation, 0,
                                             RecognitionTexts::FailureCaption(), nullptr));
}
