// The save step, the write step and the Save, Save As, Save as JPG and Save as PDF commands.
#include "document/doc/OrdaneDoc.h"

#include "document/PictureTypes.h"
#include "document/doc/IPicturePrompt.h"
#include "document/doc/SaveNames.h"
#include "base/MessageBoxTypes.h"

#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>

namespace {

// A wait cursor while a picture is written, when there is a screen to show it on.
class CWaitCursor {
public:
    CWaitCursor() : active(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (active)
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~CWaitCursor() {
        if (active)
            QGuiApplication::restoreOverrideCursor();
    }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    bool active;
};

} // namespace

bool COrdaneDoc::RunSavePrompt(const QString& proposal, QString& chosen, int& chosenType) {
    if (!services.picturePrompt)
        return false;
    const PicturePromptRequest request =
        BuildPicturePromptRequest(true, saveType, proposal, PromptFlag::HideReadOnly | PromptFlag::PathMustExist);
    PicturePromptResult result;
    if (!services.picturePrompt->Run(request, result) || result.name.isEmpty())
        return false;
    chosen = ChosenNameWithExtension(request, result);
    chosenType = PromptTypeOfFilter(request, result.filterIndex);
    saveType = chosenType;
    return true;
}

bool COrdaneDoc::DoSave(const QString& target, bool replace) {
    if (!currentPicture)
        return false;

    QString name = target;
    int promptType = 0;
    if (name.isEmpty() || !IsSaveType(currentPicture->Type())) {
        if (currentPicture->Type() != kTypeNone)
            saveType = currentPicture->Type();
        if (!RunSavePrompt(ProposeSaveName(pathName, title, replace), name, promptType))
            return false;
    }

    const bool wasModified = modified;
    const bool existedBefore = QFileInfo::exists(name);
    // The file already holds this very picture: writing it again would only re-encode it.
    const bool unchanged = promptType != kTypePdf && savedState.Matches(*currentPicture, name);
    bool written = unchanged;
    if (!unchanged) {
        CWaitCursor waitCursor;
        written = WriteStep(name, promptType);
    }
    if (!written) {
        // A file the failed write left behind goes; one that was there before is the user's.
        if (target.isEmpty() && !existedBefore)
            QFile::remove(name);
        return false;
    }
    // A PDF export leaves the picture itself unsaved, so it keeps its file and its undo steps.
    if (promptType == kTypePdf)
        return true;
    if (replace) {
        SetPathName(name);
        savedState.Record(*currentPicture, name);
    } else {
        modified = wasModified;
    }
    DeleteUndoSlots();
    return true;
}

bool COrdaneDoc::WriteStep(const QString& target, int promptType) {
    if (promptType == kTypePdf)
        return ExportPdf(target);
    if (!currentPicture)
        return false;
    const int type = WriteTypeForName(target);
    if (type == kTypeNone) {
        // Without a word the user would take the picture for saved.
        MessageBox(LoadString(kStringCannotWriteType) + QStringLiteral("\r\n") + target, MessageBox::Ok);
        return false;
    }
    if (!currentPicture->Save(target, type)) {
        MessageBox(currentPicture->LastError(), MessageBox::Ok);
        return false;
    }
    return true;
}

void COrdaneDoc::OnFileSave() {
    const QFileInfo file(pathName);
    if (!pathName.isEmpty() && file.exists() && file.isWritable())
        DoSave(pathName, true);
    else
        DoSave(QString(), true);
}

void COrdaneDoc::OnFileSaveAs() { DoSave(QString(), true); }

void COrdaneDoc::SaveAsType(int type) {
    saveType = type;
    QString name;
    int chosenType = 0;
    if (RunSavePrompt(WithoutExtension(pathName), name, chosenType))
        WriteStep(name, chosenType);
}

void COrdaneDoc::OnSaveAsJpg() { SaveAsType(kTypeJpg); }
void COrdaneDoc::OnSaveAsPdf() { SaveAsType(kTypePdf); }
