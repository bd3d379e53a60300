// Every message box of the program passes through DoMessageBox.
#include "shell/OrdaneApp.h"

#include "platform/resources/ResourceModule.h"
#include "base/MessageBoxRequest.h"

namespace {
constexpr int kStringCaption = 57344;
}

int COrdaneApp::DoMessageBox(const QString& text, unsigned type, unsigned helpPromptId) {
    // Caption and button texts come from the module loaded now; the start-up failures that
    // happen before any module is loaded show an empty caption and the toolkit's buttons.
    const bool moduleLoaded = languageModule && languageModule->IsLoaded();
    std::function<QString(int)> buttonText;
    if (moduleLoaded) {
        buttonText = [this](int buttonId) {
            const int stringId = ButtonTextStringId(buttonId);
            return stringId != 0 ? languageModule->String(stringId) : QString();
        };
    }
    const MessageBoxRequest request =
        BuildMessageBoxRequest(text, type, helpPromptId, moduleLoaded ? LoadString(kStringCaption) : QString(),
                               buttonText);
    return environment.presenter->Present(request);
}
