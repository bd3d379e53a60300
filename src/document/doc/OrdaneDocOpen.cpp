// Every way a picture is opened or closed, and the question asked before it is replaced.
#include "document/doc/OrdaneDoc.h"

#include "document/PictureTypes.h"
#include "document/doc/IImageView.h"
#include "document/doc/IMainFrame.h"
#include "document/doc/IPicturePrompt.h"
#include "document/doc/IRecognitionPane.h"
#include "document/doc/IThumbnailStrip.h"
#include "base/MessageBoxTypes.h"

namespace {

std::unique_ptr<CPictureBuffer> DecodePicture(const QString& path, int type,
                                              PictureLoadFailure* failure = nullptr) {
    auto picture = std::make_unique<CPictureBuffer>();
    if (!picture->Load(path, type) || !picture->IsValid()) {
        if (failure)
            *failure = picture->LoadFailure();
        return nullptr;
    }
    return picture;
}

// The string that says why a picture could not be opened; 0 when the reason is not known
// better than "does not exist".
int ReasonStringOf(PictureLoadFailure failure) {
    switch (failure) {
    case PictureLoadFailure::Truncated:
        return COrdaneDoc::kStringFileTruncated;
    case PictureLoadFailure::TooLarge:
        return COrdaneDoc::kStringPictureTooLarge;
    case PictureLoadFailure::OutOfMemory:
        return COrdaneDoc::kStringOutOfMemory;
    case PictureLoadFailure::NotAPicture:
        return COrdaneDoc::kStringNotAPicture;
    default:
        return 0;
    }
}

} // namespace

QString COrdaneDoc::PromptForPictureToOpen() {
    if (!services.picturePrompt)
        return {};
    const PicturePromptRequest request =
        BuildPicturePromptRequest(false, kPromptCombinedType, QString(), PromptFlag::FileMustExist);
    PicturePromptResult result;
    if (!services.picturePrompt->Run(request, result))
        return {};
    return result.name;
}

void COrdaneDoc::ResetViewForNewPicture() {
    FitZoom();
    ResetTool();
    if (!imageView)
        return;
    imageView->Repaint(true);
    imageView->ClearSelectionRects();
    textPlacementArmed = false;
    DropTextDragImage();
    currentTool = 0;
}

void COrdaneDoc::ShowTextOfPicture(const QString& path) {
    QString text;
    const bool found = LookupRecognizedText(path, text);
    if (mainFrame)
        mainFrame->ShowRecognitionPane(found);
    if (recognitionPane)
        recognitionPane->SetText(found ? text : QString(), path);
}

void COrdaneDoc::AfterPictureOpened() {
    KeepBackupPicture();
    savedState.Record(*currentPicture, pathName);
    UpdateStatusPanes(kStatusAllPanes);
    ShowTextOfPicture(pathName);
}

// With no picture shown there is no picture's text to show; the save-modified step has kept
// it for its picture. Text typed in with no picture of its own is kept nowhere else and
// stays, as does a pane that shows nothing of a picture.
void COrdaneDoc::ClosePaneText() {
    if (!recognitionPane || recognitionPane->TextOwner().isEmpty())
        return;
    if (mainFrame)
        mainFrame->ShowRecognitionPane(false);
    recognitionPane->SetText(QString(), QString());
}

// After an open that failed once the old picture was gone: the window shows no picture and
// no file, as it does before the first picture is opened.
void COrdaneDoc::ShowNoPicture() {
    currentPicture.reset();
    savedState.Clear();
    if (imageView)
        imageView->Repaint(true);
    if (mainFrame)
        mainFrame->ShowRecognitionPane(false);
    if (recognitionPane)
        recognitionPane->SetText(QString(), QString());
    SetPathName(QString(), false);
    title = UntitledName();
}

// The open step behind File Open, dropped files, the command line and the recent-file list.
bool COrdaneDoc::OnOpenDocument(const QString& path) {
    const int type = typeFromExtension(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
    if (type == kTypeNone) {
        // Whatever way the file came in, the user learns why nothing opened; the picture
        // shown stays.
        MessageBox(LoadString(kStringTypeCannotBeOpened) + QStringLiteral("\r\n") + path,
                   MessageBox::Ok | MessageBox::IconInformation);
        return false;
    }

    PictureLoadFailure failure = PictureLoadFailure::None;
    currentPicture = DecodePicture(path, type, &failure);
    if (!currentPicture) {
        QString text = QStringLiteral("The picture does not exist, has been removed.");
        if (const int reason = ReasonStringOf(failure))
            text += QStringLiteral("\r\n") + LoadString(reason);
        MessageBox(text, MessageBox::Ok);
        ShowNoPicture();
        return false;
    }

    ResetViewForNewPicture();
    if (thumbnailStrip) {
        thumbnailStrip->AddPicture(path);
        thumbnailStrip->SelectItem(thumbnailStrip->ItemCount() - 1);
    }
    SetPathName(path);
    allPictures.push_back(PictureEntry::FromPath(path));
    AfterPictureOpened();
    return true;
}

bool COrdaneDoc::OpenPicturePath(const QString& path) {
    if (path.isEmpty()) {
        // Closing drops the undo slots too, so the changes are offered for saving first.
        if (!SaveModified())
            return false;
        currentPicture.reset();
        savedState.Clear();
        if (imageView)
            imageView->Repaint(true);
        ClosePaneText();
        SetPathName(UntitledName(), false);
        return true;
    }

    const int type = typeFromName(path);
    if (type == kTypeNone)
        return true;

    if (!SaveModified())
        return false;
    PictureLoadFailure failure = PictureLoadFailure::None;
    currentPicture = DecodePicture(path, type, &failure);
    // This path says nothing of a picture that cannot be read, but one that does not fit the
    // memory would otherwise look like an empty file.
    if (failure == PictureLoadFailure::OutOfMemory)
        ReportOutOfMemory();
    savedState.Clear();
    if (!imageView && mainFrame)
        mainFrame->SwitchCentreMode();
    ResetViewForNewPicture();
    SetPathName(path);
    if (currentPicture)
        AfterPictureOpened();
    else
        ShowTextOfPicture(path);
    return true;
}

bool COrdaneDoc::SaveModified() {
    // The pane's text goes back to the picture it belongs to, which after a batch need not
    // be the picture shown.
    if (recognitionPane)
        KeepPaneText();
    if (undoCount > 0) {
        const QString question = LoadString(kStringSaveChanges) + QStringLiteral("\r\n") + pathName;
        // A save that failed or was cancelled keeps the picture with its changes and undo
        // steps: the user was told why and can try another name or answer No.
        if (currentPicture && MessageBox(question, MessageBox::YesNo | MessageBox::IconQuestion) == MessageBox::IdYes &&
            !DoSave(pathName, true))
            return false;
    }
    DeleteUndoSlots();
    return true;
}
