// The application's own document and the services it is given.
#include "shell/OrdaneApp.h"

#include "config/CaptureSettings.h"
#include "document/doc/OrdaneDoc.h"
#include "document/doc/XdgMailComposer.h"
#include "document/doc/ui/QtFileDragSource.h"
#include "document/doc/ui/QtPicturePrompt.h"
#include "recognition/ui/MessageBoxRecognitionPrompts.h"
#include "recognition/ui/RecognizeView.h"
#include "shell/MainFrame.h"
#include "document/doc/ui/ResizeDlg.h"
#include "base/MessageBoxTypes.h"
#include "shell/QtOperationUi.h"
#include "shell/QtRecognitionUi.h"
#include "views/OrdaneView.h"

void COrdaneApp::CreateDocument() {
    if (document)
        return; // one was handed in
    DocumentServices services;
    services.messageBoxes = this;
    services.picturePrompt = environment.picturePrompt;
    if (!services.picturePrompt) {
        ownPicturePrompt = std::make_unique<CQtPicturePrompt>();
        services.picturePrompt = ownPicturePrompt.get();
    }
    mailComposer = std::make_unique<CXdgMailComposer>();
    services.mailComposer = mailComposer.get();
    dragSource = std::make_unique<CQtFileDragSource>();
    services.dragSource = dragSource.get();
    // The module is looked up at each call: a language change restarts the program anyway,
    // but the document must never keep a text of a module that is gone.
    services.loadString = [this](int id) { return LoadString(id); };
    services.addToRecentFiles = [this](const QString& path) { AddToRecentFileList(path); };
    // Recognition: the engine reads its data from the program folder with the loaded
    // configuration; the search bar's buttons are the document's commands.
    services.ocrConfig = &config;
    services.settings = &config;
    services.programFolder = ProgramFolder();
    services.languageIndex = languageIndex;
    services.languageCode = languageCode;
    services.application = this;
    recognitionPrompts = std::make_unique<CMessageBoxRecognitionPrompts>(*environment.presenter, this,
                                                                         environment.exitProcess);
    services.recognitionPrompts = recognitionPrompts.get();
    if (const CResourceModule* module = LanguageModule()) {
        recognitionUi = std::make_unique<CQtRecognitionUi>(*module, [this](int id) {
            if (ownDocument)
                ownDocument->CommandTarget()->Execute(id);
        });
        services.recognitionUi = recognitionUi.get();
        operationUi = std::make_unique<CQtOperationUi>(*module, [this](int stringId) {
            DoMessageBox(LoadString(stringId), MessageBox::Ok | MessageBox::IconError);
        });
        services.operationUi = operationUi.get();
    }
    ownDocument = std::make_unique<COrdaneDoc>(std::move(services));
    document = ownDocument.get();
}

void COrdaneApp::AttachDocumentWidgets(CMainFrame& frame) {
    // The file dialog is modal on the frame; a file dragged out leaves from the picture.
    if (ownPicturePrompt)
        ownPicturePrompt->SetOwner(&frame);
    if (dragSource)
        dragSource->SetSource(frame.PictureView());
    if (recognitionUi)
        recognitionUi->AttachFrame(frame);
    if (operationUi)
        operationUi->SetOwner(&frame);
    if (ownDocument && frame.RecognitionPane())
        frame.RecognitionPane()->SetTextDragState(ownDocument.get());
    // A preset capture region kept on a picture is what the next photographs are cut to.
    if (COrdaneView* view = frame.PictureView()) {
        view->SetPresetRegionStored([this, &frame] {
            frame.SetPresetRegionDefined(true);
            config.SetString(CaptureKeys::kSection, CaptureKeys::kSizePicture, CaptureSettings::kPresetRegion);
        });
    }
}
