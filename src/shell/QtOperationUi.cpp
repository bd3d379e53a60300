/*
 * Runs each dialog as a local object, so it is gone when the call returns. The wait dialogs
 * connect the job first, then call `start`, then enter the event loop; the Ask methods write to
 * the caller's variables only after the user accepts. All take `owner` as parent, which is null
 * until SetOwner is called.
 */
#include "shell/QtOperationUi.h"

#include "base/BackgroundJob.h"
#include "document/doc/ui/ResizeDlg.h"
#include "document/doc/ui/RotationDlg.h"
#include "document/doc/ui/TextDlg.h"
#include "platform/resources/ResourceModule.h"
#include "recognition/ui/WaitDialog.h"

namespace {
constexpr int kExportWaitingString = 62772; // "Writing the PDF file, please wait"
constexpr int kExportPageString = 62773;    // "Page %1 of %2"
constexpr int kCancelButtonString = 62050;  // "Cancel", as in the recognition wait dialog
} // namespace

// The module is kept by reference and must outlive this object.
CQtOperationUi::CQtOperationUi(const CResourceModule& resourceModule, std::function<void(int)> refuseFields)
    : module(resourceModule), refuse(std::move(refuseFields)) {}

void CQtOperationUi::RunOperationWaitDialog(CBackgroundJob& job, const std::function<bool()>& start) {
    CWaitDialog dialog(module, CWaitDialog::kOperationTemplate, CWaitDialog::kOperationStatic, 0, owner);
    // Connected before the worker starts; the job delivers its end on this thread, from the
    // dialog's event loop.
    QObject::connect(&job, &CBackgroundJob::Finished, &dialog, &CWaitDialog::Finish);
    // On false the dialog is dropped unshown: a job that did not start cannot be counted on to
    // send the Finished that ends the wait.
    if (!start())
        return;
    dialog.exec();
}

void CQtOperationUi::RunExportWaitDialog(CBackgroundJob& job, const std::function<bool()>& start) {
    CWaitDialog dialog(module, CWaitDialog::kOperationTemplate, CWaitDialog::kOperationStatic, 0, owner);
    dialog.SetWaitingText(module.String(kExportWaitingString));
    dialog.AddProgressLine(module.String(kExportPageString));
    dialog.AddCancelButton(module.String(kCancelButtonString));
    QObject::connect(&job, &CBackgroundJob::Progress, &dialog, &CWaitDialog::SetProgress);
    QObject::connect(&job, &CBackgroundJob::Finished, &dialog, &CWaitDialog::Finish);
    // A stopped export writes no file; the dialog stays until the worker has ended.
    QObject::connect(&dialog, &CWaitDialog::CancelRequested, &job, &CBackgroundJob::Cancel);
    if (!start())
        return;
    // Returns once the dialog ends, not at the click on Cancel. Its destruction also removes the
    // connections, so a later run with the same job does not signal a dead dialog.
    dialog.exec();
}

bool CQtOperationUi::AskRotation(float& angle, bool& keepSize) {
    CRotationDlg dialog(module, angle, keepSize, refuse, owner);
    // A dialog that was not built is never run and counts as cancelled; `angle` and `keepSize`
    // then keep the values they came in with.
    if (!dialog.IsBuilt() || dialog.exec() != QDialog::Accepted)
        return false;
    angle = dialog.Angle();
    keepSize = dialog.KeepSize();
    return true;
}

bool CQtOperationUi::AskNewSize(int width, int height, unsigned& newWidth, unsigned& newHeight) {
    CResizeDlg dialog(module, width, height, refuse, owner);
    // On false the two outputs are left unset, so the caller must check the result before reading
    // them.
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
