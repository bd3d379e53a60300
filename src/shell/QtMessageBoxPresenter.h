#pragma once

#include "base/MessageBoxPresenter.h"

// Shows the request as a modal QMessageBox owned by the active window.
class CQtMessageBoxPresenter : public CMessageBoxPresenter {
public:
    int Present(const MessageBoxRequest& request) override;
};
