// Recognition as the user meets it: a batch over the pictures chosen in the thumbnail strip,
// area recognition on the shown picture, saving the text and searching the pictures by it.
#include "document/doc/OrdaneDoc.h"

#include "document/doc/IMainFrame.h"
#include "document/doc/IRecognitionPane.h"
#include "document/doc/IRecognitionUi.h"
#include "document/doc/IThumbnailStrip.h"
#include "document/pdf/PdfExportOptions.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandIds.h"
#include "recognition/AreaRecognition.h"
#include "recognition/BatchRecognizer.h"
#include "recognition/DocumentLanguages.h"
#include "recognition/PictureFileRecognition.h"
#include "recognition/PictureSearch.h"
#include "recognition/RecognitionDocument.h"
#include "recognition/RecognitionPrompts.h"
#include "recognition/RecognitionSession.h"
#include "recognition/TextExport.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cstdlib>

namespace {

// Without the program's message boxes (tests, tools) an engine fault still ends the process:
// the engine's state is unknown after it and nothing more may be recognised.
class CQuietRecognitionPrompts : public CRecognitionPrompts {
public:
    void EngineFault(const QString&) override { std::_Exit(-1); }
    void RecognitionFailed(const QString&) override {}
};

// The document as search sees it. The strip the results go to is the document's own: it is
// refilled rather than replaced, which leaves the same list on screen.
class CRecognitionDocumentLink : public IRecognitionDocument {
public:
    explicit CRecognitionDocumentLink(COrdaneDoc& document) : doc(document) {}

    QStringList AllPictures() const override {
        QStringList paths;
        paths.reserve(static_cast<qsizetype>(doc.allPictures.size()));
        for (const PictureEntry& entry : doc.allPictures)
            paths.append(entry.path);
        return paths;
    }

    QStringList ReplaceThumbnailList(const QStringList& paths) override {
        IThumbnailStrip* strip = doc.ThumbnailStrip();
        if (!strip)
            return paths;
        std::vector<PictureEntry> entries;
        entries.reserve(static_cast<size_t>(paths.size()));
        for (const QString& path : paths)
            entries.push_back(PictureEntry::FromPath(path));
        // Filling from an empty folder keeps the strip as it was; a search without a match
        // must show no picture.
        if (entries.empty())
            strip->Clear();
        else
            strip->FillFromFolder(entries);
        strip->SortEntries();
        QStringList listed;
        for (int i = 0; i < strip->ItemCount(); ++i)
            listed.append(strip->ItemPath(i));
        return listed;
    }

    void OpenPicturePath(const QString& path) override { doc.OpenPicturePath(path); }

    void ShowRecognitionPane(bool show) override {
        if (doc.MainFrame())
            doc.MainFrame()->ShowRecognitionPane(show);
    }

    void SetRecognitionText(const QString& text) override {
        if (doc.RecognitionPane())
            doc.RecognitionPane()->SetText(text, doc.PathName());
    }

private:
    COrdaneDoc& doc;
};

} // namespace

void COrdaneDoc::SetUpRecognition() {
    if (services.ocrConfig) {
        ocrSession = std::make_unique<CRecognitionSession>(*services.ocrConfig, services.programFolder,
                                                           services.ocrEngine);
        ocrSession->SetUiLanguage(services.languageCode);
        ApplyDocumentLanguages();
        ocrWorker = std::make_unique<CBatchRecognizer>(*ocrSession, recognizedTexts, Prompts(),
                                                       services.application);
    }
    searchLink = std::make_unique<CRecognitionDocumentLink>(*this);

    using namespace CommandId;
    // The area tools toggle like the other mouse tools; choosing one also readies the session
    // and opens the pane the recognised text is dragged into.
    for (int id : {ToolAreaRecognition, ToolAreaRecognition2}) {
        commands.OnCommand(id, [this, id] {
            SelectTool(id);
            if (ocrSession)
                ocrSession->SetCodeMode(OcrCodeMode());
            ocrMode = id == ToolAreaRecognition ? 2 : 1;
            if (mainFrame)
                mainFrame->ShowRecognitionPane(true);
        });
    }

    commands.OnCommand(RecognizeChosen, [this] { OnRecognizeChosen(2); });
    commands.OnCommand(RecognizeChosen1, [this] { OnRecognizeChosen(1); });
    for (int id : {RecognizeChosen, RecognizeChosen1})
        commands.OnUpdate(id, [this](CCmdUI& ui) { ui.Enable(IsPictureMode() && !IsRecognitionRunning()); });

    for (int id : {SaveRecognizedText, SaveRecognizedWord}) {
        commands.OnCommand(id, [this, id] { OnSaveRecognizedText(id); });
        commands.OnUpdate(id, [this](CCmdUI& ui) { ui.Enable(recognizedTexts.Contains(PaneTextPicturePath())); });
    }

    // The PDF export's text layer is a recognition option: it carries the recognised words.
    searchablePdf = PdfExportOptions::TextLayer(services.settings ? services.settings : services.ocrConfig);
    commands.OnCommand(SearchablePdf, [this] {
        searchablePdf = !searchablePdf;
        if (services.settings)
            PdfExportOptions::SetTextLayer(*services.settings, searchablePdf);
    });
    commands.OnUpdate(SearchablePdf, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(searchablePdf);
    });

    // Every recognition reads the chosen languages: areas, batches and picture files alike.
    commands.OnCommand(ChooseDocumentLanguages, [this] { OnDocumentLanguages(); });
    commands.OnUpdate(ChooseDocumentLanguages,
                      [this](CCmdUI& ui) { ui.Enable(ocrSession != nullptr && !IsRecognitionRunning()); });

    commands.OnCommand(ShowSearchBar, [this] { OnShowSearchBar(); });
    commands.OnUpdate(ShowSearchBar,
                      [this](CCmdUI& ui) { ui.Enable(IsPictureMode() && !recognizedTexts.IsEmpty()); });
    commands.OnCommand(Search, [this] {
        OnSearch(services.recognitionUi ? services.recognitionUi->SearchText() : QString());
    });
    commands.OnCommand(ShowAllPictures, [this] { OnSearch(QString()); });
    for (int id : {Search, ShowAllPictures})
        commands.OnUpdate(id, [](CCmdUI& ui) { ui.Enable(true); });
}

CRecognitionPrompts& COrdaneDoc::Prompts() {
    if (services.recognitionPrompts)
        return *services.recognitionPrompts;
    if (!quietPrompts)
        quietPrompts = std::make_unique<CQuietRecognitionPrompts>();
    return *quietPrompts;
}

bool COrdaneDoc::IsRecognitionRunning() const { return ocrWorker && ocrWorker->IsRunning(); }

int COrdaneDoc::OcrCodeMode() const { return PictureFileRecognition::CodeModeForLanguage(services.languageIndex); }

QString COrdaneDoc::FirstChosenPicturePath() const {
    if (!thumbnailStrip)
        return {};
    const std::vector<int> chosen = thumbnailStrip->SelectedItems();
    return chosen.empty() ? QString() : thumbnailStrip->ItemPath(chosen.front());
}

QString COrdaneDoc::PaneTextPicturePath() const {
    // The pane knows whose text it shows; the strip's selection may have moved on since.
    const QString owner = recognitionPane ? recognitionPane->TextOwner() : QString();
    return owner.isEmpty() ? FirstChosenPicturePath() : owner;
}

void COrdaneDoc::OnRecognizeChosen(int mode) {
    if (!ocrWorker || ocrWorker->IsRunning())
        return;
    // The strip's list is read here, on the user-interface thread that owns it; the worker
    // only gets the paths.
    QStringList paths;
    if (thumbnailStrip) {
        for (int index : thumbnailStrip->SelectedItems())
            paths.append(thumbnailStrip->ItemPath(index));
    }
    RecognizePictures(paths, mode);
}

void COrdaneDoc::RecognizePictures(const QStringList& paths, int mode) {
    if (!ocrWorker || ocrWorker->IsRunning())
        return;
    BatchJob job;
    job.paths = paths;
    // Texts recognised afresh replace what the user edited in them.
    for (const QString& path : job.paths)
        editedTexts.removeAll(path);
    job.mode = mode;
    job.codeMode = OcrCodeMode();
    job.failureText = LoadString(RecognitionTexts::kFailureStringId);
    ocrMode = mode;

    ocrWorkerBusy.store(true);
    const auto start = [this, &job] { return ocrWorker->Start(std::move(job)); };
    if (services.recognitionUi) {
        services.recognitionUi->RunBatchWaitDialog(*ocrWorker, start);
    } else if (start()) {
        ocrWorker->Wait();
    }
    ocrWorkerBusy.store(false);
}

void COrdaneDoc::OnRecognitionDone() {
    // With nothing chosen there is no picture to keep a text for: an entry under an empty
    // path would only make the search bar think something was recognised.
    const QString path = FirstChosenPicturePath();
    const QString text = path.isEmpty() ? QString() : recognizedTexts.TextOrCreate(path);
    if (mainFrame)
        mainFrame->ShowRecognitionPane(true);
    if (recognitionPane)
        recognitionPane->SetText(text, path);
}

void COrdaneDoc::OnSaveRecognizedText(int command) {
    if (!services.recognitionUi)
        return;
    IRecognitionUi& ui = *services.recognitionUi;
    // The file is named after the picture whose text it receives, whichever is shown.
    const QString picture = PaneTextPicturePath();
    TextExport::WriteFailure failure;
    const bool saved = TextExport::SaveRecognizedText(
        command, recognizedTexts, picture, picture, recognitionPane ? recognitionPane->Text() : QString(),
        [&ui](const TextExport::SaveRequest& request) { return ui.AskTextFilePath(request); }, &failure,
        services.fileOperations);
    // A text that did not reach its file stays unsaved, so the question at the end still comes.
    if (failure.errorCode != 0)
        ReportTextNotWritten(failure.path, failure.errorCode);
    if (saved && recognitionPane)
        MarkTextSaved(recognitionPane->TextOwner());
}

void COrdaneDoc::ApplyDocumentLanguages() {
    if (!ocrSession)
        return;
    const CConfigFile* stored = services.settings ? services.settings : services.ocrConfig;
    // A language whose data has gone since it was chosen would fail every recognition.
    ocrSession->SetDocumentLanguages(
        stored ? DocumentLanguages::EngineSetting(DocumentLanguages::SplitNames(DocumentLanguages::Stored(*stored)),
                                                  DocumentLanguages::Installed(ocrSession->DataFolder()))
               : QString());
}

void COrdaneDoc::OnDocumentLanguages() {
    if (!ocrSession || !services.recognitionUi || IsRecognitionRunning())
        return;
    const CConfigFile* stored = services.settings ? services.settings : services.ocrConfig;
    const QString dataFolder = ocrSession->DataFolder();
    CDocumentLanguageChoice choice(DocumentLanguages::Installed(dataFolder),
                                   CLanguageNames(LoadString(DocumentLanguages::kNamesString)),
                                   ocrSession->InterfaceDocumentLanguages(),
                                   stored ? DocumentLanguages::Stored(*stored) : QString());
    if (!services.recognitionUi->AskDocumentLanguages(choice, dataFolder))
        return;
    if (services.settings)
        DocumentLanguages::Store(*services.settings, choice.SettingToStore());
    ocrSession->SetDocumentLanguages(choice.IsDefault() ? QString() : choice.Setting());
}

void COrdaneDoc::OnShowSearchBar() {
    if (services.recognitionUi)
        services.recognitionUi->ShowSearchBar();
}

void COrdaneDoc::OnSearch(const QString& searchText) {
    // The search replaces the strip's list before it opens a match: changes that could not be
    // saved keep both the picture and the list.
    if (!SaveModified())
        return;
    // What was just typed into the pane is searched too.
    if (recognitionPane)
        KeepPaneText();
    PictureSearch::Search(*searchLink, recognizedTexts, searchText);
}

bool COrdaneDoc::RecognizeSelectedArea(const RecognitionArea& area, QString& text) {
    text.clear();
    bool ok = false;
    if (ocrSession && currentPicture) {
        ocrSession->SetCodeMode(OcrCodeMode());
        ok = ::RecognizeSelectedArea(*ocrSession, *currentPicture, area, ocrMode,
                                     LoadString(RecognitionTexts::kFailureStringId), pathName, Prompts(), text);
    }
    draggedText = text;
    return ok;
}
