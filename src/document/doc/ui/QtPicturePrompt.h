#pragma once

#include "document/doc/IPicturePrompt.h"

class QWidget;

// The picture prompt as the toolkit's file dialog, modal on `owner`.
class CQtPicturePrompt : public IPicturePrompt {
public:
    explicit CQtPicturePrompt(QWidget* owner = nullptr) : owner(owner) {}
    void SetOwner(QWidget* newOwner) { owner = newOwner; }
    bool Run(const PicturePromptRequest& request, PicturePromptResult& result) override;

private:
    QWidget* owner;
};
