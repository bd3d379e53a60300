// Moving through the thumbnail strip, listing a folder into it, and dragging files out.
#include "document/doc/OrdaneDoc.h"

#include "document/doc/FileDragData.h"
#include "document/doc/FolderListing.h"
#include "document/doc/IFileDragSource.h"
#include "document/doc/IMainFrame.h"
#include "document/doc/IThumbnailStrip.h"

#include <QMimeData>

void COrdaneDoc::OpenStepped(bool forward) {
    if (!thumbnailStrip)
        return;
    const std::vector<int> before = thumbnailStrip->SelectedItems();
    const QString path = forward ? thumbnailStrip->NextPath(true) : thumbnailStrip->PreviousPath(true);
    // The selection moved ahead of the picture; a picture that stays takes it back.
    if (!path.isEmpty() && !OpenPicturePath(path) && !before.empty())
        thumbnailStrip->SelectItem(before.front());
}

void COrdaneDoc::OnPreviousPicture() { OpenStepped(false); }

void COrdaneDoc::OnNextPicture() { OpenStepped(true); }

void COrdaneDoc::OnFirstPicture() {
    if (!thumbnailStrip || thumbnailStrip->ItemCount() == 0)
        return;
    if (thumbnailStrip->OpenItem(0))
        thumbnailStrip->SelectItem(0);
}

void COrdaneDoc::OnLastPicture() {
    if (!thumbnailStrip || thumbnailStrip->ItemCount() == 0)
        return;
    const int last = thumbnailStrip->ItemCount() - 1;
    if (thumbnailStrip->OpenItem(last))
        thumbnailStrip->SelectItem(last);
}

void COrdaneDoc::OnSwitchViewMode() {
    if (mainFrame)
        mainFrame->SwitchCentreMode();
    DropTextDragImage();
}

void COrdaneDoc::ListFolder(const QString& path) {
    if (path.isEmpty())
        return;
    const std::vector<PictureEntry> entries = ListPictureFiles(path);
    allPictures.insert(allPictures.end(), entries.begin(), entries.end());
    if (thumbnailStrip && !entries.empty()) {
        thumbnailStrip->FillFromFolder(entries);
        thumbnailStrip->SortEntries();
        thumbnailStrip->SelectItem(0);
        // The picture of the folder left behind is no longer listed: show the one selected.
        thumbnailStrip->OpenItem(0);
    }
    UpdateStatusPanes(kStatusAllPanes);
}

// Does nothing without a drag source or paths.
void COrdaneDoc::StartFileDrag(const QStringList& paths) {
    if (!services.dragSource || paths.isEmpty())
        return;
    services.dragSource->Run(BuildFileDragData(paths), Qt::CopyAction | Qt::MoveAction);
}
