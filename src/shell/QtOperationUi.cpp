#include "shell/QtOperationUi.h"

#include "document/doc/OperationWorker.h"
#include "document/doc/ui/ResizeDlg.h"
#include "document/doc/ui/RotationDlg.h"
#include "document/doc/ui/TextDlg.h"
#include "recognition/ui/WaitDialog.h"

CQtOperationUi::CQtOperationUi(const CResourceModule& resourceModule, std::function<void(int)> refuseFields)
    : module(resourceModule), refuse(std::move(refuseFields)) {}

void CQtOperationUi::RunOperationWaitDialog(COperationWorker& worker, const std::function<bool()>& start) {
    CWaitDialog dialog(module, CWaitDialog::kOperationTemplate, CWaitDialog::kOperationStatic, 0, owner);
    // Connected before the worker starts, so its end cannot be missed; the signal comes from
    // the worker thread and is queued to the dialog.
    QObject::connect(&worker, &COperationWorker::Finished, &dialog, &CWaitDialog::Finish);
    if (!start())
        return;
    dialog.exec();
}

bool CQtOperationUi::AskRotation(float& angle, bool& keepSize) {
    CRotationDlg dialog(module, angle, keepSize, refuse, owner);
    if (!dialog.IsBuilt() || dialog.exec() != QDialog::Accepted)
        return false;
    angle = dialog.Angle();
    keepSize = dialog.KeepSize();
    return true;
}

bool CQtOperationUi::AskNewSize(int width, int height, unsigned& newWidth, unsigned& newHeight) {
    CResizeDlg dialog(module, width, height, refuse, owner);
    if (!dialog.IsBuilt() || dialog.exec() != QDialog::Accepted)
        return false;
    newWidth = dialog.NewWidth();
    newHeight = dialog.NewHeight();
    return true;
}

bool CQtOperationUi::AskTextStamp(TextStampSettings& settings, bool editing) {
    CTextDlg dialog(module, settings, editing, owner);
    if (!dialog.IsBuilt() || dialog.exec() != QDialog::Accepted)
        return false;
    settings = dialog.Result();
    return true;
}
