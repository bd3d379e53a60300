#include "AppFixture.h"
#include "LockedFolder.h"

#include "platform/commands/ActionCmdUI.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandBinder.h"
#include "platform/resources/MenuBuilder.h"
#include "platform/resources/ResourceModule.h"
#include "base/AppEvents.h"
#include "shell/InstanceHandOff.h"
#include "shell/MainFrame.h"
#include "shell/QtTranslations.h"
#include "shell/SingleInstanceLock.h"
#include "shell/TerminationSignals.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QThread>
#include <QAbstractButton>
#include <QMessageBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLibraryInfo>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>

using namespace MessageBox;

namespace {

class OrdaneAppTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.IsValid()) << "the language modules are not built"; }

    // Returns the application even when its start failed, so that a test can still look at it and
    // call ExitInstance() on it. The outcome goes into started, which the next call overwrites.
    std::unique_ptr<COrdaneApp> Start(const QStringList& arguments = {}) {
        auto app = std::make_unique<COrdaneApp>(folder.Environment(arguments));
        started = app->InitInstance();
        return app;
    }

    // Loads the English module afresh for each text, independent of the application under test and
    // of the language it runs in.
    QString English(int id) {
        CResourceModule module;
        EXPECT_TRUE(module.Load(folder.ModulePath("enResDll")));
        return module.String(id);
    }

    // At least one box must have been shown. The reference points into the record, so take a copy
    // if further boxes may be shown while it is in use.
    const MessageBoxRequest& LastBox() const { return folder.presenter.shown.back(); }

    // A button that is not there gives "<missing>", while a button without a text gives an empty
    // string. Tests for an empty text therefore also prove that the button exists.
    static QString ButtonText(const MessageBoxRequest& request, int id) {
        for (const auto& button : request.buttons) {
            if (button.id == id)
                return button.text;
        }
        return "<missing>";
    }

    // Asks the command router for the state, as a menu would, without running the command. The
    // command number is added to a failure, since one test checks several.
    static void CheckCommandState(COrdaneApp& app, int id, bool enabled, bool checked) {
        CCmdUI ui(id);
        app.Router().Update(ui);
        EXPECT_EQ(ui.IsEnabled(), enabled) << id;
        EXPECT_EQ(ui.IsChecked(), checked) << id;
    }

    CProgramFolder folder;
    bool started = false;
};

// The start fails before a language is known, so the box has neither a caption nor a button text.
// Even after a failed start ExitInstance() restores the devices, but it must not create the
// missing file.
TEST_F(OrdaneAppTest, MissingConfigFileEndsStartWithPathAndSavesNothing) {
    auto app = Start();
    EXPECT_FALSE(started);
    ASSERT_EQ(folder.presenter.shown.size(), 1u);
    EXPECT_EQ(LastBox().text, "Failed to load config file !\r\nPath:\t" + folder.ConfigPath());
    EXPECT_EQ(LastBox().icon, MessageBoxIcon::Error);
    EXPECT_TRUE(LastBox().caption.isEmpty()); // no module loaded yet
    EXPECT_EQ(ButtonText(LastBox(), IdOk), "");
    app->ExitInstance();
    EXPECT_FALSE(QFile::exists(folder.ConfigPath()));
    EXPECT_EQ(folder.devices.restored, 1);
}

TEST_F(OrdaneAppTest, UnreadableConfigIsLikeMissing) {
    ASSERT_TRUE(QDir().mkpath(folder.ConfigPath())); // a folder where the file should be
    auto app = Start();
    EXPECT_FALSE(started);
    ASSERT_EQ(folder.presenter.shown.size(), 1u);
    EXPECT_TRUE(LastBox().text.startsWith("Failed to load config file !"));
}

TEST_F(OrdaneAppTest, BadConfigContentEndsWithResourceErrorAndIsLeftAlone) {
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // A fixed formula gives the same bytes in each run. The remainder is at most 250, so the byte
    // 0xFF never occurs and the data cannot begin with the UTF-16 mark FF FE; the first two bytes
    // are 13 and 151.
    QByteArray garbage(4096, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 7919 + 13) % 251);
    QByteArray huge(50 * 1024 * 1024, 'x'); // 50 MB without a single line break
    // Lengths are passed explicitly where the bytes contain zeros, as a plain literal would end at
    // the first one. The odd case has 9 bytes: the two of the mark and seven more, which leaves
    // the last character half written.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"mark only", QByteArray("\xFF\xFE", 2)},
        {"odd length", QByteArray("\xFF\xFE[\0N\0]\0\r", 9)},
        {"binary garbage", garbage},
        {"50 MB", huge},
        {"UTF-8 text", QByteArray("[NORMAL]\r\nlanguage = en\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(folder.ConfigPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        folder.presenter.shown.clear();

        auto app = Start();
        EXPECT_FALSE(started);
        ASSERT_EQ(folder.presenter.shown.size(), 1u);
        // A mark with nothing after it still counts as UTF-16 text. It gets past that check and
        // fails later for want of a language, with the short message. The path belongs to the long
        // message alone, because + binds tighter than the conditional.
        const bool utf16 = std::string(c.name) == "mark only";
        EXPECT_EQ(LastBox().text, utf16 ? QStringLiteral("Failed to load resource!")
                                        : QStringLiteral("Failed to load resource!\r\nThe configuration file is not "
                                                         "UTF-16 text.\r\nPath:\t") + folder.ConfigPath());
        EXPECT_EQ(LastBox().icon, MessageBoxIcon::Error);
        app->ExitInstance();
        EXPECT_EQ(QFileInfo(folder.ConfigPath()).size(), c.bytes.size()); // not rewritten
    }
}

TEST_F(OrdaneAppTest, LargeConfigWithValidLinesStarts) {
    // Many junk lines around the real ones: still read completely.
    QString text = QStringLiteral("\uFEFF[NORMAL]\r\nlanguage = ger\r\n");
    for (int i = 0; i < 200000; ++i)
        text += QStringLiteral("junk line %1 without equals\r\n").arg(i);
    QFile file(folder.ConfigPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text is written as 16-bit units in the byte order of the machine, so on a little-endian
    // one the leading U+FEFF becomes the bytes FF FE. size() counts units, hence the factor 2.
    file.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    file.close();
    auto app = Start();
    EXPECT_TRUE(started);
    // Row 7 of the language table is "ger".
    EXPECT_EQ(app->LanguageIndex(), 7);
}

// The file itself can be read here, so the box shows the short resource message without a path.
// The code has to match as a whole: "english" is refused although it begins with "en".
TEST_F(OrdaneAppTest, UnknownOrMissingLanguageEndsStart) {
    for (const QString& language : {QString("xx"), QString(), QString("english")}) {
        SCOPED_TRACE(language.toStdString());
        folder.WriteConfig(language);
        folder.presenter.shown.clear();
        auto app = Start();
        EXPECT_FALSE(started);
        ASSERT_EQ(folder.presenter.shown.size(), 1u);
        EXPECT_EQ(LastBox().text, "Failed to load resource!");
        EXPECT_TRUE(LastBox().caption.isEmpty());
        EXPECT_EQ(app->LanguageModule(), nullptr);
    }
}

TEST_F(OrdaneAppTest, MissingOrCorruptModuleEndsStart) {
    folder.WriteConfig("ger");
    ASSERT_TRUE(QFile::remove(folder.ModulePath("GerResDll")));
    auto app = Start();
    EXPECT_FALSE(started);
    ASSERT_EQ(folder.presenter.shown.size(), 1u);
    EXPECT_EQ(LastBox().text, "Failed to load resource!");

    // The bytes begin with "qres", the mark of Qt's binary resource files, so the file has to be
    // refused for what follows it. The length 29 is 4 for the mark, 4 more bytes, 20 characters of
    // text and the closing zero.
    QFile corrupt(folder.ModulePath("GerResDll"));
    ASSERT_TRUE(corrupt.open(QIODevice::WriteOnly));
    corrupt.write("qres\0\0\0\3 truncated and wrong", 29);
    corrupt.close();
    folder.presenter.shown.clear();
    // The new copy is started before the assignment destroys the old one, so the failed first copy
    // still exists during this start and must not stand in its way.
    app = Start();
    EXPECT_FALSE(started);
    ASSERT_EQ(folder.presenter.shown.size(), 1u);
    EXPECT_EQ(LastBox().text, "Failed to load resource!");
}

// The language code is matched without regard to case, but it is kept as written: "EN" gives row 1
// and stays "EN".
TEST_F(OrdaneAppTest, UpperCaseCodeLoadsFirstRowAndKeepsItsCase) {
    folder.WriteConfig("EN", "usb#vid_1234&pid_5678, usb#vid_aaaa&pid_bbbb");
    auto app = Start();
    ASSERT_TRUE(started);
    EXPECT_EQ(app->LanguageIndex(), 1);
    EXPECT_EQ(app->LanguageCode(), "EN");
    EXPECT_EQ(app->LoadString(57344), English(57344));
    EXPECT_FALSE(app->LoadString(57344).isEmpty());
    EXPECT_TRUE(folder.presenter.shown.empty());
    EXPECT_EQ(app->MainThread(), QThread::currentThread());
    // Without a file argument the start asks for a new document, once.
    EXPECT_EQ(folder.document.newDocumentCalls, 1);
    ASSERT_EQ(folder.devices.selected.size(), 1u);
    // The device list is split at the comma and not trimmed, so the second entry keeps its leading
    // blank.
    EXPECT_EQ(folder.devices.selected[0], (QStringList{"usb#vid_1234&pid_5678", " usb#vid_aaaa&pid_bbbb"}));

    // The menu of the module is on the frame, with the language command checked.
    CMainFrame* frame = app->MainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->menuBar()->actions().isEmpty());
    EXPECT_EQ(frame->StatusPaneText(0), English(59149));
    EXPECT_EQ(frame->StatusPaneText(4), English(59148));
    // The command of the running language is checked and disabled, while the other languages can
    // be chosen and are not checked.
    CheckCommandState(*app, 32809, false, true);
    CheckCommandState(*app, 32808, true, false);
    CheckCommandState(*app, 32888, true, false);
}

// A picture on the command line is opened instead of a new document, never in addition to one. The
// "-r" switch is skipped when the picture is looked for.
TEST_F(OrdaneAppTest, FileArgumentIsOpenedAndSwitchIsNotAFile) {
    folder.WriteConfig("en");
    auto app = Start({"-r", "/pictures/page 1.jpg"});
    ASSERT_TRUE(started);
    EXPECT_EQ(folder.document.opened, (std::vector<QString>{"/pictures/page 1.jpg"}));
    EXPECT_EQ(folder.document.newDocumentCalls, 0);

    folder.document.openResult = false;
    // The first copy is still running, so "-r" is needed here to get past the lock and reach the
    // opening that fails.
    auto other = std::make_unique<COrdaneApp>(folder.Environment({"-r", "/gone.jpg"}));
    EXPECT_FALSE(other->InitInstance()); // the document could not open it: no message of our own
}

// Both copies use the same folder and thus the same lock. The refusal is shown in the configured
// language, so its texts are compared with those the first copy loads.
TEST_F(OrdaneAppTest, SecondCopyIsRefusedUnlessRestarted) {
    folder.WriteConfig("ch");
    auto first = Start();
    ASSERT_TRUE(started);

    auto second = Start();
    EXPECT_FALSE(started);
    ASSERT_EQ(folder.presenter.shown.size(), 1u);
    EXPECT_EQ(LastBox().text, first->LoadString(61804));
    EXPECT_FALSE(LastBox().text.isEmpty());
    EXPECT_EQ(LastBox().caption, first->LoadString(57344));
    ASSERT_EQ(LastBox().buttons.size(), 1u);
    EXPECT_EQ(ButtonText(LastBox(), IdOk), first->LoadString(61810));
    // Ending the refused copy must leave the running one as it was.
    second->ExitInstance();
    EXPECT_EQ(first->LanguageIndex(), 2); // the first copy is untouched

    // With "-r" the copy starts at once although the first still holds the lock. The count of
    // boxes stays at 1, the refusal from before.
    auto restarted = Start({"-r"});
    EXPECT_TRUE(started);
    EXPECT_EQ(folder.presenter.shown.size(), 1u);
}

TEST_F(OrdaneAppTest, SecondCopyHandsItsPictureToTheRunningCopy) {
    folder.WriteConfig("en");
    auto running = Start();
    ASSERT_TRUE(started);
    const struct {
        QString argument;
        QString opened;
    } cases[] = {
        {"/pictures/page 2.jpg", "/pictures/page 2.jpg"},
        // The second copy's own working folder resolves a relative path.
        {"page 3.jpg", QDir::current().absoluteFilePath("page 3.jpg")},
    };
    // The hand-over is complete for the second copy when Start() returns, but the running copy may
    // open the picture only later, while events are processed. The loop waits for that for at most
    // 5 seconds, and the record is emptied first so that each case sees only its own picture.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument.toStdString());
        folder.document.opened.clear();
        auto second = Start({c.argument});
        EXPECT_FALSE(started);
        EXPECT_TRUE(second->HandedOver());
        EXPECT_TRUE(folder.presenter.shown.empty()); // no refusal
        second->ExitInstance();
        QDeadlineTimer deadline(5000);
        while (folder.document.opened.empty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(folder.document.opened, (std::vector<QString>{c.opened}));
    }
}

TEST_F(OrdaneAppTest, SecondCopyIsRefusedWhenNoRunningCopyAnswers) {
    folder.WriteConfig("en");
    // The lock is held, but by nothing that listens for pictures.
    CSingleInstanceLock holder(folder.Environment().lockFolder);
    ASSERT_EQ(holder.TryAcquire(), CSingleInstanceLock::Outcome::Acquired);
    AppEnvironment env = folder.Environment({"/pictures/page 4.jpg"});
    // With nobody listening, the copy gives up after this time and falls back to the refusal. The
    // short value keeps the test quick.
    env.handOffWaitMilliseconds = 300;
    auto second = std::make_unique<COrdaneApp>(env);
    EXPECT_FALSE(second->InitInstance());
    EXPECT_FALSE(second->HandedOver());
    // Exactly one box is shown, and the picture is not opened by the refused copy either.
    ASSERT_EQ(folder.presenter.shown.size(), 1u);
    EXPECT_EQ(LastBox().text, English(61804));
    EXPECT_TRUE(folder.document.opened.empty());
}

TEST_F(OrdaneAppTest, StartingCopyTakesNoPictureBeforeItCanOpenThem) {
    folder.WriteConfig("en");
    // The lock object is made only to learn its path and is not acquired. Offers then go straight
    // to the socket beside it, without a second application.
    const QString socket = CInstanceHandOff::SocketPathBeside(
        CSingleInstanceLock(folder.Environment().lockFolder).Path());
    // A copy started together with this one offers its picture while this one still opens
    // its own, which then fails: had it been taken, it would be lost with this copy.
    std::vector<CInstanceHandOff::Answer> answers;
    // The hook runs inside the opening of the document, in the middle of InitInstance(). An offer
    // made there gets no answer within its 500 ms, since the copy does not take pictures yet.
    folder.document.whileOpening = [&](const QString&) {
        answers.push_back(CInstanceHandOff::Offer(socket, "/pictures/early.jpg", 500));
    };
    folder.document.openResult = false;
    auto failing = Start({"/pictures/broken.jpg"});
    EXPECT_FALSE(started);
    failing->ExitInstance();
    failing.reset();
    // The single entry also proves that the hook ran, and ran once.
    EXPECT_EQ(answers, (std::vector<CInstanceHandOff::Answer>{CInstanceHandOff::Answer::NoAnswer}));

    // A copy that starts takes pictures once it is up.
    folder.document.openResult = true;
    answers.clear();
    auto running = Start({"/pictures/own.jpg"});
    ASSERT_TRUE(started);
    EXPECT_EQ(answers, (std::vector<CInstanceHandOff::Answer>{CInstanceHandOff::Answer::NoAnswer}));
    // The hook has to go before the late picture is offered, or opening that one would send yet
    // another offer from inside.
    folder.document.whileOpening = nullptr;
    EXPECT_EQ(CInstanceHandOff::Offer(socket, "/pictures/late.jpg"), CInstanceHandOff::Answer::Accepted);
}

TEST_F(OrdaneAppTest, WaitingCopyStartsItselfWhenTheHolderEndsWithoutListening) {
    folder.WriteConfig("en");
    // The holder is still starting and then fails: the waiting copy takes the lock over and
    // opens its picture itself rather than dropping it.
    auto holder = std::make_unique<CSingleInstanceLock>(folder.Environment().lockFolder);
    ASSERT_EQ(holder->TryAcquire(), CSingleInstanceLock::Outcome::Acquired);
    // Everything runs in one thread, so this timer can fire during Start() only because the
    // waiting copy processes events while it waits. The lock is then released under the wait.
    QTimer::singleShot(300, [&holder] { holder.reset(); });
    auto waiting = Start({"/pictures/waited.jpg"});
    EXPECT_TRUE(started);
    // The copy was not handed over but opened its picture itself, and no refusal was shown on the
    // way.
    EXPECT_FALSE(waiting->HandedOver());
    EXPECT_TRUE(folder.presenter.shown.empty());
    EXPECT_EQ(folder.document.opened, (std::vector<QString>{"/pictures/waited.jpg"}));
    // And it is the running copy now.
    EXPECT_EQ(CInstanceHandOff::Offer(CInstanceHandOff::SocketPathBeside(
                                          CSingleInstanceLock(folder.Environment().lockFolder).Path()),
                                      "/pictures/next.jpg"),
              CInstanceHandOff::Answer::Accepted);
}

TEST_F(OrdaneAppTest, RestartedCopyTakesTheLockOverWhenTheOldOneEnds) {
    folder.WriteConfig("en");
    auto old = Start();
    ASSERT_TRUE(started);
    auto restarted = Start({"-r"});
    ASSERT_TRUE(started);
    // Only the end of the old copy frees the lock. Until then the restarted copy runs without
    // holding it.
    old->ExitInstance();
    old.reset();

    // Within a few retries the new copy holds the lock, so a third copy is refused again.
    CSingleInstanceLock probe(folder.Environment().lockFolder);
    QDeadlineTimer deadline(10000);
    bool heldByRestarted = false;
    while (!deadline.hasExpired() && !heldByRestarted) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
        // This attempt may get the lock itself if it is free at that moment. It is released again
        // at the end of each pass, so the next retry of the restarted copy can succeed; events are
        // processed above to let that retry happen.
        CSingleInstanceLock attempt(folder.Environment().lockFolder);
        heldByRestarted = attempt.TryAcquire() == CSingleInstanceLock::Outcome::HeldElsewhere;
    }
    EXPECT_TRUE(heldByRestarted);

    // Holding the lock, it also takes pictures over from later copies.
    folder.document.opened.clear();
    // Being handed over is the proof that the restarted copy now listens, as a copy without a
    // listener would be refused instead.
    auto later = Start({"/pictures/later.jpg"});
    EXPECT_TRUE(later->HandedOver());
    QDeadlineTimer opened(5000);
    while (folder.document.opened.empty() && !opened.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(folder.document.opened, (std::vector<QString>{"/pictures/later.jpg"}));
}

TEST_F(OrdaneAppTest, SettingsThatCannotBeSavedAreToldOnceWithTheReason) {
    folder.WriteConfig("en");
    const QString config = folder.ConfigPath();
    // The file alone is made read-only first; the locked folder below also stops a save that would
    // replace the file instead of writing into it.
    ASSERT_TRUE(QFile::setPermissions(config, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    {
        // Neither the file nor its folder takes a write, for root as well.
        const LockedFolder lock(QFileInfo(config).path());
        // The lock is created before the application in this block and so is released after it:
        // the application is ended and destroyed while the folder still refuses writes.
        ASSERT_TRUE(lock.IsLocked());
        auto app = Start();
        ASSERT_TRUE(started);
        ASSERT_EQ(folder.presenter.shown.size(), 1u);
        // A copy, because a further box is shown before the block ends and LastBox() would then
        // mean that one.
        const MessageBoxRequest box = LastBox();
        // The message names the file and the system's reason for EACCES. Only its beginning is
        // compared, so further text may follow.
        EXPECT_TRUE(box.text.startsWith(English(62650).arg(config, QString::fromLocal8Bit(std::strerror(EACCES)))))
            << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(config));
        EXPECT_EQ(box.icon, MessageBoxIcon::Exclamation);

        // A save that then fails (the language command) does not tell it again.
        folder.presenter.answers = {IdNo};
        app->SwitchLanguage(7);
        // The second box is the question about the restart. A repeated complaint about saving
        // would make it three.
        ASSERT_EQ(folder.presenter.shown.size(), 2u);
        EXPECT_EQ(LastBox().text, English(61459));
        app->ExitInstance();
    }
    // The switch to row 7 could not be written, so the file still holds the old language.
    EXPECT_EQ(folder.SavedLanguage(), "en");

    // Writable again: nothing to tell.
    ASSERT_TRUE(QFile::setPermissions(config, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    folder.presenter.shown.clear();
    auto app = Start();
    ASSERT_TRUE(started);
    EXPECT_TRUE(folder.presenter.shown.empty());
}

// The new code is written to the file as soon as the command runs, before the question has any
// effect. Answering No only leaves out the restart: the running copy keeps its language, its menu
// checks and its row number.
TEST_F(OrdaneAppTest, LanguageSwitchAnsweredNoSavesCodeAndKeepsMenuCheck) {
    folder.WriteConfig("en");
    auto app = Start();
    ASSERT_TRUE(started);
    folder.presenter.answers = {IdNo};
    ASSERT_TRUE(app->Binder()->RunCommand(32882)); // French

    EXPECT_EQ(folder.SavedLanguage(), "fre");
    ASSERT_EQ(folder.presenter.shown.size(), 1u);
    const MessageBoxRequest& box = LastBox();
    EXPECT_EQ(box.text, English(61459));
    EXPECT_EQ(box.icon, MessageBoxIcon::Question);
    EXPECT_EQ(ButtonText(box, IdYes), English(61808));
    EXPECT_EQ(ButtonText(box, IdNo), English(61809));
    EXPECT_TRUE(folder.launcher.calls.empty());
    EXPECT_FALSE(app->RestartPending());

    // Still English until the next start: the real menu items show it.
    const QList<QAction*> english = CMenuBuilder::FindActions(app->MainFrame()->menuBar(), 32809);
    const QList<QAction*> french = CMenuBuilder::FindActions(app->MainFrame()->menuBar(), 32882);
    ASSERT_FALSE(english.isEmpty());
    ASSERT_FALSE(french.isEmpty());
    // Stands in for the user opening the menus, so that the items are brought up to date before
    // their states are read.
    for (QMenu* menu : app->MainFrame()->menuBar()->findChildren<QMenu*>())
        emit menu->aboutToShow();
    EXPECT_TRUE(english.first()->isChecked());
    EXPECT_FALSE(english.first()->isEnabled());
    EXPECT_FALSE(french.first()->isChecked());
    EXPECT_TRUE(french.first()->isEnabled());
    EXPECT_EQ(app->LanguageIndex(), 1);

    // Normal exit writes the configuration (with the new code) as usual.
    app->Config().SetString("NORMAL", "Version", "9.9");
    app->ExitInstance();
    CConfigFile saved;
    ASSERT_TRUE(saved.Load(folder.ConfigPath()));
    EXPECT_EQ(saved.GetString("NORMAL", "Version"), "9.9");
    EXPECT_EQ(saved.GetString("NORMAL", "language"), "fre");
}

TEST_F(OrdaneAppTest, LanguageSwitchAnsweredYesRestartsWithoutSaving) {
    folder.WriteConfig("en", "usb#vid_1&pid_2");
    auto app = Start();
    ASSERT_TRUE(started);
    folder.presenter.answers = {IdYes};
    ASSERT_TRUE(app->Binder()->RunCommand(32808)); // Chinese

    // Answering Yes first gives the document the chance to save its changes; only then is the new
    // copy launched.
    EXPECT_EQ(folder.document.saveModifiedCalls, 1);
    ASSERT_EQ(folder.launcher.calls.size(), 1u);
    EXPECT_EQ(folder.launcher.calls[0].program, folder.Path() + "Tessel");
    EXPECT_EQ(folder.launcher.calls[0].arguments, QStringList{"-r"});
    EXPECT_TRUE(app->RestartPending());
    EXPECT_EQ(folder.devices.selected.size(), 2u); // at start and again before the restart

    // The closing copy does not write the file; the new copy reads the saved language.
    app->Config().SetString("NORMAL", "language", "en");
    app->ExitInstance();
    EXPECT_EQ(folder.SavedLanguage(), "ch");
    // The old application object still exists here, as it would for a moment in a real restart, so
    // the new copy is started with "-r" like the launched one.
    auto restarted = Start({"-r"});
    ASSERT_TRUE(started);
    EXPECT_EQ(restarted->LanguageIndex(), 2);
    EXPECT_EQ(restarted->LanguageCode(), "ch");
    CheckCommandState(*restarted, 32808, false, true);
    CheckCommandState(*restarted, 32809, true, false);
}

// The restart passes on "-r" and the camera switch with its size, if one was given. A picture
// argument is dropped and "-r" is not doubled. The switch has to match by its full name, so
// "--simulated-cameras" is not passed on.
TEST_F(OrdaneAppTest, RestartKeepsTheSimulatedCameraChosenOnTheCommandLine) {
    struct Case {
        QStringList arguments;
        QStringList restart;
    };
    const Case cases[] = {
        {{"--simulated-camera"}, {"-r", "--simulated-camera"}},
        {{"--simulated-camera=2048x1536", "photo.png"}, {"-r", "--simulated-camera=2048x1536"}},
        {{"-r", "--simulated-camera"}, {"-r", "--simulated-camera"}}, // a restarted copy restarting
        {{"photo.png", "--simulated-cameras"}, {"-r"}},                // no such switch
    };
    for (const Case& c : cases) {
        folder.launcher.calls.clear();
        // Each pass saves "ch" as the new language, so the configuration is set back to English
        // before the next one.
        folder.WriteConfig("en");
        auto app = Start(c.arguments);
        ASSERT_TRUE(started) << c.arguments.join(' ').toStdString();
        folder.presenter.answers = {IdYes};
        ASSERT_TRUE(app->Binder()->RunCommand(32808));
        ASSERT_EQ(folder.launcher.calls.size(), 1u);
        EXPECT_EQ(folder.launcher.calls[0].arguments, c.restart) << c.arguments.join(' ').toStdString();
        app->ExitInstance();
    }
}

// A row number that is not in the table is not ignored: 99 saves "en" although the program runs in
// German.
TEST_F(OrdaneAppTest, LanguageIndexOutsideTableSwitchesToEnglish) {
    folder.WriteConfig("ger");
    auto app = Start();
    ASSERT_TRUE(started);
    folder.presenter.answers = {IdNo};
    app->SwitchLanguage(99);
    EXPECT_EQ(folder.SavedLanguage(), "en");
}

// The language is saved before the document is asked about its changes. When the user cancels
// there, the restart is dropped but the new code stays in the file and applies at the next normal
// start.
TEST_F(OrdaneAppTest, CancelledSaveKeepsTheOldCopyRunning) {
    folder.WriteConfig("en");
    auto app = Start();
    ASSERT_TRUE(started);
    folder.document.saveModifiedResult = false;
    folder.presenter.answers = {IdYes};
    app->SwitchLanguage(7);
    EXPECT_EQ(folder.SavedLanguage(), "ger");
    EXPECT_TRUE(folder.launcher.calls.empty());
    EXPECT_FALSE(app->RestartPending());
}

// The restart question comes first and the launcher's error second, which makes two boxes. ENOENT
// has the value 2, shown as 0x2. Since no restart is pending afterwards, the later exit saves the
// configuration as in a normal run.
TEST_F(OrdaneAppTest, FailedRestartShowsSystemErrorAndKeepsRunning) {
    folder.WriteConfig("en");
    auto app = Start();
    ASSERT_TRUE(started);
    folder.launcher.failWith = ENOENT;
    folder.presenter.answers = {IdYes};
    app->SwitchLanguage(5);
    ASSERT_EQ(folder.presenter.shown.size(), 2u);
    EXPECT_EQ(LastBox().text, "CreateProcess\n\rError code: 0x2\n\r" + QString::fromLocal8Bit(std::strerror(ENOENT)));
    EXPECT_EQ(LastBox().icon, MessageBoxIcon::Error);
    EXPECT_FALSE(app->RestartPending());
    app->Config().SetString("NORMAL", "Version", "kept");
    app->ExitInstance();
    CConfigFile saved;
    ASSERT_TRUE(saved.Load(folder.ConfigPath()));
    EXPECT_EQ(saved.GetString("NORMAL", "Version"), "kept");
}

// No icon is passed in these calls, so the box chooses one by its buttons: Yes and No give the
// exclamation mark, while Abort, Retry and Ignore give none.
TEST_F(OrdaneAppTest, MessageBoxesUseTheModuleTexts) {
    folder.WriteConfig("ger");
    auto app = Start();
    ASSERT_TRUE(started);
    CResourceModule german;
    ASSERT_TRUE(german.Load(folder.ModulePath("GerResDll")));

    app->DoMessageBox("question", YesNo);
    EXPECT_EQ(LastBox().caption, german.String(57344));
    EXPECT_EQ(LastBox().icon, MessageBoxIcon::Exclamation);
    ASSERT_EQ(LastBox().buttons.size(), 2u);
    EXPECT_EQ(LastBox().buttons[0].text, german.String(61808));
    EXPECT_EQ(LastBox().buttons[1].text, german.String(61809));
    // The German text must differ from the English one, or the comparisons above could not tell
    // which module was used.
    EXPECT_NE(german.String(61808), English(61808));

    app->DoMessageBox("all", AbortRetryIgnore | HelpButton);
    EXPECT_EQ(LastBox().icon, MessageBoxIcon::None);
    for (auto [id, string] : {std::pair{IdAbort, 61814}, {IdRetry, 61812}, {IdIgnore, 61813}, {IdHelp, 61816}})
        EXPECT_EQ(ButtonText(LastBox(), id), german.String(string));
    app->DoMessageBox("ok", OkCancel);
    EXPECT_EQ(ButtonText(LastBox(), IdOk), german.String(61810));
    EXPECT_EQ(ButtonText(LastBox(), IdCancel), german.String(61811));

    // After the module is unloaded the caption is empty again.
    app->ExitInstance();
    app->DoMessageBox("late", Ok);
    EXPECT_TRUE(LastBox().caption.isEmpty());
    EXPECT_EQ(ButtonText(LastBox(), IdOk), "");
}

TEST_F(OrdaneAppTest, RecentFileListInProfileAndMenu) {
    folder.WriteConfig("en");
    auto app = Start();
    ASSERT_TRUE(started);
    CheckCommandState(*app, 32850, false, false);

    // The recent files are a popup inside the first menu of the bar, found here by its position,
    // 11 in the English module.
    QMenu* fileMenu = app->MainFrame()->menuBar()->actions().first()->menu();
    ASSERT_NE(fileMenu, nullptr);
    QMenu* recent = fileMenu->actions().value(11)->menu();
    ASSERT_NE(recent, nullptr);
    emit recent->aboutToShow();
    // An empty list still shows one entry, a disabled placeholder with text 57616, so the popup
    // never opens blank.
    ASSERT_EQ(recent->actions().size(), 1);
    EXPECT_EQ(recent->actions()[0]->text(), English(57616));
    EXPECT_FALSE(recent->actions()[0]->isEnabled());

    for (const char* p : {"/p/a.jpg", "/p/b.jpg", "/p/c.jpg", "/p/d.jpg", "/p/e.jpg"})
        app->AddToRecentFileList(p);
    emit recent->aboutToShow();
    // Five files were added but only four are kept, newest first. The order is e, d, c, b, and the
    // oldest, a, has dropped out. The command numbers count up from 57616, so the fourth entry has
    // 57619.
    ASSERT_EQ(recent->actions().size(), 4);
    EXPECT_EQ(recent->actions()[0]->text(), "&1 /p/e.jpg");
    EXPECT_EQ(recent->actions()[3]->text(), "&4 /p/b.jpg");
    EXPECT_EQ(CCommandBinder::CommandIdOf(recent->actions()[3]), 57619);
    CheckCommandState(*app, 32850, true, false);

    // Choosing an entry opens it through the document.
    recent->actions()[1]->trigger();
    EXPECT_EQ(folder.document.opened.back(), "/p/d.jpg");

    // The list lives in the per-user store.
    {
        // A separate store object reads the list back from the file the program uses. The block
        // ends it before the clear command changes the list, and a new one looks again after that.
        QSettings store(folder.Environment().profilePath, QSettings::IniFormat);
        EXPECT_EQ(store.value("Recent File List/File1").toString(), "/p/e.jpg");
    }
    ASSERT_TRUE(app->Binder()->RunCommand(32850));
    CheckCommandState(*app, 32850, false, false);
    emit recent->aboutToShow();
    ASSERT_EQ(recent->actions().size(), 1);
    EXPECT_EQ(recent->actions()[0]->text(), English(57616));
    QSettings store(folder.Environment().profilePath, QSettings::IniFormat);
    EXPECT_FALSE(store.contains("Recent File List/File1"));
    // Delivers pending deleteLater() requests, which otherwise wait for an event loop that does
    // not run here. It is done while the application and its menus still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The popup's position depends on the language, so it is asked for by table row instead of being
// fixed. The newest file is entry 0, so "gone" is entry 1; when the document cannot open it, it is
// removed and "here" stays in front.
TEST_F(OrdaneAppTest, RecentFileEntryThatFailsToOpenLeavesTheList) {
    folder.WriteConfig("cht"); // the recent-file popup sits one place lower here
    auto app = Start();
    ASSERT_TRUE(started);
    app->AddToRecentFileList("/p/gone.jpg");
    app->AddToRecentFileList("/p/here.jpg");
    QMenu* fileMenu = app->MainFrame()->menuBar()->actions().first()->menu();
    QMenu* recent = fileMenu->actions().value(COrdaneApp::RecentFileMenuPosition(3))->menu();
    ASSERT_NE(recent, nullptr);
    emit recent->aboutToShow();
    ASSERT_EQ(recent->actions().size(), 2);
    folder.document.openResult = false;
    recent->actions()[1]->trigger();
    EXPECT_EQ(app->RecentFiles().Entry(0), "/p/here.jpg");
    EXPECT_EQ(app->RecentFiles().Entry(1), "");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(OrdaneAppTest, WorkerMessagesReachDocumentAndFrame) {
    folder.WriteConfig("en");
    auto app = Start();
    ASSERT_TRUE(started);
    app->MainFrame()->resize(800, 600);

    // Posted from a worker thread as the image operations do.
    QThread* worker = QThread::create([&] {
        for (int id : {32780, 32781, 32782, 32791, 32796, 0})
            PostOperationDone(app.get(), id);
        PostRecognitionDone(app.get());
    });
    worker->start();
    // Waiting for the thread guarantees that all seven messages are in the queue before they are
    // delivered. They are handled in the test's own thread, where the frame's widgets live, and
    // not in the worker's.
    worker->wait();
    delete worker;
    // The text must be in place before the delivery below, as the document is asked for it while
    // the recognition message is handled.
    folder.document.texts.insert("", "recognised words");
    QCoreApplication::sendPostedEvents(app.get());

    // Six operation numbers were posted, but the document is told to update its status only four
    // times, always with the value 11.
    EXPECT_EQ(folder.document.statusUpdates, (std::vector<int>{11, 11, 11, 11}));
    ASSERT_EQ(folder.document.lookedUp.size(), 1u);
    EXPECT_EQ(app->MainFrame()->RecognitionText(), "recognised words");
    EXPECT_TRUE(app->MainFrame()->IsRecognitionPaneOpen());
}

TEST_F(OrdaneAppTest, DroppedFilesGoToTheDocumentInTurn) {
    folder.WriteConfig("en");
    auto app = Start();
    ASSERT_TRUE(started);
    // The signal is emitted by hand in place of a real drop. Both files go to the document, in the
    // order they were dropped.
    emit app->MainFrame()->FilesDropped({"/p/dropped.png", "/p/second.png"});
    EXPECT_EQ(folder.document.opened, (std::vector<QString>{"/p/dropped.png", "/p/second.png"}));
}

// A setting changed only in memory must reach the file through ExitInstance(), which also restores
// the devices, unloads the language module and returns 0.
TEST_F(OrdaneAppTest, ShutDownRestoresDevicesAndSavesOnce) {
    folder.WriteConfig("en");
    auto app = Start();
    ASSERT_TRUE(started);
    app->Config().SetString("TAKE_PHOTOS_SET", "thumbnailNum", "3");
    EXPECT_EQ(app->ExitInstance(), 0);
    EXPECT_EQ(folder.devices.restored, 1);
    CConfigFile saved;
    ASSERT_TRUE(saved.Load(folder.ConfigPath()));
    EXPECT_EQ(saved.GetString("TAKE_PHOTOS_SET", "thumbnailNum"), "3");
    EXPECT_EQ(app->LanguageModule(), nullptr);
}

// Runs the main loop as the program does, bounded: a loop that does not end gives -1000.
int RunMainLoop() {
    // The guard is a local object, so it ends with the function and cannot stop a later loop. The
    // value -1000 differs from the exit codes the tests expect, so a timeout shows up as a failed
    // comparison.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1000); });
    guard.start(20000);
    return QCoreApplication::exec();
}

TEST_F(OrdaneAppTest, TerminationSignalsEndTheRunThroughItsExitStep) {
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        // The record and the file are reset for each signal, so that each pass proves its own
        // clean-up and its own save.
        folder.devices.restored = 0;
        folder.WriteConfig("en");
        auto app = Start();
        ASSERT_TRUE(started);
        // Declared after the application, so in each pass the watcher is gone first and does not
        // call into a destroyed object.
        CTerminationSignals watcher;
        ASSERT_TRUE(watcher.IsWatching());
        QObject::connect(&watcher, &CTerminationSignals::Received, app.get(), &COrdaneApp::EndOnSignal);
        app->Config().SetString("TAKE_PHOTOS_SET", "thumbnailNum", "5");
        // The signal goes to this test's own process, as `kill` or a closed terminal sends it.
        QTimer::singleShot(0, [signalNumber] { ::raise(signalNumber); });
        // The run returns 128 plus the signal number: 143 for SIGTERM, 130 for SIGINT and 129 for
        // SIGHUP. The loop has only ended at this point; restoring and saving are left to
        // ExitInstance() below.
        EXPECT_EQ(RunMainLoop(), 128 + signalNumber);
        EXPECT_EQ(app->EndSignal(), signalNumber);
        app->ExitInstance();
        EXPECT_EQ(folder.devices.restored, 1) << signalNumber;
        CConfigFile saved;
        ASSERT_TRUE(saved.Load(folder.ConfigPath()));
        EXPECT_EQ(saved.GetString("TAKE_PHOTOS_SET", "thumbnailNum"), "5");
    }
    // With no watcher the signals have their old handling again; a second watcher while one
    // exists does not take them over.
    CTerminationSignals first;
    CTerminationSignals second;
    EXPECT_TRUE(first.IsWatching());
    EXPECT_FALSE(second.IsWatching());
}

TEST_F(OrdaneAppTest, TerminationSignalWaitsForAnOpenDialogToClose) {
    folder.WriteConfig("en");
    auto app = Start();
    ASSERT_TRUE(started);
    CTerminationSignals watcher;
    ASSERT_TRUE(watcher.IsWatching());
    QObject::connect(&watcher, &CTerminationSignals::Received, app.get(), &COrdaneApp::EndOnSignal);
    // No main window is shown here: closing the dialog alone must not end the loop.
    QApplication::setQuitOnLastWindowClosed(false);
    // A dialog the user is answering (or a wait dialog with a worker behind it).
    QDialog dialog;
    // Shown without exec(), so the only event loop is the one in RunMainLoop(), and the dialog
    // stays open until the timer below closes it.
    dialog.setModal(true);
    dialog.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
    bool endedWhileOpen = false;
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    // By 600 ms the signal sent at the start must have been noted, yet the dialog must still be
    // open. The flag turns true if either is not so. Closing the dialog then lets the program end,
    // with code 143.
    QTimer::singleShot(600, [&] {
        endedWhileOpen = app->EndSignal() != SIGTERM || !dialog.isVisible();
        dialog.reject();
    });
    EXPECT_EQ(RunMainLoop(), 128 + SIGTERM);
    // The setting belongs to the whole process, so it is put back for the tests that follow.
    QApplication::setQuitOnLastWindowClosed(true);
    EXPECT_FALSE(endedWhileOpen);
    EXPECT_FALSE(dialog.isVisible());
    app->ExitInstance();
    EXPECT_EQ(folder.devices.restored, 1);
}

TEST_F(OrdaneAppTest, RealMessageBoxShowsTranslatedButtonsAndReturnsThePressedOne) {
    folder.WriteConfig("fre");
    AppEnvironment env = folder.Environment();
    env.presenter = nullptr; // the toolkit's modal box
    auto app = std::make_unique<COrdaneApp>(env);
    ASSERT_TRUE(app->InitInstance());
    CResourceModule french;
    ASSERT_TRUE(french.Load(folder.ModulePath("FreResDll")));

    QStringList seenTexts;
    QString seenCaption;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    // DoMessageBox() blocks until the box is answered, so the inspection is queued beforehand and
    // runs inside the box's own event loop. The click on No at the end is what lets the call
    // return. A failed ASSERT leaves only this function, not the test.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenCaption = box->windowTitle();
        seenIcon = box->icon();
        for (QAbstractButton* button : box->buttons())
            seenTexts.append(button->text());
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(app->DoMessageBox("Continuer ?", YesNoCancel), IdNo);
    EXPECT_EQ(seenCaption, french.String(57344));
    // The box was asked for without an icon and gets the exclamation mark, which the toolkit calls
    // Warning.
    EXPECT_EQ(seenIcon, QMessageBox::Warning);
    EXPECT_TRUE(seenTexts.contains(french.String(61808)));
    EXPECT_TRUE(seenTexts.contains(french.String(61809)));
    EXPECT_TRUE(seenTexts.contains(french.String(61811)));

    // Escape on a Yes-No box answers No.
    QTimer::singleShot(0, [&] {
        // The key goes straight to the box, so the answer does not depend on which window has the
        // keyboard focus.
        if (QWidget* box = QApplication::activeModalWidget()) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(box, &escape);
        }
    });
    EXPECT_EQ(app->DoMessageBox("?", YesNo), IdNo);
}

TEST_F(OrdaneAppTest, ExitCommandClosesTheFrame) {
    folder.WriteConfig("en");
    AppEnvironment env = folder.Environment();
    // The frame is really shown here, because the test has to see it disappear when the exit
    // command closes it.
    env.showMainFrame = true;
    auto app = std::make_unique<COrdaneApp>(env);
    ASSERT_TRUE(app->InitInstance());
    ASSERT_TRUE(app->MainFrame()->isVisible());
    EXPECT_TRUE(app->Binder()->RunCommand(57665));
    EXPECT_FALSE(app->MainFrame()->isVisible());
}

// Qt's own texts (its dialogs, the key names in the menus) follow the interface language
// through Qt's translation files; English is Qt's own.
TEST_F(OrdaneAppTest, QtOwnTextsFollowTheInterfaceLanguage) {
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!QFile::exists(translations + "/qtbase_de.qm"))
        GTEST_SKIP() << "Qt's translations are not installed (qt6-translations-l10n)";
    const QKeySequence pageUp(Qt::CTRL | Qt::Key_PageUp);
    // Taken before any copy is started, so it holds the key name without a translation and serves
    // as the reference after each copy has ended.
    const QString english = pageUp.toString(QKeySequence::NativeText);
    struct Case {
        const char* code;
        const char* shortcut;
        const char* cancel;
    };
    const Case cases[] = {
        {"en", "Ctrl+PgUp", "Cancel"},
        {"ger", "Strg+Bild aufwärts", "Abbrechen"},
        {"fre", "Ctrl+Page préc", "Annuler"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        folder.WriteConfig(c.code);
        auto app = Start();
        ASSERT_TRUE(started);
        EXPECT_EQ(pageUp.toString(QKeySequence::NativeText), QString::fromUtf8(c.shortcut));
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8(c.cancel));
        // The translations must be removed together with the application. Otherwise the texts of
        // one case would still be there in the next, and the English reference would no longer
        // match.
        app->ExitInstance();
        app.reset();
        EXPECT_EQ(pageUp.toString(QKeySequence::NativeText), english); // gone with the program
    }
    EXPECT_TRUE(QtTranslations::LocaleNames(1).isEmpty());
    // Row 1 is English and needs no translation file, while rows 2 to 12 must each name at least
    // one locale.
    for (int index = 2; index <= 12; ++index)
        EXPECT_FALSE(QtTranslations::LocaleNames(index).isEmpty()) << index;
}

} // namespace

// One QApplication serves all tests, since Qt allows a single one per process. The COrdaneApp
// objects are created and destroyed within its lifetime, and the loops are run by the tests
// themselves.
int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
