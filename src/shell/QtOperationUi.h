#pragma once

#include "document/doc/IOperationUi.h"

#include <functional>

class CResourceModule;
class QWidget;

// The image operations' widgets: the operation wait dialog (template 183) and the free
// rotation, resize and text dialogs, all modal on the frame.
class CQtOperationUi : public IOperationUi {
public:
    // `refuse` tells the user why a dialog refused its fields: the string's number.
    CQtOperationUi(const CResourceModule& module, std::function<void(int stringId)> refuse);

    void SetOwner(QWidget* frame) { owner = frame; }

    void RunOperationWaitDialog(CBackgroundJob& job, const std::function<bool()>& start) override;
    void RunExportWaitDialog(CBackgroundJob& job, const std::function<bool()>& start) override;
    bool AskRotation(float& angle, bool& keepSize) override;
    bool AskNewSize(int width, int height, unsigned& newWidth, unsigned& newHeight) override;
    bool AskTextStamp(TextStampSettings& settings, bool editing) override;

private:
    const CResourceModule& module;
    std::function<void(int stringId)> refuse;
    QWidget* owner = nullptr;
};
