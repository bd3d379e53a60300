#pragma once

#include "config/ConfigFile.h"
#include "platform/commands/CommandRouter.h"
#include "platform/commands/CommandTarget.h"
#include "base/MessageBoxPresenter.h"
#include "shell/RecentFileList.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class CAppDocument;
class CCmdUI;
class CCommandBinder;
class CDesktopOpener;
class CDialogHelpKey;
class CDrawingSession;
class CDrawingToolBar;
class CInstanceHandOff;
class CMainFrame;
class COrdaneDoc;
class CMessageBoxRecognitionPrompts;
class CQtFileDragSource;
class CQtOperationUi;
class CQtRecognitionUi;
class CQtPicturePrompt;
class CXdgMailComposer;
class IPicturePrompt;
class CProgramLauncher;
class COutsideProgramCommands;
class CPrintCommands;
class CResourceModule;
class CSingleInstanceLock;
class CVideoDeviceControl;
class ILiveViewPane;
class QPrinter;
class QSettings;
class QThread;
class QTranslator;
class QUrl;
class QWidget;

// What the application object takes from outside instead of reaching for process-wide
// state, so that tests can run it on a temporary program folder.
struct AppEnvironment {
    QString programFolder;   // empty: the folder of the running executable
    QString programPath;     // empty: the running executable (for a restart)
    QStringList arguments;   // the command line without the program name
    QString lockFolder;      // empty: the user's runtime folder
    QString profilePath;     // empty: the user's profile store (INI file)
    QString userDataFolder;  // empty: the user's data folder (config of a read-only install)
    QString qtTranslationsFolder; // empty: Qt's installed translations
    CMessageBoxPresenter* presenter = nullptr; // null: a modal message box
    CProgramLauncher* launcher = nullptr;      // null: the system's
    CAppDocument* document = nullptr;          // null: the application's own COrdaneDoc
    IPicturePrompt* picturePrompt = nullptr;   // null: the toolkit's file dialog
    CVideoDeviceControl* deviceManager = nullptr;
    // Makes the camera view of live mode; null: live mode cannot start.
    std::function<ILiveViewPane*(QWidget* parent)> liveViewFactory;
    // Opens the side-by-side comparison of two photographs (Compare outside live mode, where
    // the live view offers its own); null: the command is not offered there.
    std::function<void()> comparePictures;
    // Whether a camera is connected, for starting in live mode; null: none is.
    std::function<bool()> cameraPresent;
    bool showMainFrame = true;
    // How long a second copy keeps offering its picture to a running copy that is still
    // starting before it gives up.
    int handOffWaitMilliseconds = 15000;
    std::function<void(int)> exitProcess;      // null: end the process
    std::function<bool(const QUrl&)> openUrl;  // null: the desktop's default handler
    QString searchPath;                        // empty: PATH, where outside programs are looked for
    // The print dialog; null: the toolkit's. Tests answer it (and print to a PDF file).
    std::function<bool(QPrinter&)> printDialog;
    // Shows the print preview, which draws its pages with `paint`; null: the toolkit's preview.
    std::function<void(QPrinter&, const std::function<void(QPrinter&)>& paint)> printPreview;
};

// The application object of Tessel: start-up and shut-down, the language module, the
// single-instance lock, restart after a language change, every message box, and the
// application's own commands.
class COrdaneApp : public QObject, public CMessageBoxHost {
    Q_OBJECT
public:
    static constexpr int kRecentFileSlots = 4;

    explicit COrdaneApp(AppEnvironment environment = {});
    ~COrdaneApp() override;

    bool InitInstance();
    int ExitInstance();

    QString ProgramFolder();
    QString ConfigPath();
    // The user's own data folder (the configuration of a read-only install lives there).
    QString UserDataFolder() const;
    // The legacy profile (INI file) with the capture frame-rate preference.
    QString ProfilePath() const;
    void Restart();
    // The command line of the copy a restart starts: "-r" and the switches that chose this
    // copy's camera.
    static QStringList RestartArguments(const QStringList& arguments);
    // SIGTERM, SIGINT or SIGHUP arrived: the main loop ends with 128 + the signal's number and
    // the normal exit step follows, without questions. While a dialog is open (a worker may run
    // behind its wait dialog, code waits for an answer) the end waits for it to close.
    void EndOnSignal(int signalNumber);
    // The signal that asked the program to end; 0 while none has.
    int EndSignal() const { return endSignal; }
    void SwitchLanguage(int index);
    int DoMessageBox(const QString& text, unsigned type, unsigned helpPromptId = 0) override;

    // The language module's string; empty while no module is loaded.
    QString LoadString(int id) const;
    const CResourceModule* LanguageModule() const;

    CConfigFile& Config() { return config; }
    int LanguageIndex() const { return languageIndex; }
    QString LanguageCode() const { return languageCode; }
    bool RestartPending() const { return restartPending; }
    // True when start-up ended because the running copy took this copy's picture over.
    bool HandedOver() const { return handedOver; }
    QThread* MainThread() const { return mainThreadId; }
    CMainFrame* MainFrame() const;
    const CCommandRouter& Router() const { return router; }
    CCommandBinder* Binder() const { return binder.get(); }
    const CCommandTarget& CommandTarget() const { return appTarget; }
    // The printer set-up shared by page set-up, the print dialogs and the preview.
    QPrinter& Printer();
    // Shows the print dialog on the shared printer; true when the user chose to print.
    bool RunPrintDialog(QWidget* owner);
    // Drawing on the live and the shown pictures, kept for the whole run.
    CDrawingSession& Drawing() { return *drawing; }
    CDrawingToolBar* DrawingToolBar() const { return drawingToolBar; }

    const CRecentFileList& RecentFiles() const { return recentFiles; }
    void AddToRecentFileList(const QString& path);

    CVideoDeviceControl* DeviceManager() const { return deviceManager; }
    void SetDeviceManager(CVideoDeviceControl* manager) { deviceManager = manager; }
    void SetDocument(CAppDocument* newDocument) { document = newDocument; }
    CAppDocument* Document() const { return document; }
    // The document the application created at start-up; null when one was handed in.
    COrdaneDoc* OwnDocument() const { return ownDocument.get(); }

    // Where the recent files go inside the main menu: position of the submenu in the first
    // top-level menu.
    static int RecentFileMenuPosition(int languageIndex);

protected:
    bool event(QEvent* e) override;

private:
    void RegisterCommands();
    void RegisterSettingsCommands();
    void RegisterPresentingCommands();
    // Live mode at start when the setting asks for it and a camera is there.
    void StartInLiveWhenAsked();
    void RegisterOutsideProgramCommands();
    void OnCaptureSettings();
    void OnOperationDone(int finishedCommand);
    void OnRecognitionDone();
    void OnClearRecentFiles();
    void OnOpenRecentFile(int commandId);
    void OnFileOpen();
    void OnFileNew();
    void OnPrintSetup();
    void AttachPrinting(CMainFrame& frame);
    void SetUpDrawing();
    void AttachDrawing(CMainFrame& frame);
    // False when the user keeps this copy running to save a drawing a restart would lose.
    bool RestartMayLoseDrawing();
    QImage PictureToPrint() const;
    void ReportPrintFailure(const QPrinter& failed);
    void OnBrowseFolder();
    void OnHelp();
    void OnAbout();
    // Hands the location to the desktop; `failed` runs when the desktop finds out later that
    // it cannot show it. False when it could not be handed over at all.
    bool OpenUrl(const QUrl& url, std::function<void()> failed = {});
    void ReportWebPageNotOpened(const QUrl& url);
    void ReportHelpNotOpened(const QString& path);
    // Opens a web page, telling the user when the desktop could not.
    void OpenWebPage(const QUrl& url);
    void UpdateRecentFileMenu(CCmdUI& ui);
    void OpenDroppedFiles(const QStringList& paths);
    void CreateDocument();
    void AttachDocumentWidgets(CMainFrame& frame);
    bool CreateMainFrame();
    void SaveRecentFiles();
    void RetryInstanceLock();
    void ListenForHandOff();
    void WarnIfSettingsCannotBeSaved(int error);
    enum class HandOffResult { HandedOver, LockTaken, NotTaken };
    HandOffResult HandOverToRunningCopy();
    void OpenHandedOverPicture(const QString& path);
    void OpenPendingHandedOverPictures();
    bool HasArgument(const QString& argument) const;
    QString FileArgument() const;
    void ShowFrameMaximized();

    // Owned for the whole run, in this order.
    std::unique_ptr<CResourceModule> languageModule;
    std::unique_ptr<QTranslator> qtTranslator; // Qt's own texts in the same language
    QString programFolder;
    bool restartPending = false;
    CVideoDeviceControl* deviceManager = nullptr;
    QThread* mainThreadId = nullptr;
    CConfigFile config;
    int languageIndex = 0;
    QString languageCode;

    AppEnvironment environment;
    std::unique_ptr<CMessageBoxPresenter> ownPresenter;
    std::unique_ptr<CProgramLauncher> ownLauncher;
    CAppDocument* document = nullptr;
    std::unique_ptr<CSingleInstanceLock> instanceLock;
    QTimer lockRetryTimer;
    std::unique_ptr<CInstanceHandOff> handOff;
    QStringList pendingHandOffs; // waiting for a modal dialog to close
    QTimer pendingHandOffTimer;
    int endSignal = 0;
    QTimer endOnSignalTimer; // retries the end while a dialog is open
    bool handedOver = false;
    bool settingsWarningShown = false; // told once per run that the settings cannot be saved
    std::unique_ptr<QSettings> profile;
    CRecentFileList recentFiles{kRecentFileSlots};
    CCommandTarget appTarget;
    CCommandRouter router;
    std::unique_ptr<CCommandBinder> binder;
    std::unique_ptr<CDesktopOpener> desktopOpener;
    std::unique_ptr<CDialogHelpKey> dialogHelpKey; // F1 while a dialog blocks the frame
    // The own document and what it uses; they outlive the frame, which is destroyed first.
    std::unique_ptr<CQtPicturePrompt> ownPicturePrompt;
    std::unique_ptr<CXdgMailComposer> mailComposer;
    std::unique_ptr<CQtFileDragSource> dragSource;
    std::unique_ptr<CMessageBoxRecognitionPrompts> recognitionPrompts;
    std::unique_ptr<CQtRecognitionUi> recognitionUi;
    std::unique_ptr<CQtOperationUi> operationUi;
    std::unique_ptr<COrdaneDoc> ownDocument;
    std::unique_ptr<CMainFrame> mainFrame;
    std::unique_ptr<QPrinter> printer; // the printer set-up shared by later print jobs
    std::unique_ptr<COutsideProgramCommands> outsidePrograms;
    // The picture view's printing, reached while picture mode shows the picture view.
    CCommandTarget pictureViewTarget;
    std::unique_ptr<CPrintCommands> printCommands;
    std::unique_ptr<CDrawingSession> drawing;
    CDrawingToolBar* drawingToolBar = nullptr; // owned by the frame
    bool running = false;
    bool startInLivePending = false; // a restarted copy starts live once the old one is gone
};
