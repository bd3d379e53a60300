// PDF export of the chosen thumbnails and sending the picture by mail.
#include "document/doc/OrdaneDoc.h"

#include "document/PictureTypes.h"
#include "document/doc/IMailComposer.h"
#include "document/doc/IThumbnailStrip.h"
#include "document/pdf/PdfExport.h"
#include "shell/MessageBoxTypes.h"

#include <QDir>
#include <QTemporaryFile>

#include <algorithm>

// The picture that is shown as a one-page PDF: its own file when that still holds it (a JPEG
// goes in without a second compression), else a JPEG copy of it as it is now.
bool COrdaneDoc::ExportShownPicture(const QString& target) {
    if (!currentPicture) {
        MessageBox(LoadString(kStringNoPictureToExport), MessageBox::Ok | MessageBox::IconInformation);
        return false;
    }
    QString error;
    bool exported;
    if (typeFromExtension(pathName) != kTypeNone && savedState.Matches(*currentPicture, pathName)) {
        exported = ExportPicturesToPdf({pathName}, target, &error);
    } else {
        const QString folder = services.temporaryFolder.isEmpty() ? QDir::tempPath() : services.temporaryFolder;
        QTemporaryFile copy(folder + QStringLiteral("/tessel-pdf-XXXXXX.jpg"));
        if (!copy.open()) {
            MessageBox(copy.errorString(), MessageBox::Ok | MessageBox::IconError);
            return false;
        }
        copy.close();
        if (!currentPicture->Save(copy.fileName(), kTypeJpg)) {
            MessageBox(currentPicture->LastError(), MessageBox::Ok);
            return false;
        }
        exported = ExportPicturesToPdf({copy.fileName()}, target, &error);
    }
    if (!exported && !error.isEmpty())
        MessageBox(error, MessageBox::Ok | MessageBox::IconError);
    return exported;
}

bool COrdaneDoc::ExportPdf(const QString& target) {
    std::vector<int> chosen = thumbnailStrip ? thumbnailStrip->SelectedItems() : std::vector<int>();
    // Nothing chosen in the strip: the user means the picture in front of them.
    if (chosen.empty())
        return ExportShownPicture(target);
    if (thumbnailStrip->IsLoading()) {
        MessageBox(LoadString(kStringThumbnailsLoading), MessageBox::Ok);
        return false;
    }
    std::sort(chosen.begin(), chosen.end());
    QStringList paths;
    for (int index : chosen)
        paths.append(thumbnailStrip->ItemPath(index));

    QString error;
    if (!ExportPicturesToPdf(paths, target, &error)) {
        if (!error.isEmpty())
            MessageBox(error, MessageBox::Ok | MessageBox::IconError);
        return false;
    }
    return true;
}

// A copy of the picture for the mail program, written by the write step: the ".tmp" name
// makes it a bitmap. Empty when it cannot be written.
QString COrdaneDoc::WriteMailCopy() {
    const QString folder = services.temporaryFolder.isEmpty() ? QDir::tempPath() : services.temporaryFolder;
    QTemporaryFile file(folder + QStringLiteral("/TesselXXXXXX.tmp"));
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    const QString name = file.fileName();
    file.close();
    mailCopies.append(name);
    if (!WriteStep(name)) {
        QFile::remove(name);
        mailCopies.removeLast();
        return {};
    }
    return name;
}

void COrdaneDoc::OnSendMail() {
    if (!currentPicture) {
        MessageBox(LoadString(kStringNoPictureToMail), MessageBox::Ok | MessageBox::IconInformation);
        return;
    }
    // The file on disk goes as it is unless the document says it was changed; the copy is
    // written here, on this thread, so that the worker never reads the picture.
    const QString attachment = (!modified && !pathName.isEmpty()) ? pathName : WriteMailCopy();
    if (attachment.isEmpty() || !services.mailComposer)
        return;
    WaitForMailWorker();
    IMailComposer* composer = services.mailComposer;
    mailWorker = std::thread([composer, attachment] { composer->Compose(attachment); });
}

void COrdaneDoc::WaitForMailWorker() {
    if (mailWorker.joinable())
        mailWorker.join();
}
