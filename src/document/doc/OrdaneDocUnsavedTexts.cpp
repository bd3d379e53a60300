// Recognised texts live only for the run: what the user edited is offered for saving as a
// file before the program closes or restarts.
#include "document/doc/OrdaneDoc.h"
#include "platform/commands/CommandIds.h"

#include "document/doc/IRecognitionPane.h"
#include "document/doc/IRecognitionUi.h"
#include "recognition/TextExport.h"
#include "base/MessageBoxTypes.h"
#include "base/SystemError.h"

#include <vector>

namespace {

struct UnsavedText {
    QString path; // the picture the text belongs to
    QString text;
};

} // namespace

void COrdaneDoc::KeepPaneText() {
    const QString owner = recognitionPane->TextOwner();
    StoreRecognizedText(recognitionPane->Text(), owner);
    if (recognitionPane->IsEdited() && recognizedTexts.Contains(owner) && !editedTexts.contains(owner))
        editedTexts.append(owner);
}

void COrdaneDoc::MarkTextSaved(const QString& path) {
    editedTexts.removeAll(path);
    if (recognitionPane && recognitionPane->TextOwner() == path)
        recognitionPane->MarkSaved();
}

void COrdaneDoc::ReportTextNotWritten(const QString& file, int errorCode) {
    MessageBox(FormatSystemError(LoadString(kStringTextNotWritten).arg(file), errorCode),
               MessageBox::Ok | MessageBox::IconError);
}

bool COrdaneDoc::OfferUnsavedRecognizedTexts() {
    std::vector<UnsavedText> unsaved;
    for (const QString& path : editedTexts) {
        QString text;
        if (LookupRecognizedText(path, text) && !text.isEmpty())
            unsaved.push_back({path, text});
    }
    // The pane's text as it stands, edited since it was shown, whether or not a picture keeps
    // an entry for it (text dropped from an area recognition need not).
    if (recognitionPane && recognitionPane->IsEdited()) {
        const QString owner = recognitionPane->TextOwner();
        std::erase_if(unsaved, [&owner](const UnsavedText& entry) { return entry.path == owner; });
        if (!recognitionPane->Text().isEmpty())
            unsaved.push_back({owner, recognitionPane->Text()});
    }
    if (unsaved.empty())
        return true;

    const int answer = MessageBox(LoadString(kStringTextNotSaved), MessageBox::YesNoCancel | MessageBox::IconQuestion);
    if (answer == MessageBox::IdCancel)
        return false;
    if (answer != MessageBox::IdYes) {
        for (const UnsavedText& entry : unsaved)
            MarkTextSaved(entry.path);
        return true;
    }
    // One save dialog per text, named after its picture. A cancelled dialog, or a file that
    // cannot be written (the user is told why), keeps the program open with the texts not
    // yet saved.
    for (const UnsavedText& entry : unsaved) {
        const int command = CommandId::SaveRecognizedText;
        // Text typed into the pane with no picture of its own is named after the one shown.
        const QString picture = entry.path.isEmpty() ? pathName : entry.path;
        const TextExport::SaveRequest request{TextExport::ProposedName(command, picture, pathName),
                                              TextExport::DefaultSuffix(command), TextExport::Filters(command)};
        const QString file = services.recognitionUi ? services.recognitionUi->AskTextFilePath(request) : QString();
        if (file.isEmpty())
            return false;
        int errorCode = 0;
        if (!TextExport::WriteTextFile(file, entry.text, errorCode, services.fileOperations)) {
            ReportTextNotWritten(file, errorCode);
            return false;
        }
        MarkTextSaved(entry.path);
    }
    return true;
}
