// The application's own commands, update rules and worker messages.
#include "shell/OrdaneApp.h"

#include "document/doc/OrdaneDoc.h"
#include "platform/commands/ActionCmdUI.h"
#include "platform/commands/CommandBinder.h"
#include "platform/commands/CommandIds.h"
#include "platform/resources/ResourceModule.h"
#include "shell/AboutDlg.h"
#include "shell/AboutTexts.h"
#include "document/doc/AppDocument.h"
#include "base/AppEvents.h"
#include "shell/DesktopOpener.h"
#include "shell/LanguageTable.h"
#include "shell/MainFrame.h"
#include "base/MessageBoxTypes.h"
#include "shell/OutsideProgramCommands.h"
#include "shell/OutsidePrograms.h"
#include "base/PathUtils.h"
#include "shell/ShellDialogs.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QUrl>

namespace {

// Image operations whose end changes what the status panes show.
bool ChangesStatusPanes(int finishedCommand) {
    return finishedCommand == CommandId::RotateLeft || finishedCommand == CommandId::RotateRight ||
           finishedCommand == CommandId::FreeRotation || finishedCommand == CommandId::Resize;
}

constexpr int kStatusPanesAfterOperation = 11;
// String ids of the language module. LoadString gives an empty text while no module is loaded.
constexpr int kStringEmptyRecentList = 57616;
constexpr int kStringChooseFolder = 61447;
constexpr int kStringHelpNotOpened = 62356; // "%1": the help file

// The maker's home page, opened by the web-link command.
constexpr const char* kMakerWebSite = "https://www.example.com/tessel";

} // namespace

// A zero-based index into the actions of the first top-level menu, where separators count as well.
// Languages 2 and 3 have the submenu at 12, the others at 11, so a change to the entries above it
// must be matched here.
int COrdaneApp::RecentFileMenuPosition(int index) { return (index == 2 || index == 3) ? 12 : 11; }

// The handlers capture only `this` and look up the frame and the document when they run, so a
// frame or document that is set or replaced later is picked up without registering again.
void COrdaneApp::RegisterCommands() {
    appTarget.OnCommand(CommandId::FileNew, [this] { OnFileNew(); });
    appTarget.OnCommand(CommandId::FileOpen, [this] { OnFileOpen(); });
    appTarget.OnCommand(CommandId::FilePrintSetup, [this] { OnPrintSetup(); });
    appTarget.OnCommand(CommandId::BrowseFolder, [this] { OnBrowseFolder(); });
    // Decided once, at registration: a comparison function set afterwards would not bring the
    // command in.
    if (environment.comparePictures)
        appTarget.OnCommand(CommandId::Compare, [this] { environment.comparePictures(); });

    appTarget.OnCommand(CommandId::Help, [this] { OnHelp(); });
    appTarget.OnCommand(CommandId::AppAbout, [this] { OnAbout(); });
    appTarget.OnCommand(CommandId::MakerWebPage, [this] { OpenWebPage(QUrl(QString::fromLatin1(kMakerWebSite))); });
    // Exit takes the frame's normal close path, so the document can save its work first.
    appTarget.OnCommand(CommandId::AppExit, [this] {
        if (mainFrame)
            mainFrame->close();
    });
    RegisterSettingsCommands();
    RegisterOutsideProgramCommands();
    appTarget.OnCommand(CommandId::ClearRecentFiles, [this] { OnClearRecentFiles(); });
    appTarget.OnUpdate(CommandId::ClearRecentFiles, [this](CCmdUI& ui) { ui.Enable(!recentFiles.IsEmpty()); });

    // One handler serves the whole id range and works out the slot from the id. The update rule
    // below sits on the first id alone, because one run of it rebuilds the entire list.
    appTarget.OnCommandRange(CommandId::RecentFile1, CommandId::RecentFileLast,
                             [this](int id) { OnOpenRecentFile(id); });
    appTarget.OnUpdate(CommandId::RecentFile1, [this](CCmdUI& ui) { UpdateRecentFileMenu(ui); });

    for (const LanguageRow& row : LanguageTable::Rows()) {
        // Copied out because the lambdas outlive the loop's `row`.
        const int index = row.index;
        appTarget.OnCommand(row.command, [this, index] { SwitchLanguage(index); });
        appTarget.OnUpdate(row.command, [this, index](CCmdUI& ui) {
            // The current language is ticked and greyed, so it cannot be chosen again.
            ui.SetCheck(index == languageIndex);
            ui.Enable(index != languageIndex);
        });
    }
}

// Builds the context through which the outside programs reach the application. Its callbacks read
// the state at each call, so a switched language or another document needs no new registration.
void COrdaneApp::RegisterOutsideProgramCommands() {
    COutsideProgramCommands::Context context;
    context.messageBoxes = this;
    context.programFolder = [this] { return ProgramFolder(); };
    context.languageIndex = [this] { return languageIndex; };
    if (!environment.searchPath.isEmpty())
        context.searchPath = [this] { return environment.searchPath; };
    // Without a frame, picture mode is assumed.
    context.pictureMode = [this] { return !mainFrame || mainFrame->CentreMode() == IMainFrame::kPictureMode; };
    context.pictureEditable = [this] {
        const COrdaneDoc* doc = ownDocument.get();
        // SetDocument can make another document current while the own one still exists, so both
        // must be the same before its picture counts as editable. A busy worker also rules editing
        // out.
        return doc && document == doc && doc->HasPicture() && !doc->IsWorkerBusy() && doc->IsPictureMode();
    };
    context.picturePath = [this] { return ownDocument ? ownDocument->PathName() : QString(); };
    context.supportPage = [this] { return OutsidePrograms::SupportPageLocation(config); };
    // Refused at once, the commands say so themselves; found out later, the application does.
    context.openUrl = [this](const QUrl& url) { return OpenUrl(url, [this, url] { ReportWebPageNotOpened(url); }); };
    context.loadString = [this](int id) { return LoadString(id); };
    outsidePrograms = std::make_unique<COutsideProgramCommands>(std::move(context));
    outsidePrograms->Register(appTarget);
}

void COrdaneApp::OnFileNew() {
    if (document)
        document->NewDocument();
}

void COrdaneApp::OnFileOpen() {
    if (!document)
        return;
    const QString path = document->PromptForPictureToOpen();
    if (!path.isEmpty())
        document->OpenDocumentFile(path);
}

void COrdaneApp::OnPrintSetup() {
    // The dialog writes accepted settings straight into the shared printer, so later print jobs
    // use them and the result of exec needs no check.
    QPageSetupDialog dialog(&Printer(), mainFrame.get());
    dialog.exec();
}

// Lists a folder the user chooses, starting at the save folder of the photographs.
void COrdaneApp::OnBrowseFolder() {
    // Listing a folder needs a COrdaneDoc. With no document, or with one of another type, the
    // command does nothing.
    auto* doc = dynamic_cast<COrdaneDoc*>(document);
    if (!doc)
        return;
    QString start = config.GetString(QStringLiteral("TAKE_PHOTOS_SET"), QStringLiteral("savePath"));
    // A value without a slash is a name below the documents folder: "Shots" becomes
    // DocumentsFolder() followed by "Shots", with no separator added between them. An empty value
    // gives the documents folder itself.
    if (!start.contains(u'/'))
        start = DocumentsFolder() + start;
    EnsureFolder(start);
    const QString folder = BrowseForFolder(mainFrame.get(), start, LoadString(kStringChooseFolder));
    if (!folder.isEmpty())
        doc->ListFolder(folder);
}

// Failure can show in two ways: false at once, or a later call of `failed`. A function supplied by
// the environment reports only the first, and `failed` is then dropped.
bool COrdaneApp::OpenUrl(const QUrl& url, std::function<void()> failed) {
    if (environment.openUrl)
        return environment.openUrl(url);
    // Made at the first use and kept as a member, so it outlasts this call and can still report a
    // late failure.
    if (!desktopOpener)
        desktopOpener = std::make_unique<CDesktopOpener>(environment.searchPath);
    return desktopOpener->Open(url, std::move(failed));
}

void COrdaneApp::ReportWebPageNotOpened(const QUrl& url) {
    DoMessageBox(LoadString(COutsideProgramCommands::kStringWebPageNotOpened).arg(url.toString()),
                 MessageBox::Ok | MessageBox::IconError);
}

void COrdaneApp::ReportHelpNotOpened(const QString& path) {
    DoMessageBox(LoadString(kStringHelpNotOpened).arg(path), MessageBox::Ok | MessageBox::IconError);
}

// Every help request ends here, whatever topic was asked: the current language's help file.
// A file that is missing, or that the desktop has no program to show, is reported.
void COrdaneApp::OnHelp() {
    const QString path = HelpFilePath(ProgramFolder(), languageIndex);
    if (path.isEmpty())
        return;
    // A missing file is reported without asking the desktop. The callback holds its own copy of
    // the path, since it may run after this method has returned.
    if (!QFileInfo(path).isFile() || !OpenUrl(QUrl::fromLocalFile(path), [this, path] { ReportHelpNotOpened(path); }))
        ReportHelpNotOpened(path);
}

void COrdaneApp::OpenWebPage(const QUrl& url) {
    if (!OpenUrl(url, [this, url] { ReportWebPageNotOpened(url); }))
        ReportWebPageNotOpened(url);
}

void COrdaneApp::OnAbout() {
    if (!languageModule)
        return;
    CAboutDlg dialog(*languageModule, config.GetString("NORMAL", "URL"), config.GetString("NORMAL", "Version"),
                     EngineVersionText(), mainFrame.get());
    dialog.exec();
}

void COrdaneApp::OnClearRecentFiles() {
    // Slot 0 is removed once for each slot, which relies on the later entries moving up after
    // every removal.
    for (int i = 0; i < recentFiles.SlotCount(); ++i)
        recentFiles.Remove(0);
    SaveRecentFiles();
}

void COrdaneApp::OnOpenRecentFile(int commandId) {
    const QString path = recentFiles.Entry(commandId - CommandId::RecentFile1);
    // An empty path means that the slot holds no file.
    if (!document || path.isEmpty())
        return;
    // A file that can no longer be opened leaves the list.
    if (!document->OpenDocumentFile(path)) {
        recentFiles.Remove(commandId - CommandId::RecentFile1);
        SaveRecentFiles();
    }
}

void COrdaneApp::OpenDroppedFiles(const QStringList& paths) {
    if (!document)
        return;
    // Each in turn, so every one is met (and listed); the last one stays open.
    for (const QString& path : paths)
        document->OpenDocumentFile(path);
}

// Finds the submenu by its position, takes out the old file entries and inserts the current ones
// ahead of whatever else the submenu holds.
void COrdaneApp::UpdateRecentFileMenu(CCmdUI& ui) {
    QMenu* submenu = nullptr;
    if (mainFrame) {
        const QList<QAction*> tops = mainFrame->menuBar()->actions();
        QMenu* first = tops.isEmpty() ? nullptr : tops.first()->menu();
        const int position = RecentFileMenuPosition(languageIndex);
        // The action at this position may have no submenu; the pointer then stays null and the
        // item is disabled below.
        if (first && position < first->actions().size())
            submenu = first->actions()[position]->menu();
    }
    if (!submenu) {
        ui.Enable(false);
        return;
    }
    // Only a rule run for a real menu item rebuilds the submenu; a probe just decides.
    auto* actionUi = dynamic_cast<CActionCmdUI*>(&ui);
    if (!actionUi || !actionUi->Action()) {
        ui.Enable(!recentFiles.IsEmpty());
        return;
    }

    QAction* before = nullptr;
    // actions() returns a copy of the list, so removing entries does not disturb the loop.
    for (QAction* action : submenu->actions()) {
        const int id = CCommandBinder::CommandIdOf(action);
        if (id >= CommandId::RecentFile1 && id <= CommandId::RecentFileLast) {
            submenu->removeAction(action);
            action->deleteLater(); // it may be the item being triggered right now
        }
    }
    // Null when nothing else is left, and insertAction then appends.
    if (!submenu->actions().isEmpty())
        before = submenu->actions().first();

    auto insert = [&](int id, const QString& text, bool enabled) {
        auto* action = new QAction(text, submenu);
        // The id is also how the next rebuild recognises this entry and removes it.
        CCommandBinder::SetCommandId(action, id);
        action->setEnabled(enabled);
        submenu->insertAction(before, action);
        binder->BindAction(action);
    };
    if (recentFiles.IsEmpty()) {
        // The greyed placeholder carries the first file id, so the next rebuild clears it like a
        // file entry.
        insert(CommandId::RecentFile1, LoadString(kStringEmptyRecentList), false);
        return;
    }
    // Stops at the first empty slot. The third file is slot 2 with id RecentFile1 + 2, and
    // OnOpenRecentFile subtracts RecentFile1 to get 2 again.
    for (int i = 0; i < recentFiles.SlotCount() && !recentFiles.Entry(i).isEmpty(); ++i)
        insert(CommandId::RecentFile1 + i, recentFiles.DisplayText(i), true);
}

bool COrdaneApp::event(QEvent* e) {
    if (e->type() == AppEvent::OperationDone) {
        // The cast relies on every event of this type being a COperationDoneEvent.
        OnOperationDone(static_cast<COperationDoneEvent*>(e)->commandId);
        return true;
    }
    if (e->type() == AppEvent::RecognitionDone) {
        OnRecognitionDone();
        return true;
    }
    // Everything else must reach QObject, which handles timers and queued calls here.
    return QObject::event(e);
}

void COrdaneApp::OnOperationDone(int finishedCommand) {
    if (document && ChangesStatusPanes(finishedCommand))
        document->UpdateStatusPanes(kStatusPanesAfterOperation);
}

void COrdaneApp::OnRecognitionDone() {
    // The own document handles the result itself while it is current. For any other document the
    // application fills the recognition pane, using the first selected picture.
    if (ownDocument && document == ownDocument.get()) {
        ownDocument->OnRecognitionDone();
        return;
    }
    if (!mainFrame)
        return;
    const QString path = mainFrame->FirstSelectedPicturePath();
    // Without a document the pane still opens, with empty text.
    const QString text = document ? document->RecognizedTextOf(path) : QString();
    mainFrame->ShowRecognitionPane(true);
    mainFrame->SetRecognitionText(text, path);
}
