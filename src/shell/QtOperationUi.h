#pragma once

#include "document/doc/IOperationUi.h"

#include <functional>

class CResourceModule;
class QWidget;

// The image operations' widgets: the operation wait dialog (template 183) and the free
// rotation, resize and text dialogs, all modal on the frame.
class CQtOperationUi : public IOperationUi {
public:
    // `refuseSize` tells the user a new size of zero was refused.
    CQtOperationUi(const CResourceModule& module, std::function<void()> refuseSize);

    void SetOwner(QWidget* frame) { owner = frame; }

    void RunOperationWaitDialog(COperationWorker& worker, const std::function<bool()>& start) override;
    bool AskRotation(float& angle, bool& keepSize) override;
    bool AskNewSize(int width, int height, unsigned& newWidth, unsigned& newHeight) override;
    bool AskTextStamp(TextStampSettings& settings) override;

private:
    const CResourceModule& module;
    std::function<void()> refuseSize;
    QWidget* owner = nullptr;
};
