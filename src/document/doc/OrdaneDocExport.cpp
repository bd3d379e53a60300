// PDF export of the chosen thumbnails and sending the picture by mail.
#include "document/doc/OrdaneDoc.h"

#include "document/PictureTypes.h"
#include "document/doc/IMailComposer.h"
#include "document/doc/IOperationUi.h"
#include "document/doc/IThumbnailStrip.h"
#include "document/pdf/PdfExport.h"
#include "recognition/BatchRecognizer.h"
#include "recognition/TextLayerWords.h"
#include "base/BackgroundJob.h"
#include "base/MessageBoxTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>

// The picture that is shown as a one-page PDF: its own file when that still holds it (a JPEG
// goes in without a second compression), else a JPEG copy of it as it is now.
bool COrdaneDoc::ExportShownPicture(const QString& target) {
    if (!currentPicture) {
        MessageBox(LoadString(kStringNoPictureToExport), MessageBox::Ok | MessageBox::IconInformation);
        return false;
    }
    if (typeFromExtension(pathName) != kTypeNone && savedState.Matches(*currentPicture, pathName)) {
        // The file is the picture shown, so the words recognised on it still lie where they were.
        return RunPdfExport({pathName}, target, PdfTextLayers({pathName}));
    }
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
    // The copy lives until the export's worker has ended.
    return RunPdfExport({copy.fileName()}, target, {});
}

bool COrdaneDoc::RunPdfExport(const QStringList& paths, const QString& target, std::vector<PictureWords> layers) {
    if (!exportJob || exportJob->IsRunning())
        return false;
    // Written by the worker, read here once it has ended.
    PdfExportError error;
    bool exported = false;
    const auto start = [&] {
        return exportJob->Start([&, paths, target, layers = std::move(layers)](CJobControl& control) {
            PdfExportSteps steps;
            steps.page = [&control](int number, int count) { control.Progress(number, count); };
            steps.cancelled = [&control] { return control.Cancelled(); };
            exported = ExportPicturesToPdf(paths, target, &error, &layers, &steps);
        });
    };
    bool started = false;
    if (services.operationUi)
        services.operationUi->RunExportWaitDialog(*exportJob, [&] { return started = start(); });
    else
        started = start();
    if (!started)
        return false;
    exportJob->Wait();
    switch (exportJob->LastOutcome()) {
    case CBackgroundJob::Outcome::OutOfMemory:
        MessageBox(LoadString(kStringOutOfMemory), MessageBox::Ok | MessageBox::IconError);
        return false;
    case CBackgroundJob::Outcome::Failed:
        MessageBox(LoadString(kStringExportFailed), MessageBox::Ok | MessageBox::IconError);
        return false;
    default:
        break;
    }
    if (!exported)
        ShowPdfExportError(error);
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
    if (!OfferRecognitionBeforeExport(paths))
        return false;

    // The texts are read here, on their own thread; the worker gets a copy of their words.
    return RunPdfExport(paths, target, PdfTextLayers(paths));
}

void COrdaneDoc::ShowPdfExportError(const PdfExportError& error) {
    const QString message = PdfExportMessage(error, [this](int id) { return LoadString(id); });
    if (!message.isEmpty())
        MessageBox(message, MessageBox::Ok | MessageBox::IconError);
}

// A page without recognised words goes into a searchable PDF as a bare picture that no search
// finds: the user may have those pictures recognised first. False when the user cancels.
bool COrdaneDoc::OfferRecognitionBeforeExport(const QStringList& paths) {
    if (!searchablePdf || !ocrWorker || ocrWorker->IsRunning())
        return true;
    QStringList unrecognised;
    for (const QString& path : paths) {
        if (TextLayerWords::ForExport(recognizedTexts, path).words.empty())
            unrecognised.append(path);
    }
    if (unrecognised.isEmpty())
        return true;
    const int text = paths.size() == 1          ? PdfExportTexts::kPictureUnrecognised
                     : unrecognised.size() == 1 ? PdfExportTexts::kOneUnrecognised
                                                : PdfExportTexts::kUnrecognised;
    const int answer = MessageBox(LoadString(text).arg(QString::number(unrecognised.size()), QString::number(paths.size())),
                                  MessageBox::YesNoCancel | MessageBox::IconQuestion);
    if (answer == MessageBox::IdCancel)
        return false;
    if (answer == MessageBox::IdYes) {
        RecognizePictures(unrecognised, ocrMode);
        // The export reads the texts the batch wrote: its worker must have ended.
        if (ocrWorker->IsRunning())
            ocrWorker->Wait();
    }
    return true;
}

std::vector<PictureWords> COrdaneDoc::PdfTextLayers(const QStringList& paths) const {
    std::vector<PictureWords> layers;
    if (!searchablePdf)
        return layers;
    layers.reserve(static_cast<std::size_t>(paths.size()));
    for (const QString& path : paths)
        layers.push_back(TextLayerWords::ForExport(recognizedTexts, path));
    return layers;
}

bool COrdaneDoc::PictureUnchanged() const {
    return currentPicture && !modified && undoCount == 0 && !pathName.isEmpty() && QFileInfo(pathName).isFile();
}

// A JPEG of the picture for the mail program, named after the picture so that the recipient
// sees a sensible name, in a folder only this user can read. Empty when it cannot be written.
QString COrdaneDoc::WriteMailCopy() {
    const QString parent = services.temporaryFolder.isEmpty() ? QDir::tempPath() : services.temporaryFolder;
    auto folder = std::make_unique<QTemporaryDir>(parent + QStringLiteral("/Tessel-mail-XXXXXX"));
    if (!folder->isValid())
        return {};
    QFile::setPermissions(folder->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QString base = QFileInfo(pathName).completeBaseName();
    if (base.isEmpty())
        base = QFileInfo(title).completeBaseName();
    if (base.isEmpty())
        base = UntitledName();
    const QString name = folder->filePath(base + QStringLiteral(".jpg"));
    if (!WriteStep(name))
        return {};
    mailFolders.push_back(std::move(folder));
    return name;
}

void COrdaneDoc::OnSendMail() {
    if (!currentPicture) {
        MessageBox(LoadString(kStringNoPictureToMail), MessageBox::Ok | MessageBox::IconInformation);
        return;
    }
    // The file on disk goes as it is while it still is the picture shown; otherwise a copy
    // written here, on the user-interface thread that owns the picture.
    const QString attachment = PictureUnchanged() ? pathName : WriteMailCopy();
    if (attachment.isEmpty() || !services.mailComposer)
        return;
    std::weak_ptr<int> alive = lifeToken;
    services.mailComposer->Compose(attachment, [this, alive] {
        if (alive.lock())
            MessageBox(LoadString(kStringNoMailProgram), MessageBox::Ok);
    });
}
