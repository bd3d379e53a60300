#include "shell/OrdaneApp.h"

#include "document/doc/OrdaneDoc.h"
#include "document/doc/XdgMailComposer.h"
#include "document/doc/ui/QtFileDragSource.h"
#include "document/doc/ui/QtPicturePrompt.h"
#include "platform/commands/CommandBinder.h"
#include "platform/resources/ResourceModule.h"
#include "recognition/ui/MessageBoxRecognitionPrompts.h"
#include "document/doc/AppDocument.h"
#include "shell/ConfigLocation.h"
#include "shell/DesktopOpener.h"
#include "shell/DialogHelpKey.h"
#include "shell/InstanceHandOff.h"
#include "shell/LanguageTable.h"
#include "shell/MainFrame.h"
#include "views/DrawingSession.h"
#include "shell/OutsideProgramCommands.h"
#include "base/MessageBoxTypes.h"
#include "base/PathUtils.h"
#include "views/SkinPaths.h"
#include "shell/ProgramLauncher.h"
#include "shell/QtMessageBoxPresenter.h"
#include "shell/QtOperationUi.h"
#include "shell/QtRecognitionUi.h"
#include "shell/QtTranslations.h"
#include "shell/SingleInstanceLock.h"
#include "base/SystemError.h"
#include "capture/VideoDeviceControl.h"
#include "views/PrintCommands.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QPrinter>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {
const QString kNormal = QStringLiteral("NORMAL");
constexpr int kLockRetryMilliseconds = 500;
constexpr int kHandOffRetryMilliseconds = 250;
constexpr int kHandOffPollMilliseconds = 100;
constexpr int kStringAnotherCopyRunning = 61804;
constexpr int kStringRestartNow = 61459;
constexpr int kStringSettingsNotSaved = 62650;
constexpr int kStringUnsafeLockFolder = 62651;
} // namespace

COrdaneApp::COrdaneApp(AppEnvironment env)
    : environment(std::move(env)), router([this] {
          // The focused recognition pane's edit commands, active view, document, frame,
          // application; the frame knows its active view.
          std::vector<const CCommandTarget*> chain;
          if (mainFrame) {
              chain.push_back(mainFrame->EditTarget());
              chain.push_back(mainFrame->ActiveViewTarget());
          }
          chain.push_back(drawing ? drawing->CommandTarget() : nullptr);
          chain.push_back(document ? document->CommandTarget() : nullptr);
          chain.push_back(mainFrame ? &mainFrame->CommandTarget() : nullptr);
          chain.push_back(&appTarget);
          return chain;
      }) {
    deviceManager = environment.deviceManager;
    document = environment.document;
    if (!environment.presenter) {
        ownPresenter = std::make_unique<CQtMessageBoxPresenter>();
        environment.presenter = ownPresenter.get();
    }
    if (!environment.launcher) {
        ownLauncher = std::make_unique<CSystemProgramLauncher>();
        environment.launcher = ownLauncher.get();
    }
    lockRetryTimer.setInterval(kLockRetryMilliseconds);
    connect(&lockRetryTimer, &QTimer::timeout, this, &COrdaneApp::RetryInstanceLock);
    pendingHandOffTimer.setInterval(kHandOffRetryMilliseconds);
    connect(&pendingHandOffTimer, &QTimer::timeout, this, &COrdaneApp::OpenPendingHandedOverPictures);
    endOnSignalTimer.setInterval(kHandOffRetryMilliseconds);
    connect(&endOnSignalTimer, &QTimer::timeout, this, [this] { EndOnSignal(endSignal); });
    SetUpDrawing();
    RegisterCommands();
}

COrdaneApp::~COrdaneApp() = default;

QString COrdaneApp::ProgramFolder() {
    // Worked out once and then kept. The closing slash is part of the result, because callers
    // append file names to it directly.
    if (programFolder.isEmpty()) {
        QString folder = environment.programFolder;
        if (folder.isEmpty())
            folder = QCoreApplication::applicationDirPath();
        if (!folder.endsWith(u'/'))
            folder += u'/';
        programFolder = folder;
    }
    return programFolder;
}

// Empty until InitInstance has created the profile.
QString COrdaneApp::ProfilePath() const { return profile ? profile->fileName() : QString(); }

QString COrdaneApp::UserDataFolder() const {
    if (!environment.userDataFolder.isEmpty())
        return environment.userDataFolder;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString COrdaneApp::ConfigPath() { return ResolveConfigPath(ProgramFolder(), UserDataFolder()); }

bool COrdaneApp::HasArgument(const QString& argument) const { return environment.arguments.contains(argument); }

QString COrdaneApp::FileArgument() const {
    for (const QString& argument : environment.arguments) {
        // Made absolute once here, so that the picture is listed under the same name as when
        // it is opened again by any other way, and a hand-off to the running copy (whose
        // working folder differs) names the same file.
        if (!argument.startsWith(u'-'))
            return CleanAbsolutePath(argument);
    }
    return {};
}

bool COrdaneApp::InitInstance() {
    restartPending = false;

    const QString configPath = ConfigPath();
    if (!config.Load(configPath)) {
        DoMessageBox(QStringLiteral("Failed to load config file !\r\nPath:\t") + configPath,
                     MessageBox::Ok | MessageBox::IconError);
        return false;
    }

    const QString code = config.GetString(kNormal, QStringLiteral("language"));
    const LanguageRow* row = LanguageTable::FindByCode(code);
    if (row)
        languageIndex = row->index;
    auto module = std::make_unique<CResourceModule>();
    if (!row || !module->Load(ProgramFolder() + QLatin1String(row->module))) {
        // No language module yet, so the reason is as literal as the message it follows.
        QString text = QStringLiteral("Failed to load resource!");
        if (!config.WasUtf16Text())
            text += QStringLiteral("\r\nThe configuration file is not UTF-16 text.\r\nPath:\t") + configPath;
        DoMessageBox(text, MessageBox::Ok | MessageBox::IconError);
        return false;
    }
    languageCode = code;
    languageModule = std::move(module);
    // Before any window exists, so that Qt's dialogs and the key names in the menus follow.
    auto translator = std::make_unique<QTranslator>();
    if (QtTranslations::Load(*translator, languageIndex, environment.qtTranslationsFolder)) {
        QCoreApplication::installTranslator(translator.get());
        qtTranslator = std::move(translator);
    }

    instanceLock = std::make_unique<CSingleInstanceLock>(environment.lockFolder);
    const CSingleInstanceLock::Outcome lock = instanceLock->TryAcquire();
    if (lock == CSingleInstanceLock::Outcome::Unavailable && !instanceLock->RefusedFolder().isEmpty()) {
        // Started all the same, without the single-instance guarantee and the hand-off.
        DoMessageBox(LoadString(kStringUnsafeLockFolder).arg(instanceLock->RefusedFolder()),
                     MessageBox::Ok | MessageBox::IconExclamation);
    }
    if (lock == CSingleInstanceLock::Outcome::HeldElsewhere) {
        if (!HasArgument(QStringLiteral("-r"))) {
            // A picture opened from the file manager goes to the running copy instead.
            switch (HandOverToRunningCopy()) {
            case HandOffResult::HandedOver:
                return false;
            case HandOffResult::NotTaken:
                DoMessageBox(LoadString(kStringAnotherCopyRunning), MessageBox::Ok);
                return false;
            case HandOffResult::LockTaken:
                break; // the copy that held it ended before it could take the picture
            }
        } else {
            // A restarted copy: the old one is still closing; take the lock over once it is gone.
            lockRetryTimer.start();
        }
    }

    mainThreadId = QThread::currentThread();
    // Else the photograph counter silently starts again at every run and the next photograph
    // offers to replace the first one.
    WarnIfSettingsCannotBeSaved(ConfigWriteError(configPath));

    if (environment.profilePath.isEmpty()) {
        profile = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                              QStringLiteral("Local AppWizard-Generated Applications"),
                                              QStringLiteral("Tessel"));
    } else {
        profile = std::make_unique<QSettings>(environment.profilePath, QSettings::IniFormat);
    }
    recentFiles.Load(*profile);

    // The single document with its frame and views, then the command line.
    CreateDocument();
    if (!CreateMainFrame())
        return false;
    // The frame is maximised before the picture opens, so the picture is fitted into the
    // view at the size the user sees, not the size it had before the window manager's turn.
    if (environment.showMainFrame)
        ShowFrameMaximized();
    if (document) {
        const QString file = FileArgument();
        const bool ok = file.isEmpty() ? document->NewDocument() : document->OpenDocumentFile(file);
        if (!ok)
            return false;
    }

    if (deviceManager) {
        ConfigEntry cameras;
        config.GetEntry(kNormal, QStringLiteral("pidVid"), cameras);
        deviceManager->SelectCameraDevices(cameras.items);
    }
    running = true;
    // Only now: a picture accepted earlier would be lost if the start failed on the way.
    if (instanceLock->IsHeld())
        ListenForHandOff();
    // The copy a restart replaces may still hold the camera until it is gone.
    if (instanceLock->IsHeld() || !HasArgument(QStringLiteral("-r")))
        StartInLiveWhenAsked();
    else
        startInLivePending = true;
    return true;
}

void COrdaneApp::ShowFrameMaximized() {
    mainFrame->showMaximized();
    // The window manager answers the request asynchronously; the window is shown at its
    // final size once it is exposed. The wait is bounded, takes no user input and no hand-off
    // (those come once start-up is done), and lays the panes out for that size.
    constexpr int kExposeWaitMilliseconds = 3000;
    constexpr int kExposeWaitSliceMilliseconds = 20;
    const QWindow* window = mainFrame->windowHandle();
    QTimer wakeUp; // bounds each wait for the next event
    wakeUp.start(kExposeWaitSliceMilliseconds);
    QElapsedTimer waited;
    waited.start();
    while (window && !window->isExposed() && waited.elapsed() < kExposeWaitMilliseconds)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                        QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    mainFrame->RecalcLayout();
}

bool COrdaneApp::CreateMainFrame() {
    binder = std::make_unique<CCommandBinder>(router);
    dialogHelpKey = std::make_unique<CDialogHelpKey>([this] { OnHelp(); });
    auto frame = std::make_unique<CMainFrame>(*languageModule, *binder, this);
    frame->SetThumbnailSetting(
        [this] { return config.GetInt(QStringLiteral("TAKE_PHOTOS_SET"), QStringLiteral("thumbnailNum")); });
    frame->SetLiveViewFactory(environment.liveViewFactory);
    frame->SetSkinImagePaths([this](const QString& key) { return SkinImagePath(ProgramFolder(), config, key); });
    if (!frame->Create(ownDocument.get()))
        return false;
    AttachDocumentWidgets(*frame);
    AttachPrinting(*frame);
    AttachDrawing(*frame);
    connect(frame.get(), &CMainFrame::FilesDropped, this, &COrdaneApp::OpenDroppedFiles);
    mainFrame = std::move(frame);
    return true;
}

int COrdaneApp::ExitInstance() {
    lockRetryTimer.stop();
    pendingHandOffTimer.stop();
    endOnSignalTimer.stop();
    handOff.reset();
    if (deviceManager)
        deviceManager->RestoreDevices();
    // Nothing is saved when start-up failed, nor when a restarted copy takes over: it has
    // already read the file saved by the language command.
    if (running && !restartPending)
        config.Save(ConfigPath());
    if (running && profile) {
        SaveRecentFiles();
        profile->sync();
    }
    running = false;
    dialogHelpKey.reset();
    desktopOpener.reset(); // no late report once the window is gone
    drawingToolBar = nullptr; // goes with the frame
    mainFrame.reset();
    if (languageModule)
        languageModule->Unload();
    languageModule.reset();
    if (qtTranslator)
        QCoreApplication::removeTranslator(qtTranslator.get());
    qtTranslator.reset();
    return 0;
}

void COrdaneApp::RetryInstanceLock() {
    if (!instanceLock) {
        lockRetryTimer.stop();
        return;
    }
    const CSingleInstanceLock::Outcome lock = instanceLock->TryAcquire();
    if (lock == CSingleInstanceLock::Outcome::HeldElsewhere)
        return;
    lockRetryTimer.stop();
    if (lock == CSingleInstanceLock::Outcome::Acquired && running)
        ListenForHandOff();
    if (running && std::exchange(startInLivePending, false))
        StartInLiveWhenAsked();
}

void COrdaneApp::ListenForHandOff() {
    // Only the holder of the lock listens, so the socket beside it is always this copy's.
    handOff = std::make_unique<CInstanceHandOff>(CInstanceHandOff::SocketPathBeside(instanceLock->Path()));
    // Queued, so the picture is opened from the event loop and not inside the hand-off object's
    // own signal.
    connect(handOff.get(), &CInstanceHandOff::PictureHandedOver, this, &COrdaneApp::OpenHandedOverPicture,
            Qt::QueuedConnection);
    if (!handOff->Listen())
        handOff.reset(); // a second copy then refuses to start, as without the hand-off
}

COrdaneApp::HandOffResult COrdaneApp::HandOverToRunningCopy() {
    const QString file = FileArgument();
    if (file.isEmpty())
        return HandOffResult::NotTaken;
    // The running copy has its own working folder: it gets the absolute path.
    const QString picture = QFileInfo(file).absoluteFilePath();
    const QString socket = CInstanceHandOff::SocketPathBeside(instanceLock->Path());
    // Copies started together (a file manager opening several pictures) find the winner
    // still starting: it listens only once it can open pictures, so keep asking.
    QDeadlineTimer deadline(std::max(0, environment.handOffWaitMilliseconds));
    for (;;) {
        // Nobody listening is known at once; the time only runs once connected.
        const CInstanceHandOff::Answer answer = CInstanceHandOff::Offer(socket, picture);
        if (answer == CInstanceHandOff::Answer::Accepted) {
            handedOver = true;
            return HandOffResult::HandedOver;
        }
        if (answer == CInstanceHandOff::Answer::Refused)
            return HandOffResult::NotTaken;
        // The holder may have failed to start and ended: then this copy is the one to run.
        if (instanceLock->TryAcquire() == CSingleInstanceLock::Outcome::Acquired)
            return HandOffResult::LockTaken;
        if (deadline.hasExpired())
            return HandOffResult::NotTaken;
        QEventLoop pause;
        QTimer::singleShot(int(std::min<qint64>(deadline.remainingTime(), kHandOffPollMilliseconds)), &pause,
                           &QEventLoop::quit);
        pause.exec();
    }
}

// New pictures join the waiting list and take the same path as the timer, which keeps them in
// order of arrival behind any held up by a dialog.
void COrdaneApp::OpenHandedOverPicture(const QString& path) {
    pendingHandOffs.append(path);
    OpenPendingHandedOverPictures();
}

void COrdaneApp::OpenPendingHandedOverPictures() {
    // Pictures that arrive before start-up has finished or after shut-down has begun are dropped,
    // not kept.
    if (!running || !document) {
        pendingHandOffs.clear();
        pendingHandOffTimer.stop();
        return;
    }
    // Not in the middle of a dialog (a save prompt, an operation's progress): the picture
    // waits until the user has finished with it.
    if (QApplication::activeModalWidget()) {
        // The timer repeats, so the check is made again every 250 ms until no modal window is
        // left.
        pendingHandOffTimer.start();
        return;
    }
    pendingHandOffTimer.stop();
    if (pendingHandOffs.isEmpty())
        return;
    if (mainFrame) {
        // Only the minimized bit is cleared, so a maximized window comes back maximized: 0x1 | 0x2
        // becomes 0x2 | 0x8.
        mainFrame->setWindowState((mainFrame->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        if (environment.showMainFrame)
            mainFrame->show();
        mainFrame->raise();
        mainFrame->activateWindow();
    }
    // The normal open path, as for a dropped file; the last one stays open.
    const QStringList paths = std::exchange(pendingHandOffs, {});
    for (const QString& path : paths)
        document->OpenDocumentFile(path);
}

void COrdaneApp::Restart() {
    if (deviceManager) {
        ConfigEntry cameras;
        config.GetEntry(kNormal, QStringLiteral("pidVid"), cameras);
        deviceManager->SelectCameraDevices(cameras.items);
    }
    QString program = environment.programPath;
    if (program.isEmpty())
        program = QCoreApplication::applicationFilePath();
    int error = 0;
    if (!environment.launcher->StartDetached(program, RestartArguments(environment.arguments), error)) {
        errno = error;
        ShowLastError(*this, QStringLiteral("CreateProcess"));
        return;
    }
    restartPending = true;
    if (mainFrame) {
        QMetaObject::invokeMethod(mainFrame.get(), &QWidget::close, Qt::QueuedConnection);
    } else if (environment.exitProcess) {
        environment.exitProcess(-1);
    } else {
        std::exit(-1);
    }
}

QStringList COrdaneApp::RestartArguments(const QStringList& arguments) {
    // The new copy must see the same camera: a simulated camera chosen on the command line is
    // chosen again (the environment variable is inherited anyway). The picture is not passed:
    // the new copy starts with an empty document.
    QStringList restart{QStringLiteral("-r")};
    const QString simulated = QStringLiteral("--simulated-camera");
    for (const QString& argument : arguments) {
        if (argument == simulated || argument.startsWith(simulated + u'='))
            restart.append(argument);
    }
    return restart;
}

void COrdaneApp::EndOnSignal(int signalNumber) {
    endSignal = signalNumber;
    if (QApplication::activeModalWidget()) {
        endOnSignalTimer.start();
        return;
    }
    endOnSignalTimer.stop();
    QCoreApplication::exit(128 + signalNumber);
}

void COrdaneApp::WarnIfSettingsCannotBeSaved(int error) {
    if (error == 0 || settingsWarningShown)
        return;
    settingsWarningShown = true;
    DoMessageBox(LoadString(kStringSettingsNotSaved).arg(ConfigPath(), QString::fromLocal8Bit(std::strerror(error))),
                 MessageBox::Ok | MessageBox::IconExclamation);
}

void COrdaneApp::SwitchLanguage(int index) {
    config.SetString(kNormal, QStringLiteral("language"), LanguageTable::CodeForSwitch(index));
    if (!config.Save(ConfigPath())) {
        const int error = ConfigWriteError(ConfigPath());
        WarnIfSettingsCannotBeSaved(error != 0 ? error : EIO);
    }
    if (DoMessageBox(LoadString(kStringRestartNow), MessageBox::YesNo | MessageBox::IconQuestion) !=
        MessageBox::IdYes)
        return;
    // Edited recognised texts are offered first, as at closing; staying there, or a cancelled
    // save, keeps this copy running in the old language.
    if (document && (!document->OfferUnsavedRecognizedTexts() || !document->SaveModified()))
        return;
    if (!RestartMayLoseDrawing())
        return;
    Restart();
}

QString COrdaneApp::LoadString(int id) const {
    return languageModule && languageModule->IsLoaded() ? languageModule->String(id) : QString();
}

const CResourceModule* COrdaneApp::LanguageModule() const { return languageModule.get(); }

CMainFrame* COrdaneApp::MainFrame() const { return mainFrame.get(); }

// Written out at each addition, so the list does not depend on an orderly exit.
void COrdaneApp::AddToRecentFileList(const QString& path) {
    recentFiles.Add(path);
    SaveRecentFiles();
}

void COrdaneApp::SaveRecentFiles() {
    // Does nothing before InitInstance has created the profile.
    if (profile)
        recentFiles.Save(*profile);
}
