#include "document/doc/OrdaneDoc.h"

#include "document/doc/IImageView.h"
#include "document/doc/IMainFrame.h"
#include "recognition/BatchRecognizer.h"
#include "recognition/RecognitionDocument.h"
#include "recognition/RecognitionPrompts.h"
#include "recognition/RecognitionSession.h"
#include "base/BackgroundJob.h"
#include "base/MessageBoxPresenter.h"
#include "base/MessageBoxTypes.h"

#include <QTemporaryDir>

COrdaneDoc::COrdaneDoc(DocumentServices documentServices)
    : services(std::move(documentServices)), operationJob(std::make_unique<CBackgroundJob>()),
      exportJob(std::make_unique<CBackgroundJob>()) {
    title = UntitledName();
    // Before the wait dialog's own connection: the picture is whole again when it closes.
    QObject::connect(operationJob.get(), &CBackgroundJob::Finished, operationJob.get(), [this] { ConcludeOperation(); });
    RegisterCommands();
}

// Defined here because destroying the unique_ptr members needs complete types, which the header
// only declares.
COrdaneDoc::~COrdaneDoc() = default;

QString COrdaneDoc::LoadString(int id) const { return services.loadString ? services.loadString(id) : QString(); }

int COrdaneDoc::MessageBox(const QString& text, unsigned type) {
    // With no one to ask, a yes/no question counts as No and any other box as OK.
    if (!services.messageBoxes)
        return (type & MessageBox::ButtonMask) == MessageBox::YesNo ? MessageBox::IdNo : MessageBox::IdOk;
    return services.messageBoxes->DoMessageBox(text, type);
}

QString COrdaneDoc::UntitledName() const {
    // Takes field 1: "A\nB\nC" gives "B", and a string with a single field gives an empty name.
    const QString name = LoadString(kStringDocument).split(QLatin1Char('\n')).value(1);
    // Only a missing language module leaves it empty; a title must still read as one.
    return name.isEmpty() ? QStringLiteral("Untitled") : name;
}

void COrdaneDoc::SetPathName(const QString& path, bool addToRecentFiles) {
    pathName = path;
    // Keeps the text after the last slash: "/pics/a.png" gives "a.png". Without a slash
    // lastIndexOf returns -1, so the whole path becomes the title.
    title = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (addToRecentFiles && services.addToRecentFiles && !path.isEmpty())
        services.addToRecentFiles(path);
    // The status bar names the file: it must follow every change of the name.
    UpdateStatusPanes(kStatusAllPanes);
}

bool COrdaneDoc::IsPictureMode() const { return !mainFrame || mainFrame->CentreMode() != IMainFrame::kLiveMode; }

void COrdaneDoc::DeleteUndoSlots() {
    for (auto& slot : undoSlots)
        slot.reset();
    undoCount = 0;
}

bool COrdaneDoc::OnNewDocument() {
    // A new document starts without a picture, so nothing of the old one is left to print,
    // save or recognise.
    const bool hadPicture = currentPicture != nullptr;
    if (hadPicture) {
        ResetTool();
        currentTool = 0;
        currentPicture.reset();
        savedState.Clear();
        DeleteUndoSlots();
        if (imageView)
            imageView->Repaint(true);
    }
    ClosePaneText();
    pathName.clear();
    title = UntitledName();
    modified = false;
    if (hadPicture)
        UpdateStatusPanes(kStatusAllPanes);
    return true;
}

bool COrdaneDoc::NewDocument() {
    if (!SaveModified())
        return false;
    return OnNewDocument();
}

bool COrdaneDoc::OpenDocumentFile(const QString& path) {
    if (!SaveModified())
        return false;
    return OnOpenDocument(path);
}
