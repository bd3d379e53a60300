// The strip's commands: deleting the chosen pictures, redrawing and removing every picture,
// with the questions they ask.
#include "platform/commands/CommandIds.h"
#include "views/ThumbStrip.h"

#include "document/doc/OrdaneDoc.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandTarget.h"
#include "base/MessageBoxPresenter.h"
#include "base/MessageBoxTypes.h"
#include "views/ThumbDeleteSteps.h"

#include <QFile>

#include <algorithm>

// Without a document or a message box service the answer is IdCancel, which makes the commands
// that ask first do nothing. A missing string loader only leaves the text empty.
int CThumbStrip::ShowMessage(int stringId, unsigned type) {
    if (!doc)
        return MessageBox::IdCancel;
    DocumentServices& services = doc->Services();
    if (!services.messageBoxes)
        return MessageBox::IdCancel;
    const QString text = services.loadString ? services.loadString(stringId) : QString();
    return services.messageBoxes->DoMessageBox(text, type);
}

// Every entry with this path goes, and its recognized text with it, so nothing of the picture
// stays behind in the document's lists.
void CThumbStrip::ForgetPicture(const QString& path) {
    if (!doc)
        return;
    // The run's list drops the picture by its path: it is kept in the order pictures were met,
    // which is not the strip's order.
    std::erase_if(doc->allPictures, [&path](const PictureEntry& entry) { return entry.path == path; });
    doc->recognizedTexts.Remove(path);
}

bool CThumbStrip::PrepareContextMenu(int item) {
    // Stored before the checks, because OnDelete later hands hitIndex to AfterDelete to choose
    // what is opened next.
    hitIndex = item;
    if (item < 0 || item >= ItemCount())
        return false;
    if (doc && doc->IsWorkerBusy()) {
        ShowMessage(kStringOperationRunning, MessageBox::Ok);
        return false;
    }
    return true;
}

void CThumbStrip::OnDeleteKey() {
    // A key press has no pointer position, so the first selected item stands in for the item under
    // the pointer.
    hitIndex = FirstSelected();
    if (hitIndex < 0)
        return;
    if (doc && doc->IsWorkerBusy()) {
        ShowMessage(kStringOperationRunning, MessageBox::Ok);
        return;
    }
    OnDelete();
}

int CThumbStrip::AskDeleteAndClosePicture() {
    const int answer =
        ShowMessage(kStringDeleteQuestion, MessageBox::YesNoCancel | MessageBox::IconQuestion | MessageBox::DefaultButton2);
    if (answer != MessageBox::IdYes && answer != MessageBox::IdNo)
        return MessageBox::IdCancel;
    // Closed before the files go, so an offer to save the picture cannot bring one back; a
    // picture whose changes could not be saved stays, and every entry with it.
    if (doc && !doc->OpenPicturePath(QString()))
        return MessageBox::IdCancel;
    return answer;
}

void CThumbStrip::OnDelete() {
    const std::vector<int> chosen = SelectedItems();
    if (chosen.empty())
        return;
    if (IsLoading()) {
        ShowMessage(kStringLoading, MessageBox::Ok);
        return;
    }
    const int answer = AskDeleteAndClosePicture();
    if (answer == MessageBox::IdCancel)
        return;
    // The append loader's thumbnail is matched by path, so rows may go while it runs.
    const int first = chosen.front();
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) {
        const QString path = ItemPath(*it);
        list.Remove(*it);
        if (answer == MessageBox::IdYes && !path.isEmpty())
            QFile::remove(path);
        ForgetPicture(path);
    }
    const DeleteOutcome outcome = AfterDelete(first, hitIndex, ItemCount());
    if (outcome.open >= 0) {
        SelectOnly(outcome.open);
        OpenItemAt(outcome.open);
    } else {
        selection.clearSelection();
    }
    currentIndex = outcome.current;
    hitIndex = -1;
}

void CThumbStrip::OnRemoveAll() {
    const int answer = AskDeleteAndClosePicture();
    if (answer == MessageBox::IdCancel)
        return;
    StopLoading();
    folderPath.clear();
    const std::vector<PictureEntry> removed = list.Entries();
    list.Reset({});
    hasBox = false;
    if (answer == MessageBox::IdYes) {
        for (const PictureEntry& entry : removed) {
            if (!entry.path.isEmpty())
                QFile::remove(entry.path);
        }
    }
    if (doc) {
        doc->allPictures.clear();
        doc->recognizedTexts.Clear();
    }
    currentIndex = -1;
    hitIndex = -1;
    lastClicked = -1;
}

void CThumbStrip::RegisterCommands(CCommandTarget& target) {
    target.OnCommand(CommandId::ThumbDelete, [this] { OnDelete(); });
    target.OnUpdate(CommandId::ThumbDelete, [this](CCmdUI& ui) { ui.Enable(selection.hasSelection()); });
    target.OnCommand(CommandId::ThumbRefresh, [this] { OnRefresh(); });
    target.OnUpdate(CommandId::ThumbRefresh, [this](CCmdUI& ui) { ui.Enable(ItemCount() > 0); });
    target.OnCommand(CommandId::ThumbRemoveAll, [this] { OnRemoveAll(); });
    target.OnUpdate(CommandId::ThumbRemoveAll, [this](CCmdUI& ui) { ui.Enable(ItemCount() > 0); });
}
