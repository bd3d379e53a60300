#pragma once

#include "config/CaptureSettings.h"
#include "document/doc/DocumentServices.h"
#include "document/doc/PictureEntry.h"
#include "document/doc/SavedPictureState.h"
#include "document/doc/ZoomRules.h"
#include "document/picture/PictureBuffer.h"
#include "document/picture/ops/TextStampSettings.h"
#include "platform/commands/CommandTarget.h"
#include "recognition/RecognizedTexts.h"
#include "recognition/TextDragState.h"
#include "document/doc/AppDocument.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class CBatchRecognizer;
class CBackgroundJob;
class CJobControl;
class CCmdUI;
class CRecognitionPrompts;
class CRecognitionSession;
class IRecognitionDocument;
struct PdfExportError;
struct RecognitionArea;
class IImageView;
class ILiveView;
class IMainFrame;
class IRecognitionPane;
class IThumbnailStrip;
class QTemporaryDir;

// The application's single document: the picture being shown and the file it came from,
// every picture met during the run with its recognised text, the zoom, the active mouse
// tool, the undo slots and the state of the workers. The views and the frame attach
// themselves; the document reaches them only through their narrow interfaces.
class COrdaneDoc : public CAppDocument, public ITextDragState {
public:
    static constexpr int kUndoSlots = 8;
    static constexpr int kLassoCapacity = 8000;
    static constexpr int kStatusAllPanes = 11;
    static constexpr int kStatusZoomPane = 12;
    static constexpr int kStringDocument = 128;      // '\n'-separated; field 1 is the untitled name
    static constexpr int kStringSaveChanges = 61460;
    static constexpr int kStringNoPictureToMail = 61449;
    static constexpr int kStringNoMailProgram = 61471;
    static constexpr int kStringTextNotSaved = 61470;
    static constexpr int kStringThumbnailsLoading = 61452;
    static constexpr int kStringNoPictureToExport = 61465;
    static constexpr int kStringTypeCannotBeOpened = 61466;
    static constexpr int kStringRotationFailed = 61801;
    static constexpr int kStringCannotWriteType = 62150;
    static constexpr int kStringOutOfMemory = 62153;
    // An image operation that stopped on an unexpected fault; the picture is shown as before.
    static constexpr int kStringOperationFailed = 62770;
    // A PDF export that stopped on an unexpected fault; no file was written.
    static constexpr int kStringExportFailed = 62771;
    // Why a picture could not be opened, added to the message that it could not be.
    static constexpr int kStringFileTruncated = 62154;
    static constexpr int kStringPictureTooLarge = 62155;
    static constexpr int kStringNotAPicture = 62156;
    static constexpr int kStringTextNotWritten = 62750; // %1: the file; the system's reason follows
    static constexpr float kRotationPresetAngle = 30.0f;

    explicit COrdaneDoc(DocumentServices services = {});
    ~COrdaneDoc() override;
    COrdaneDoc(const COrdaneDoc&) = delete;
    COrdaneDoc& operator=(const COrdaneDoc&) = delete;

    // Views and frame (null detaches). FindView by class comes down to these.
    // A picture opened while the camera filled the centre is fitted when its view returns.
    void AttachImageView(IImageView* view);
    void AttachThumbnailStrip(IThumbnailStrip* strip) { thumbnailStrip = strip; }
    void AttachRecognitionPane(IRecognitionPane* pane) { recognitionPane = pane; }
    void AttachLiveView(ILiveView* view) { liveView = view; }
    void SetMainFrame(IMainFrame* frame) { mainFrame = frame; }
    IImageView* ImageView() const { return imageView; }
    IThumbnailStrip* ThumbnailStrip() const { return thumbnailStrip; }
    IRecognitionPane* RecognitionPane() const { return recognitionPane; }
    ILiveView* LiveView() const { return liveView; }
    IMainFrame* MainFrame() const { return mainFrame; }
    DocumentServices& Services() { return services; }

    // CAppDocument
    void UpdateStatusPanes(int kind) override;
    QString RecognizedTextOf(const QString& path) override;
    bool SaveModified() override;
    bool OfferUnsavedRecognizedTexts() override;
    bool NewDocument() override;
    bool OpenDocumentFile(const QString& path) override;
    QString PromptForPictureToOpen() override;
    const CCommandTarget* CommandTarget() const override { return &commands; }

    // The document's path name, title and modified flag.
    const QString& PathName() const { return pathName; }
    void SetPathName(const QString& path, bool addToRecentFiles = true);
    const QString& Title() const { return title; }
    void SetTitle(const QString& newTitle) { title = newTitle; }
    bool IsModified() const { return modified; }
    void SetModifiedFlag(bool on = true) { modified = on; }
    QString UntitledName() const;

    // Opening.
    bool OnNewDocument();
    bool OnOpenDocument(const QString& path);
    // False when the shown picture stays because its changes could not be saved.
    bool OpenPicturePath(const QString& path);

    // Saving: the save step, the write step (`promptType` is the type chosen in a picture
    // prompt, 0 when the name did not come from one) and the platform's hook.
    bool DoSave(const QString& target, bool replace);
    bool WriteStep(const QString& target, int promptType = 0);
    bool OnSaveDocument(const QString& target) { return WriteStep(target); }
    bool ExportPdf(const QString& target);

    // Zoom and status bar.
    void FitZoom();

    // Mouse tools.
    void ResetTool();
    void SelectTool(int id);

    // Recognised texts, keyed by picture path.
    void StoreRecognizedText(const QString& text, const QString& path);
    bool LookupRecognizedText(const QString& path, QString& text) const;

    // Recognition (OrdaneDocRecognition.cpp). The session exists when the services name a
    // configuration; a batch runs on a worker while the wait dialog is up.
    CRecognitionSession* OcrSession() const { return ocrSession.get(); }
    bool IsRecognitionRunning() const;
    // Code mode of the session for the user-interface language.
    int OcrCodeMode() const;
    // The path of the first picture chosen in the thumbnail strip; empty when none is.
    QString FirstChosenPicturePath() const;
    // The picture whose text the recognition pane shows; the first chosen one when the pane
    // names none.
    QString PaneTextPicturePath() const;
    // Recognises the pictures chosen in the strip in `mode`; returns when all have a text.
    void OnRecognizeChosen(int mode);
    // Recognises the pictures as a batch behind the wait dialog, their texts replacing
    // earlier ones; nothing while a batch runs.
    void RecognizePictures(const QStringList& paths, int mode);
    // The end of a batch on the user-interface thread: the first chosen picture's text in
    // the shown recognition pane.
    void OnRecognitionDone();
    void OnSaveRecognizedText(int command);
    void OnShowSearchBar();
    void OnSearch(const QString& searchText);
    // Asks for the documents' languages and hands them to the session.
    void OnDocumentLanguages();
    // The stored document languages, those installed only, for every recognition from now on.
    void ApplyDocumentLanguages();
    // Area recognition of the image view on the shown picture; the text also becomes the
    // dragged text.
    bool RecognizeSelectedArea(const RecognitionArea& area, QString& text);

    // ITextDragState
    bool TextDragActive() const override { return textDragActive; }
    QString DraggedText() const override { return draggedText; }
    void MoveDragImage(const QPoint& globalPos) override { textDragPosition = globalPos; }
    void EndTextDrag() override { textDragActive = false; }

    void ListFolder(const QString& path);
    void StartFileDrag(const QStringList& paths);

    // Image operations (OrdaneDocOperations.cpp). An operation runs on the operation worker
    // while the wait dialog is up and returns when it is done.
    void StartOperation(int id);
    // Keeps the shown picture in the next undo slot, dropping the oldest when all are full
    // or when the snapshots would take more than the undo memory budget, and every redo step.
    // False when there was no memory for the snapshot: the caller must leave the picture alone.
    bool PushUndo();
    // Tells the user the picture is too large for the memory left; it stays as it was.
    void ReportOutOfMemory();
    // What the undo slots hold in memory, in bytes.
    std::size_t UndoMemory() const;
    void OnUndo();
    void OnRedo();
    void OnFreeRotation();
    void OnResize();
    // The text placement command: turns the tool off when it is on; otherwise runs the text
    // dialog on a copy of the settings and, on OK, arms the placement with the image view's
    // drag image, keeping the picture as it is now in backupPicture.
    void OnPlaceText();
    // The image view's drop of the text at `imagePoint` (top-left of the text, picture
    // pixels): the picture goes back to backupPicture, so an earlier drop disappears, an undo
    // snapshot is taken and the stamp is drawn. False without a picture, while an operation
    // runs, or when the drawing failed.
    bool DropText(const QPoint& imagePoint);
    // The image view's double-click on the placed text: the text dialog on a copy of the
    // settings; on OK the picture goes back to backupPicture, the settings are stored, the tool
    // is text placement again and the view attaches a new drag image. False when cancelled or
    // without a picture.
    bool EditPlacedText();
    // Whether a resize to width x height stays below the largest picture allowed.
    static bool ResizeFits(unsigned width, unsigned height);

    void DeleteUndoSlots();
    void DropTextDragImage() { textDragImage = QImage(); }
    bool HasPicture() const { return currentPicture != nullptr; }
    bool IsWorkerBusy() const { return workerBusy.load(); }
    bool IsPictureMode() const;

    // Commands (also reachable through CommandTarget()).
    void OnZoomIn();
    void OnZoomOut();
    void OnZoomActual();
    void OnPreviousPicture();
    void OnNextPicture();
    void OnFirstPicture();
    void OnLastPicture();
    void OnSwitchViewMode();
    void OnTakePhoto();
    void OnStartTimedCapture();
    void OnStopTimedCapture();
    // Switches automatic capture on (not while timed capture runs) or off.
    void OnToggleAutoCapture();
    bool AutoCaptureOn() const;
    void OnFileSave();
    void OnFileSaveAs();
    void OnSaveAsJpg();
    void OnSaveAsPdf();
    void OnSendMail();
    // The picture is the file it came from: opened or saved there and not changed since.
    bool PictureUnchanged() const;

    // The document's data; the views, the image-operation worker and the recognition
    // workflow read and write it directly, in this order.
    int ocrMode = 1;
    // The text placement settings: one record for the whole run, kept here by the single
    // document and never written to disk.
    TextStampSettings textStampSettings;
    QImage textDragImage;
    bool textPlacementArmed = false;
    CPictureBuffer backupPicture;
    unsigned currentTool = 0;
    std::atomic<bool> workerBusy{false};
    unsigned pendingOperation = 0;
    std::unique_ptr<CPictureBuffer> currentPicture;
    std::vector<QPoint> lassoPoints = std::vector<QPoint>(kLassoCapacity);
    int lassoCount = 0;
    float rotateAngle = kRotationPresetAngle;
    bool rotateKeepSize = true;
    int resizeWidth = 0; // the size a pending resize makes
    int resizeHeight = 0;
    bool timedCaptureOn = false;
    std::array<std::unique_ptr<CPictureBuffer>, kUndoSlots> undoSlots;
    int undoCount = 0;
    float zoom = 1.0f;
    // Set while a picture waits for a view to be fitted into.
    bool fitZoomPending = false;
    QRect presetRegion;
    QPoint presetOrigin;         // the picture view's scroll position when the region was drawn
    PageSize rememberedPageSize; // page of the last photograph cut to a paper size in this run
    CRecognizedTexts recognizedTexts;
    std::atomic<bool> ocrWorkerBusy{false};
    std::vector<PictureEntry> allPictures;
    bool textDragActive = false;
    bool lassoRectangle = false;
    int saveType = 0; // in/out type of the picture prompt in save mode
    QString draggedText;     // the text of the last area recognition
    QPoint textDragPosition; // where the drag image follows the mouse, in screen coordinates

private:
    // Stores the confirmed text settings and hangs the text's drag image on the pointer.
    void ArmTextPlacement(const TextStampSettings& settings);
    // backupPicture := a copy of the picture, or none when the memory does not hold one.
    void KeepBackupPicture();
    // The picture goes back to backupPicture (when there is one); false, said to the user,
    // when the memory does not hold the copy.
    bool RestoreFromBackup();
    void RegisterCommands();
    void RegisterToolCommands();
    void RegisterFileCommands();
    void RegisterOperationCommands();
    bool OperationCommandEnabled() const;
    void RunOperationWorker();
    // On this thread once the operation's worker has ended: a picture the operation left
    // half done goes back to its snapshot, and the done event goes out.
    void ConcludeOperation();
    bool ApplyOperation(CPictureBuffer& picture, unsigned id) const;
    void AfterUndoExchange();
    void DropOldestUndoSlot();
    void RegisterCaptureCommands();
    void SetUpRecognition();
    CRecognitionPrompts& Prompts();
    bool PictureCommandEnabled() const;
    void UpdateToolRule(CCmdUI& ui);
    bool CanGoBack() const;
    // Previous or next picture of the strip.
    void OpenStepped(bool forward);
    bool CanGoForward() const;

    void AfterPictureOpened();
    void ShowNoPicture();
    void ClosePaneText();
    void ResetViewForNewPicture();
    void ShowTextOfPicture(const QString& path);
    bool RunSavePrompt(const QString& proposal, QString& chosen, int& chosenType);
    void SaveAsType(int type);
    int MessageBox(const QString& text, unsigned type);
    QString LoadString(int id) const;
    QString WriteMailCopy();
    // Unsaved recognised texts (OrdaneDocUnsavedTexts.cpp).
    void KeepPaneText();
    void MarkTextSaved(const QString& path);
    // Tells the user the text is not in `file`, and the system's reason.
    void ReportTextNotWritten(const QString& file, int errorCode);
    bool ExportShownPicture(const QString& target);
    // Writes the PDF on the export's worker while its wait dialog shows the page and offers to
    // stop; tells the user of a failure. False when it failed or was stopped.
    bool RunPdfExport(const QStringList& paths, const QString& target, std::vector<PictureWords> layers);
    // One layer per path for the PDF export; none at all when the option is off.
    std::vector<PictureWords> PdfTextLayers(const QStringList& paths) const;
    void ShowPdfExportError(const PdfExportError& error);
    bool OfferRecognitionBeforeExport(const QStringList& paths);
    bool searchablePdf = true; // the PDF export's text layer, as the configuration says

    DocumentServices services;
    IImageView* imageView = nullptr;
    IThumbnailStrip* thumbnailStrip = nullptr;
    IRecognitionPane* recognitionPane = nullptr;
    ILiveView* liveView = nullptr;
    IMainFrame* mainFrame = nullptr;

    QString pathName;
    QString title;
    bool modified = false;
    CSavedPictureState savedState; // the picture as last opened from or written to the path name
    CCommandTarget commands;
    // Pictures whose recognised text the user edited in the pane and has not saved as a file
    // since; the pane's own text is judged by the pane.
    QStringList editedTexts;
    // What a failed operation tells the user once the worker has ended, and whether it took a
    // snapshot; written by the worker and read on this thread only after it.
    QString operationError;
    unsigned operationErrorType = 0;
    bool operationSnapshotTaken = false;
    // Declared after the picture and the undo slots it works on, so it ends before they go.
    std::unique_ptr<CBackgroundJob> operationJob;
    std::unique_ptr<CBackgroundJob> exportJob;
    // Recognition: the session, the batch worker (the document's ocrWorker) and the view of
    // the document that search works on. Declared last so the worker ends first.
    std::unique_ptr<CRecognitionSession> ocrSession;
    std::unique_ptr<CRecognitionPrompts> quietPrompts;
    std::unique_ptr<IRecognitionDocument> searchLink;
    std::unique_ptr<CBatchRecognizer> ocrWorker;
    // Private folders of the copies handed to the mail program, removed with the document.
    std::vector<std::unique_ptr<QTemporaryDir>> mailFolders;
    // Expires with the document, so a mail program's late failure report finds it gone.
    std::shared_ptr<int> lifeToken = std::make_shared<int>(0);
};
