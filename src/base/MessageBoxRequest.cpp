#include "base/MessageBoxRequest.h"

#include "base/MessageBoxTypes.h"

namespace {

std::vector<int> ButtonsOfType(unsigned buttons) {
    using namespace MessageBox;
    switch (buttons) {
    case OkCancel: return {IdOk, IdCancel};
    case AbortRetryIgnore: return {IdAbort, IdRetry, IdIgnore};
    case YesNoCancel: return {IdYes, IdNo, IdCancel};
    case YesNo: return {IdYes, IdNo};
    case RetryCancel: return {IdRetry, IdCancel};
    default: return {IdOk};
    }
}

MessageBoxIcon IconOfType(unsigned type) {
    using namespace MessageBox;
    switch (type & IconMask) {
    case IconError: return MessageBoxIcon::Error;
    case IconQuestion: return MessageBoxIcon::Question;
    case IconExclamation: return MessageBoxIcon::Exclamation;
    case IconInformation: return MessageBoxIcon::Information;
    case 0: break;
    default: return MessageBoxIcon::None;
    }
    switch (type & ButtonMask) {
    case Ok:
    case OkCancel:
    case YesNo:
    case YesNoCancel: return MessageBoxIcon::Exclamation;
    default: return MessageBoxIcon::None;
    }
}

} // namespace

int ButtonTextStringId(int buttonId) {
    using namespace MessageBox;
    switch (buttonId) {
    case IdYes: return 61808;
    case IdNo: return 61809;
    case IdOk: return 61810;
    case IdCancel: return 61811;
    case IdRetry: return 61812;
    case IdIgnore: return 61813;
    case IdAbort: return 61814;
    case IdClose: return 61815;
    case IdHelp: return 61816;
    default: return 0;
    }
}

MessageBoxRequest BuildMessageBoxRequest(const QString& text, unsigned type, unsigned helpPromptId,
                                         const QString& caption,
                                         const std::function<QString(int buttonId)>& buttonText) {
    using namespace MessageBox;
    MessageBoxRequest request;
    request.text = text;
    request.caption = caption;
    request.icon = IconOfType(type);
    request.helpContext = helpPromptId != 0 ? 0x30000u + helpPromptId : 0u;

    std::vector<int> ids = ButtonsOfType(type & ButtonMask);
    if (type & HelpButton)
        ids.push_back(IdHelp);
    for (int id : ids)
        request.buttons.push_back({id, buttonText ? buttonText(id) : QString()});

    std::size_t defaultIndex = 0;
    if ((type & DefaultMask) == DefaultButton2)
        defaultIndex = 1;
    else if ((type & DefaultMask) == DefaultButton3)
        defaultIndex = 2;
    if (defaultIndex >= ids.size())
        defaultIndex = 0;
    request.defaultButton = ids[defaultIndex];

    // Closing the box (Escape, the window's close button) answers Cancel, else No, else the
    // lone OK; an Abort-Retry-Ignore box needs a real answer.
    for (int preferred : {IdCancel, IdNo}) {
        for (int id : ids) {
            if (request.escapeButton == 0 && id == preferred)
                request.escapeButton = id;
        }
    }
    if (request.escapeButton == 0 && ids.size() == 1 && ids[0] == IdOk)
        request.escapeButton = IdOk;
    return request;
}
