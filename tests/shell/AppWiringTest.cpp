// The running application with its own document: opening pictures by every way in, what the
// frame and the views then show, and the routing of the document's commands.
#include "AppFixture.h"
#include "FileDialogAnswer.h"

#include "config/ui/CaptureSettingsDlg.h"
#include "document/doc/IPicturePrompt.h"
#include "document/doc/OrdaneDoc.h"
#include "document/doc/StatusPaneTexts.h"
#include "document/doc/ZoomRules.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandBinder.h"
#include "platform/commands/CommandIds.h"
#include "platform/commands/CommandTarget.h"
#include "platform/resources/ResourceModule.h"
#include "recognition/ui/RecognizeView.h"
#include "shell/AboutTexts.h"
#include "capture/LiveViewPane.h"
#include "shell/MainFrame.h"
#include "shell/SplitterWndEx.h"
#include "views/OrdaneView.h"
#include "views/ThumbStrip.h"
#include "views/ThumbView.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDialog>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QTextCursor>
#include <QTimer>
#include <QTest>
#include <QToolBar>
#include <QUrl>

#include <gtest/gtest.h>

using namespace MessageBox;

namespace {

// Plays the picture file dialogs. An empty answer counts as cancelled and leaves the result
// untouched; another answer is returned as the chosen name. The answer is not used up, so later
// prompts get it again until the test changes it.
class CScriptedPrompt : public IPicturePrompt {
public:
    bool Run(const PicturePromptRequest& request, PicturePromptResult& result) override {
        requests.push_back(request);
        if (answer.isEmpty())
            return false;
        result.name = answer;
        return true;
    }
    QString answer;
    std::vector<PicturePromptRequest> requests;
};

class AppWiringTest : public ::testing::Test {
protected:
    // Runs before each test. The configuration is set to English because expected texts are
    // written out in English or read from the English module by English().
    void SetUp() override {
        ASSERT_TRUE(folder.IsValid()) << "the language modules are not built";
        folder.WriteConfig("en");
    }

    AppEnvironment ReportingLiveEnvironment(int& settingsChanges);

    // Starts the application with its own document in place of folder.document, and with the
    // scripted prompt. ASSERT_TRUE works only in functions returning void, so the result of
    // InitInstance is left in started for the test to assert before it uses the frame. The
    // application must not outlive the fixture, whose prompt it is given; a local pointer in the
    // test body goes first.
    std::unique_ptr<COrdaneApp> Start(const QStringList& arguments = {}) {
        AppEnvironment env = folder.Environment(arguments);
        env.document = nullptr; // the application's own
        env.picturePrompt = &prompt;
        env.showMainFrame = true; // laid out as the user sees it
        auto app = std::make_unique<COrdaneApp>(env);
        started = app->InitInstance();
        return app;
    }

    // A one-colour picture file in the test folder.
    QString WritePicture(const QString& name, QSize size, QColor colour) {
        QImage image(size, QImage::Format_RGB888);
        image.fill(colour);
        const QString path = folder.Path() + name;
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // grab() renders the viewport into an image of its own, so other windows on the screen do not
    // change the colour. The point counts in viewport pixels from the top-left corner.
    static QColor ShownColourAt(COrdaneView* display, QPoint at) {
        return display->viewport()->grab().toImage().pixelColor(at);
    }

    // Asks in the way a menu does: the router passes a CCmdUI to the command's handler, and the
    // flag left in it is the answer.
    static bool Enabled(COrdaneApp& app, int id) {
        CCmdUI ui(id);
        app.Router().Update(ui);
        return ui.IsEnabled();
    }

    // Loads the built module afresh for each text, so the expected value does not come from the
    // application under test. A module that fails to load is recorded as a failure, but the test
    // goes on.
    QString English(int id) {
        CResourceModule module;
        EXPECT_TRUE(module.Load(folder.ModulePath("enResDll")));
        return module.String(id);
    }

    CProgramFolder folder;
    CScriptedPrompt prompt;
    bool started = false;
};

TEST_F(AppWiringTest, FileOpenShowsThePictureWithItsStatusTexts) {
    const QString path = WritePicture("page.png", {120, 80}, Qt::red);
    auto app = Start();
    ASSERT_TRUE(started);
    COrdaneDoc* doc = app->OwnDocument();
    ASSERT_NE(doc, nullptr);
    CMainFrame* frame = app->MainFrame();
    EXPECT_EQ(doc->MainFrame(), frame);
    EXPECT_EQ(doc->ImageView(), frame->PictureView());

    // Cancelled: nothing opens.
    EXPECT_TRUE(app->Binder()->RunCommand(57601));
    // The command returned true although the user cancelled: the result says that the command ran,
    // not that a picture opened.
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_FALSE(prompt.requests[0].save);
    EXPECT_FALSE(doc->HasPicture());

    prompt.answer = path;
    EXPECT_TRUE(app->Binder()->RunCommand(57601));
    ASSERT_TRUE(doc->HasPicture());
    EXPECT_EQ(doc->PathName(), path);
    EXPECT_EQ(frame->StatusPaneText(1), StatusFileNameText(path));
    EXPECT_EQ(frame->StatusPaneText(2), StatusMemoryText(doc->currentPicture->MemorySize()));
    // The depth is 24 because WritePicture saves three channels of 8 bits. The texts for memory
    // and zoom are computed from the document, since the zoom depends on the size of the view.
    EXPECT_EQ(frame->StatusPaneText(3), StatusDimensionsText(120, 80, 24));
    EXPECT_EQ(frame->StatusPaneText(4), StatusZoomText(doc->zoom));
    EXPECT_EQ(app->RecentFiles().Entry(0), path);

    // The picture is drawn from the top-left corner; beyond it lies the hatched background.
    COrdaneView* display = frame->PictureView();
    const QSize scaled = display->ScaledPictureSize();
    ASSERT_GT(scaled.width(), 2);
    EXPECT_EQ(ShownColourAt(display, {1, 1}), QColor(Qt::red));
    EXPECT_EQ(ShownColourAt(display, {scaled.width() - 1, scaled.height() - 1}), QColor(Qt::red));
    // The background can be probed only if the view is wider than the picture, so the check is
    // left out when fewer than 9 pixels remain beside it.
    if (display->viewport()->width() > scaled.width() + 8) {
        EXPECT_NE(ShownColourAt(display, {scaled.width() + 4, 1}), QColor(Qt::red));
    }
}

TEST_F(AppWiringTest, ZoomCommandsRouteToTheDocumentOnceAPictureIsOpen) {
    const QString path = WritePicture("zoom.png", {64, 48}, Qt::blue);
    auto app = Start();
    ASSERT_TRUE(started);
    COrdaneDoc* doc = app->OwnDocument();
    // Both ways of asking must agree: without a picture the command is disabled, and running it is
    // refused with false.
    EXPECT_FALSE(Enabled(*app, CommandId::ZoomIn));
    EXPECT_FALSE(app->Binder()->RunCommand(CommandId::ZoomIn));

    ASSERT_TRUE(app->Document()->OpenDocumentFile(path));
    EXPECT_TRUE(Enabled(*app, CommandId::ZoomIn));
    EXPECT_TRUE(Enabled(*app, CommandId::ZoomOut));
    // The zoom after opening depends on the window, so the expected step is computed from this
    // value and not written as a number.
    const float before = doc->zoom;
    EXPECT_TRUE(app->Binder()->RunCommand(CommandId::ZoomIn));
    EXPECT_FLOAT_EQ(doc->zoom, ZoomInStep(before));
    EXPECT_EQ(app->MainFrame()->StatusPaneText(4), StatusZoomText(doc->zoom));
    EXPECT_EQ(app->MainFrame()->PictureView()->ScaledPictureSize(),
              QSize(ScaledSide(64, doc->zoom), ScaledSide(48, doc->zoom)));

    EXPECT_TRUE(app->Binder()->RunCommand(CommandId::ZoomActual));
    EXPECT_FLOAT_EQ(doc->zoom, 1.0f);
    // At zoom 1 a picture pixel takes one screen pixel, so the scaled size is the file's own 64 by
    // 48.
    EXPECT_EQ(app->MainFrame()->PictureView()->ScaledPictureSize(), QSize(64, 48));
}

TEST_F(AppWiringTest, DroppedFilesOpenInTurnAndTheLastStays) {
    const QString first = WritePicture("first.png", {40, 30}, Qt::green);
    const QString second = WritePicture("second.png", {50, 20}, Qt::yellow);
    auto app = Start();
    ASSERT_TRUE(started);
    COrdaneDoc* doc = app->OwnDocument();

    // The signal is emitted as if the files had been dropped. The checks follow without running
    // the event loop, so both files must be open by the time emit returns.
    emit app->MainFrame()->FilesDropped({first, second});
    EXPECT_EQ(doc->PathName(), second);
    // The two lists run in opposite directions: allPictures keeps the order of opening, while the
    // recent files put the latest first.
    ASSERT_EQ(doc->allPictures.size(), 2u);
    EXPECT_EQ(doc->allPictures[0].path, first);
    EXPECT_EQ(app->RecentFiles().Entry(0), second);
    EXPECT_EQ(app->RecentFiles().Entry(1), first);
    EXPECT_EQ(app->MainFrame()->StatusPaneText(3), StatusDimensionsText(50, 20, 24));
    EXPECT_EQ(ShownColourAt(app->MainFrame()->PictureView(), {1, 1}), QColor(Qt::yellow));
}

TEST_F(AppWiringTest, DroppedFileThatCannotOpenIsReportedAndTheOthersStillOpen) {
    const QString good = WritePicture("good.png", {40, 30}, Qt::green);
    const QString missing = folder.Path() + "gone.png";
    auto app = Start();
    ASSERT_TRUE(started);

    // The missing file comes first, so the test would fail if the first error ended the whole
    // drop.
    emit app->MainFrame()->FilesDropped({missing, good});
    EXPECT_EQ(app->OwnDocument()->PathName(), good);
    ASSERT_EQ(folder.presenter.shown.size(), 1u);
    EXPECT_EQ(folder.presenter.shown[0].text, "The picture does not exist, has been removed.");
    // Its caption is the application's, as for every box.
    EXPECT_EQ(folder.presenter.shown[0].caption, English(57344));
}

TEST_F(AppWiringTest, FailedOpenLeavesNothingOfTheOldPictureOnScreen) {
    const QString good = WritePicture("good.png", {40, 30}, Qt::red);
    const QString broken = folder.Path() + "broken.png";
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file exists and has the extension of a picture, so the open fails only when the
        // contents are read. By then the old picture has been given up, unlike with a refused file
        // type, where it stays.
        file.write("no picture in here");
    }
    auto app = Start();
    ASSERT_TRUE(started);
    CMainFrame* frame = app->MainFrame();
    emit frame->FilesDropped({good});
    ASSERT_EQ(ShownColourAt(frame->PictureView(), {1, 1}), QColor(Qt::red));
    ASSERT_EQ(frame->StatusPaneText(1), "good.png");

    emit frame->FilesDropped({broken});
    ASSERT_EQ(folder.presenter.shown.size(), 1u);
    // The reason, from the language module, follows the message.
    EXPECT_EQ(folder.presenter.shown[0].text,
              "The picture does not exist, has been removed.\r\nThe file does not hold a picture of its type.");
    EXPECT_FALSE(app->OwnDocument()->HasPicture());
    EXPECT_NE(ShownColourAt(frame->PictureView(), {1, 1}), QColor(Qt::red));
    // The bar reads as at start-up; the third pane names what it measures.
    const int labels[] = {59149, 59145, 59147, 59146, 59148};
    // The table is in the order of the panes, not of the numbers: pane 2 has 59147 and pane 3 has
    // 59146, so the labels cannot be found by counting up.
    for (int pane = 0; pane < 5; ++pane)
        EXPECT_EQ(frame->StatusPaneText(pane), English(labels[pane])) << pane;
    EXPECT_EQ(English(59147), "Size in memory");
    EXPECT_FALSE(Enabled(*app, CommandId::FileSave));
}

TEST_F(AppWiringTest, FileOfATypeTesselCannotOpenIsReportedWhicheverWayItComes) {
    const QString shown = WritePicture("shown.png", {40, 30}, Qt::green);
    const QString gif = folder.Path() + "anim.gif";
    {
        QFile file(gif);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("GIF89a"); // a file of a type Tessel does not read; its contents do not matter
    }
    // On the command line: told before the start-up gives up.
    {
        // The refused application lives in a block of its own, so it is gone before the next one
        // starts on the same folder, lock and profile.
        auto refused = Start({gif});
        EXPECT_FALSE(started);
        ASSERT_EQ(folder.presenter.shown.size(), 1u);
        EXPECT_EQ(folder.presenter.shown[0].text, English(COrdaneDoc::kStringTypeCannotBeOpened) + "\r\n" + gif);
        // Cleared so that the counts below start from zero; the presenter belongs to the folder
        // and keeps its records from one application to the next.
        folder.presenter.shown.clear();
    }

    auto app = Start();
    ASSERT_TRUE(started);
    COrdaneDoc* doc = app->OwnDocument();
    ASSERT_TRUE(doc->OpenDocumentFile(shown));

    // Dropped.
    emit app->MainFrame()->FilesDropped({gif});
    ASSERT_EQ(folder.presenter.shown.size(), 1u);
    EXPECT_TRUE(folder.presenter.shown[0].text.startsWith(English(COrdaneDoc::kStringTypeCannotBeOpened)));
    // A file of an unreadable type is turned away before the current picture is closed, so the
    // picture and its name in the bar stay.
    EXPECT_EQ(doc->PathName(), shown);
    EXPECT_EQ(app->MainFrame()->StatusPaneText(1), "shown.png");

    // From the recent-file list: told, and the entry leaves the list.
    app->AddToRecentFileList(gif);
    // The entry was put into the list by hand, since a file that cannot open would not get there
    // by being opened. The command itself counts as run, so it returns true even though it ends in
    // a message.
    EXPECT_TRUE(app->Binder()->RunCommand(CommandId::RecentFile1));
    ASSERT_EQ(folder.presenter.shown.size(), 2u);
    EXPECT_TRUE(folder.presenter.shown[1].text.startsWith(English(COrdaneDoc::kStringTypeCannotBeOpened)));
    EXPECT_NE(app->RecentFiles().Entry(0), gif);
}

TEST_F(AppWiringTest, SaveAsNamesTheNewFileInTheStatusBar) {
    const QString path = WritePicture("page.png", {40, 30}, Qt::gray);
    auto app = Start();
    ASSERT_TRUE(started);
    COrdaneDoc* doc = app->OwnDocument();
    ASSERT_TRUE(doc->OpenDocumentFile(path));
    ASSERT_EQ(app->MainFrame()->StatusPaneText(1), "page.png");

    prompt.answer = folder.Path() + "renamed"; // typed without an extension
    EXPECT_TRUE(app->Binder()->RunCommand(CommandId::FileSaveAs));
    // The document carries on under the new name, so its path, the file on disk and the status bar
    // must all show the extension that was added.
    EXPECT_EQ(doc->PathName(), folder.Path() + "renamed.png");
    EXPECT_TRUE(QFileInfo::exists(folder.Path() + "renamed.png"));
    EXPECT_EQ(app->MainFrame()->StatusPaneText(1), "renamed.png");
}

TEST_F(AppWiringTest, FileOnTheCommandLineIsFittedIntoTheLaidOutPictureView) {
    const QString path = WritePicture("big.png", {3000, 2000}, Qt::darkCyan);
    auto app = Start({path});
    ASSERT_TRUE(started);
    COrdaneDoc* doc = app->OwnDocument();
    ASSERT_TRUE(doc->HasPicture());
    const QSize client = app->MainFrame()->PictureView()->ClientSize();
    // The view already had the frame's size when the picture was fitted, not a stub size.
    EXPECT_GT(client.width(), 300);
    EXPECT_GT(client.height(), 200);
    // Compared with the fit for the client size read after start-up. Had the picture been fitted
    // before the frame was laid out, the zoom would belong to another size and differ here.
    EXPECT_FLOAT_EQ(doc->zoom, ComputeFitZoom(3000, 2000, client.width(), client.height()));
    EXPECT_LE(ScaledSide(3000, doc->zoom), client.width());
    EXPECT_LE(ScaledSide(2000, doc->zoom), client.height());
}

TEST_F(AppWiringTest, RecognisedTextOfAPictureOpensThePaneWithIt) {
    const QString path = WritePicture("text.png", {40, 30}, Qt::white);
    const QString other = WritePicture("other.png", {40, 30}, Qt::black);
    auto app = Start();
    ASSERT_TRUE(started);
    CMainFrame* frame = app->MainFrame();
    COrdaneDoc* doc = app->OwnDocument();
    // Set before the picture is opened, because it is the opening that looks up the text for the
    // path and shows it in the pane.
    doc->recognizedTexts.Set(path, "Chapter one"); // as a recognition batch leaves it

    ASSERT_TRUE(doc->OpenDocumentFile(path));
    EXPECT_TRUE(frame->IsRecognitionPaneOpen());
    EXPECT_EQ(frame->RecognitionPane()->Text(), "Chapter one");

    // The user's edit in the pane is kept for the picture when another one opens.
    frame->RecognitionPane()->selectAll();
    // Everything is selected first, so the new text replaces the old instead of being added to it.
    frame->RecognitionPane()->insertPlainText("Chapter one, corrected");
    ASSERT_TRUE(doc->OpenDocumentFile(other));
    // The second picture has no text, so the pane closes and is emptied. The edited text must have
    // been stored under the first picture's path before that.
    EXPECT_FALSE(frame->IsRecognitionPaneOpen());
    EXPECT_EQ(frame->RecognitionPane()->Text(), "");
    QString kept;
    EXPECT_TRUE(doc->LookupRecognizedText(path, kept));
    EXPECT_EQ(kept, "Chapter one, corrected");
}

// A live pane whose camera always starts: enough for the frame's mode switch.
class CStartingLivePane : public QWidget, public ILiveViewPane {
public:
    using QWidget::QWidget;
    QWidget* Widget() override { return this; }
    bool StartLive() override { return true; }
    const CCommandTarget* CommandTarget() const override { return &target; }
    CCommandTarget target;
};

TEST_F(AppWiringTest, OpeningAPictureInLiveModeBringsThePictureBack) {
    const QString path = WritePicture("photo.png", {60, 40}, Qt::red);
    // The environment is filled in by hand because Start() has no way to pass a live view factory.
    AppEnvironment env = folder.Environment();
    env.document = nullptr;
    env.picturePrompt = &prompt;
    env.showMainFrame = true;
    // The pane gets the parent that the frame passes in, and Qt deletes a child with its parent,
    // so the test has nothing to free.
    env.liveViewFactory = [](QWidget* parent) -> ILiveViewPane* { return new CStartingLivePane(parent); };
    COrdaneApp app(env);
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.MainFrame();

    ASSERT_TRUE(app.Binder()->RunCommand(CommandId::SwitchViewMode));
    ASSERT_EQ(frame->CentreMode(), IMainFrame::kLiveMode);

    // What a click on a thumbnail does while the camera is shown.
    ASSERT_TRUE(app.OwnDocument()->OpenPicturePath(path));
    EXPECT_EQ(frame->CentreMode(), IMainFrame::kPictureMode);
    // Leaving live mode also takes the pane away; a pointer to it must not be kept across the
    // switch.
    EXPECT_EQ(frame->LiveViewPane(), nullptr);
    EXPECT_TRUE(frame->PictureView()->isVisible());
    EXPECT_EQ(ShownColourAt(frame->PictureView(), frame->PictureView()->viewport()->rect().center()),
              QColor(Qt::red));
}

// A live pane that reports a camera and counts how often the settings reached it.
class CReportingLivePane : public CStartingLivePane {
public:
    // Holds a reference to the test's counter, so the count can be read without reaching the pane.
    // The counter must outlive the pane.
    CReportingLivePane(QWidget* parent, int& settingsChanges)
        : CStartingLivePane(parent), changes(settingsChanges) {}
    void CaptureSettingsChanged() override { ++changes; }
    QString CameraName() const override { return QStringLiteral("Desk camera"); }
    QSize FrameSize() const override { return size; }
    // Only stores the function. A test imitates a new camera size by changing size and then
    // calling sizeListener itself.
    void SetFrameSizeListener(std::function<void()> listener) override { sizeListener = std::move(listener); }

    QSize size{2592, 1944};
    std::function<void()> sizeListener;

private:
    int& changes;
};

// The application's own document and frame, with a live pane that counts the settings it is told of.
AppEnvironment AppWiringTest::ReportingLiveEnvironment(int& settingsChanges) {
    AppEnvironment env = folder.Environment();
    env.document = nullptr;
    env.picturePrompt = &prompt;
    env.showMainFrame = true;
    // The counter is captured by reference, so it has to live as long as the environment and the
    // application made from it. The tests declare it first, and locals are destroyed in reverse
    // order.
    env.liveViewFactory = [&settingsChanges](QWidget* parent) -> ILiveViewPane* {
        return new CReportingLivePane(parent, settingsChanges);
    };
    return env;
}

TEST_F(AppWiringTest, LiveModeStatusDescribesTheCameraAndThePicturesDetailsComeBack) {
    const QString path = WritePicture("photo.png", {60, 40}, Qt::red);
    int settingsChanges = 0;
    const AppEnvironment env = ReportingLiveEnvironment(settingsChanges);
    COrdaneApp app(env);
    ASSERT_TRUE(app.InitInstance());
    CMainFrame* frame = app.MainFrame();
    ASSERT_TRUE(app.OwnDocument()->OpenDocumentFile(path));
    ASSERT_EQ(frame->StatusPaneText(1), "photo.png");

    ASSERT_TRUE(app.Binder()->RunCommand(CommandId::SwitchViewMode));
    ASSERT_EQ(frame->CentreMode(), IMainFrame::kLiveMode);
    EXPECT_EQ(frame->StatusPaneText(0), English(CMainFrame::kStringLivePicture));
    EXPECT_EQ(frame->StatusPaneText(1), "Desk camera");
    EXPECT_EQ(frame->StatusPaneText(2), English(59147)); // the label: no picture in memory
    // The pane reports only 2592 by 1944; the depth of 24 is added by the frame.
    EXPECT_EQ(frame->StatusPaneText(3), StatusDimensionsText(2592, 1944, 24));
    EXPECT_EQ(frame->StatusPaneText(4), English(59148));
    // The user picks another picture size in the camera's properties.
    auto* pane = dynamic_cast<CReportingLivePane*>(frame->LiveViewPane());
    // The frame must have registered its listener when it entered live mode. Without it, a new
    // size would not reach the status bar.
    ASSERT_TRUE(pane && pane->sizeListener);
    // The size changes before the call because the listener takes no argument: the frame has to
    // ask FrameSize() again and would otherwise read the old value.
    pane->size = QSize(1920, 1080);
    pane->sizeListener();
    EXPECT_EQ(frame->StatusPaneText(3), StatusDimensionsText(1920, 1080, 24));

    ASSERT_TRUE(app.Binder()->RunCommand(CommandId::SwitchViewMode));
    // The picture stayed open behind the live view, so its details return without opening it
    // again.
    EXPECT_EQ(frame->StatusPaneText(1), "photo.png");
    EXPECT_EQ(frame->StatusPaneText(3), StatusDimensionsText(60, 40, 24));
    app.ExitInstance();
}

TEST_F(AppWiringTest, ConfirmedCaptureSettingsReachTheLiveView) {
    // The shipped settings, so that OK finds every field valid.
    QFile::remove(folder.ConfigPath());
    // TESSEL_PROGRAM_DIR must name a folder with the shipped configuration, or the copy fails and
    // the test stops here. The old file is removed first because QFile::copy does not overwrite.
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("TESSEL_PROGRAM_DIR") + "/config/config.cfg", folder.ConfigPath()));
    // QFile::copy takes over the permissions of its source, which may be read-only, so the owner's
    // right to write is set explicitly.
    QFile::setPermissions(folder.ConfigPath(), QFile::ReadOwner | QFile::WriteOwner);
    int settingsChanges = 0;
    const AppEnvironment env = ReportingLiveEnvironment(settingsChanges);
    COrdaneApp app(env);
    ASSERT_TRUE(app.InitInstance());
    app.Config().SetString("NORMAL", "language", "en");
    ASSERT_TRUE(app.Binder()->RunCommand(CommandId::SwitchViewMode));
    ASSERT_EQ(app.MainFrame()->CentreMode(), IMainFrame::kLiveMode);

    // Cancel: the view is left alone; OK: it hears of the new settings at once.
    for (const bool ok : {false, true}) {
        bool accepted = false;
        // The dialog is modal and RunCommand does not return until it closes, so the answer must
        // be queued beforehand. The timer fires in the dialog's own event loop, where the dialog
        // is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CCaptureSettingsDlg*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            if (ok)
                dialog->accept();
            accepted = dialog->result() == QDialog::Accepted && !dialog->isVisible();
            // If the dialog's checks refuse OK, it stays open and would hold up the test for good.
            // It is therefore closed here, after accepted has been worked out.
            if (dialog->isVisible())
                dialog->reject();
        });
        ASSERT_TRUE(app.Binder()->RunCommand(CommandId::CaptureSettings));
        ASSERT_EQ(accepted, ok) << "the shipped settings did not pass the dialog's checks";
        // The count adds up over both rounds, so Cancel has to come first: 0 after it, then 1
        // after OK.
        EXPECT_EQ(settingsChanges, ok ? 1 : 0);
    }
    app.ExitInstance();
}

TEST_F(AppWiringTest, LiveModeWithoutACameraSaysSoAndStaysInPictureMode) {
    auto app = Start();
    ASSERT_TRUE(started);
    CMainFrame* frame = app->MainFrame();
    // The pane is opened beforehand so that the check at the end shows the attempt closing it,
    // even though the camera did not start.
    frame->ShowRecognitionPane(true);
    ASSERT_TRUE(frame->IsRecognitionPaneOpen());

    EXPECT_TRUE(app->Binder()->RunCommand(CommandId::SwitchViewMode));
    EXPECT_EQ(frame->CentreMode(), IMainFrame::kPictureMode);
    ASSERT_EQ(folder.presenter.shown.size(), 1u);
    EXPECT_EQ(folder.presenter.shown[0].text, English(CMainFrame::kStringCameraDidNotStart));
    EXPECT_FALSE(frame->IsRecognitionPaneOpen());
    EXPECT_TRUE(app->OwnDocument()->IsPictureMode());
}

TEST_F(AppWiringTest, ClosingTheFrameOffersUnsavedChanges) {
    const QString path = WritePicture("edited.png", {40, 30}, Qt::gray);
    auto app = Start();
    ASSERT_TRUE(started);
    COrdaneDoc* doc = app->OwnDocument();
    ASSERT_TRUE(doc->OpenDocumentFile(path));
    // Setting the count by hand is enough to make the document ask, without running an image
    // operation.
    doc->undoCount = 1; // as after an image operation
    // Queued before close(), because the question is asked and answered within that call.
    folder.presenter.answers.push_back(IdNo);

    app->MainFrame()->close();
    ASSERT_EQ(folder.presenter.shown.size(), 1u);
    EXPECT_TRUE(folder.presenter.shown[0].text.startsWith(English(COrdaneDoc::kStringSaveChanges)));
    EXPECT_TRUE(folder.presenter.shown[0].text.endsWith(path));
    // No discards the changes and resets the count, so nothing is left to ask about.
    EXPECT_EQ(doc->undoCount, 0);
    app->ExitInstance();
}

TEST_F(AppWiringTest, DocumentOutlivesTheFrameWithoutReachingIt) {
    const QString path = WritePicture("after.png", {40, 30}, Qt::gray);
    auto app = Start();
    ASSERT_TRUE(started);
    COrdaneDoc* doc = app->OwnDocument();
    // After this the frame is out of reach, but the document still belongs to the application
    // object, so doc stays valid until app is destroyed at the end of the test.
    app->ExitInstance();
    EXPECT_EQ(doc->MainFrame(), nullptr);
    EXPECT_EQ(doc->ImageView(), nullptr);
    EXPECT_EQ(doc->RecognitionPane(), nullptr);
    // Still usable on its own, as during shut-down.
    EXPECT_TRUE(doc->OpenDocumentFile(path));
}

// Typing into the recognition pane, as the user does.
void TypeIntoPane(CMainFrame& frame, const QString& text) {
    // The cursor goes to the end first because text is inserted where it stands: "Dear Sir" and ",
    // thank you" must give "Dear Sir, thank you".
    CRecognizeView* pane = frame.RecognitionPane();
    pane->moveCursor(QTextCursor::End);
    pane->insertPlainText(text);
}

TEST_F(AppWiringTest, ClosingWithEditedRecognisedTextAsksFirst) {
    const QString path = WritePicture("letter.png", {40, 30}, Qt::white);
    auto app = Start();
    ASSERT_TRUE(started);
    CMainFrame* frame = app->MainFrame();
    COrdaneDoc* doc = app->OwnDocument();
    doc->recognizedTexts.Set(path, "Dear Sir");
    ASSERT_TRUE(doc->OpenDocumentFile(path));

    // Unedited text is not asked about; an empty answer queue would close the window.
    folder.presenter.answers = {IdCancel};
    TypeIntoPane(*frame, ", thank you");
    // close() returns false when the close is refused, so Cancel must reach the window's close
    // event and not only dismiss the box.
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    ASSERT_EQ(folder.presenter.shown.size(), 1u);
    EXPECT_EQ(folder.presenter.shown[0].text, English(COrdaneDoc::kStringTextNotSaved));
    EXPECT_EQ(folder.presenter.shown[0].icon, MessageBoxIcon::Question);
    ASSERT_EQ(folder.presenter.shown[0].buttons.size(), 3u);
    EXPECT_EQ(folder.presenter.shown[0].buttons[2].id, IdCancel);

    // Yes: the text's save dialog, named after its picture, writes it under the name given;
    // then the window goes.
    const QString saved = folder.Path() + "thanks.txt";
    folder.presenter.answers = {IdYes};
    // Must exist before close(), which opens the save dialog and waits in it. Afterwards the
    // object tells which name was proposed and whether it was accepted.
    const FileDialogAnswerer answer(saved);
    EXPECT_TRUE(frame->close());
    EXPECT_FALSE(frame->isVisible());
    EXPECT_TRUE(answer.Accepted());
    EXPECT_FALSE(answer.Failed());
    EXPECT_EQ(QFileInfo(answer.Proposed()).completeBaseName(), "letter") << answer.Proposed().toStdString();
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared byte for byte, so neither a byte-order mark nor a final line break may be added to
    // the text.
    EXPECT_EQ(file.readAll(), QByteArray("Dear Sir, thank you"));
    EXPECT_FALSE(QFile::exists(folder.Path() + "letter.txt"));
    app->ExitInstance();
}

TEST_F(AppWiringTest, LanguageRestartOffersEditedRecognisedText) {
    const QString path = WritePicture("note.png", {40, 30}, Qt::white);
    auto app = Start();
    ASSERT_TRUE(started);
    COrdaneDoc* doc = app->OwnDocument();
    doc->recognizedTexts.Set(path, "note");
    ASSERT_TRUE(doc->OpenDocumentFile(path));
    TypeIntoPane(*app->MainFrame(), " to self");

    // Restart now? Yes; the edited text? Cancel: this copy stays, in the old language.
    folder.presenter.answers = {IdYes, IdCancel};
    app->SwitchLanguage(7);
    // Two boxes came up: the restart question and then the one about the text. The text is offered
    // before the program is launched, so Cancel can still stop the restart with no second copy
    // running.
    ASSERT_EQ(folder.presenter.shown.size(), 2u);
    EXPECT_EQ(folder.presenter.shown[1].text, English(COrdaneDoc::kStringTextNotSaved));
    EXPECT_TRUE(folder.launcher.calls.empty());
    EXPECT_FALSE(app->RestartPending());

    // No drops it: the restart goes ahead, and closing does not ask a second time.
    folder.presenter.answers = {IdYes, IdNo};
    // The same language is asked for again. The cancelled attempt must not have left it as the
    // current one, or there would be nothing to switch to. The count of boxes goes on from 2 to 4.
    app->SwitchLanguage(7);
    EXPECT_EQ(folder.presenter.shown.size(), 4u);
    ASSERT_EQ(folder.launcher.calls.size(), 1u);
    EXPECT_TRUE(app->RestartPending());
    // The restart only posts its close request, so the window is still open here. Both calls are
    // needed to deliver the request before the window is checked.
    QCoreApplication::sendPostedEvents(); // the close request the restart posted
    QCoreApplication::processEvents();
    EXPECT_FALSE(app->MainFrame()->isVisible());
    EXPECT_EQ(folder.presenter.shown.size(), 4u);
    app->ExitInstance();
}

TEST_F(AppWiringTest, CaptureSettingsCommandIsOfferedAndOpensTheDialog) {
    auto app = Start();
    ASSERT_TRUE(started);
    EXPECT_TRUE(Enabled(*app, CommandId::CaptureSettings));

    // The menu item and the toolbar button are live, not grey.
    std::vector<QAction*> actions;
    for (QAction* top : app->MainFrame()->menuBar()->actions()) {
        if (!top->menu())
            continue;
        // The enabled state is worked out when a menu opens. Without this call the test would read
        // whatever state the item had before.
        app->Binder()->UpdateMenu(top->menu()); // as when the menu opens
        for (QAction* item : top->menu()->actions()) {
            if (CCommandBinder::CommandIdOf(item) == CommandId::CaptureSettings)
                actions.push_back(item);
        }
    }
    app->Binder()->UpdateToolBars();
    for (QAction* button : app->MainFrame()->ToolBar()->actions()) {
        if (CCommandBinder::CommandIdOf(button) == CommandId::CaptureSettings)
            actions.push_back(button);
    }
    // Exactly one menu item and one toolbar button are expected. Only items directly in the top
    // menus are searched, so an item moved into a submenu would not be counted.
    ASSERT_EQ(actions.size(), 2u);
    for (QAction* action : actions)
        EXPECT_TRUE(action->isEnabled());

    bool opened = false;
    // Queued before the command is triggered, since trigger() does not return while the modal
    // dialog is open. Rejecting the dialog ends that wait.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<CCaptureSettingsDlg*>(QApplication::activeModalWidget())) {
            opened = dialog->IsBuilt();
            dialog->reject();
        }
    });
    // The menus were searched first, so the front action is the menu item and not the toolbar
    // button.
    actions.front()->trigger();
    EXPECT_TRUE(opened);
}

} // namespace

int main(int argc, char** argv) {
    // Widgets cannot be created without a QApplication, so it is made before the tests run and
    // lives until they have all ended.
    QApplication qtApp(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// The tests after main() run too: each TEST_F registers itself while the program's static objects
// are set up, before main() is entered.
TEST_F(AppWiringTest, FrameTitleNamesTheApplicationThenThePictureAndTheSearchBarWaitsHidden) {
    const QString path = WritePicture("named.png", {30, 20}, Qt::blue);
    auto app = Start();
    ASSERT_TRUE(started);
    CMainFrame* frame = app->MainFrame();
    const QString name = English(57344);
    EXPECT_EQ(frame->windowTitle(), name + " - " + app->OwnDocument()->Title());
    ASSERT_TRUE(app->OwnDocument()->OpenDocumentFile(path));
    // The title follows the document when the program is next idle.
    QTRY_COMPARE_WITH_TIMEOUT(frame->windowTitle(), name + " - named.png", 2000);

    // The search bar floats, hidden, until it is asked for.
    auto* searchBar = frame->findChild<QDockWidget*>("searchBar");
    ASSERT_NE(searchBar, nullptr);
    EXPECT_TRUE(searchBar->isFloating());
    EXPECT_FALSE(searchBar->isVisible());
    EXPECT_EQ(searchBar->allowedAreas(), Qt::AllDockWidgetAreas);
    // Sent straight to the document's command target, so this checks the document's handler and
    // not the routing to it.
    ASSERT_TRUE(app->OwnDocument()->CommandTarget()->Execute(CommandId::ShowSearchBar));
    EXPECT_TRUE(searchBar->isVisible());
}

TEST_F(AppWiringTest, NewThumbnailSizeGivesTheLeftColumnTheStripsWidth) {
    auto app = Start();
    ASSERT_TRUE(started);
    CMainFrame* frame = app->MainFrame();
    frame->RecalcPaneLayout(); // as after OK in the settings dialog with a new thumbnail count
    const int stripHeight = frame->ThumbView()->height();
    // Worked example: a height of 105 gives 10 + (4 * 95) / 9 = 10 + 42 = 52. The product is
    // formed before the integer division; dividing 95 by 9 first would give 50.
    EXPECT_EQ(frame->OuterSplitter()->PaneInfo(0).ideal, 10 + (4 * (stripHeight - 10)) / 9);
}

// Keys go where the user sees them: never into the closed recognition pane; into the pane's
// text, undo included, while it is open and has the focus; into the search field on Ctrl+F.
TEST_F(AppWiringTest, KeysAndEditUndoFollowTheFocusedPane) {
    const QString path = WritePicture("letter.png", {40, 30}, Qt::white);
    auto app = Start();
    ASSERT_TRUE(started);
    CMainFrame* frame = app->MainFrame();
    COrdaneDoc* doc = app->OwnDocument();
    ASSERT_TRUE(doc->OpenDocumentFile(path));
    // Only the active window has a keyboard focus, so the test waits for activation before it
    // sends keys.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    CRecognizeView* pane = frame->RecognitionPane();
    ASSERT_FALSE(frame->IsRecognitionPaneOpen());

    // Sends the keys to whatever widget has the focus at that moment, or to the frame if none has.
    // This way the test finds out where typing would really go instead of choosing the target
    // itself.
    const auto typeIntoFocus = [&](const QString& text) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClicks(target ? target : frame, text);
    };
    typeIntoFocus("xyz");
    EXPECT_EQ(pane->Text(), "");
    EXPECT_FALSE(pane->IsEdited());
    // With nothing edited the offer returns true, meaning go on, and shows no box.
    EXPECT_TRUE(doc->OfferUnsavedRecognizedTexts());
    EXPECT_TRUE(folder.presenter.shown.empty()) << "no edited text to offer when the window closes";

    // The picture gets an undo step; then the pane opens with the picture's text.
    ASSERT_TRUE(app->Router().Execute(CommandId::Mirror));
    frame->activateWindow(); // the operation's wait dialog had the focus
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    doc->recognizedTexts.Set(path, "Dear Sir");
    // The picture is already open, so storing its text in the document does not bring it into the
    // pane; the pane has to be given it separately.
    frame->SetRecognitionText("Dear Sir", path);
    frame->ShowRecognitionPane(true);
    ASSERT_TRUE(frame->IsRecognitionPaneOpen());
    pane->setFocus();
    pane->moveCursor(QTextCursor::End);
    ASSERT_EQ(QApplication::focusWidget(), pane);
    typeIntoFocus("!");
    EXPECT_EQ(pane->Text(), "Dear Sir!");
    EXPECT_TRUE(Enabled(*app, CommandId::Undo));
    ASSERT_TRUE(app->Binder()->RunCommand(CommandId::Undo)); // Edit → Undo
    EXPECT_EQ(pane->Text(), "Dear Sir");
    EXPECT_FALSE(Enabled(*app, CommandId::Redo)) << "the picture was not undone";

    // Closing the pane takes the focus out of it; Edit → Undo goes to the picture again.
    frame->ShowRecognitionPane(false);
    EXPECT_FALSE(pane->hasFocus());
    typeIntoFocus("abc");
    EXPECT_EQ(pane->Text(), "Dear Sir");
    // The same command now acts on the picture, because the pane no longer has the focus.
    ASSERT_TRUE(app->Binder()->RunCommand(CommandId::Undo));
    EXPECT_TRUE(Enabled(*app, CommandId::Redo)) << "the picture's mirroring was undone";

    // Ctrl+F: the search bar comes with its field ready for typing.
    ASSERT_TRUE(app->Router().Execute(CommandId::ShowSearchBar));
    auto* searchBar = frame->findChild<QDockWidget*>("searchBar");
    ASSERT_NE(searchBar, nullptr);
    auto* field = searchBar->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    // The focus arrives only once the event loop has shown the bar, so the check is repeated for
    // up to two seconds.
    QTRY_VERIFY_WITH_TIMEOUT(field->hasFocus(), 2000);
    typeIntoFocus("apple");
    EXPECT_EQ(field->text(), "apple");
    EXPECT_EQ(pane->Text(), "Dear Sir");
}

// A relative picture path on the command line is opened, and listed, under its one absolute
// name, so the same file opened again later is not listed twice.
TEST_F(AppWiringTest, CommandLinePictureIsListedUnderItsAbsoluteName) {
    const QString path = WritePicture("page.png", {40, 30}, Qt::white);
    const QString oldFolder = QDir::currentPath();
    // From the config folder, "../page.png" leads back to the picture written into the program
    // folder.
    ASSERT_TRUE(QDir::setCurrent(folder.Path() + "config"));
    auto app = Start({"../page.png"});
    // Restored before anything is asserted, so that a failing test does not leave the process in a
    // folder that is about to be removed. From here on the relative name would no longer lead to
    // the picture.
    QDir::setCurrent(oldFolder);
    ASSERT_TRUE(started);
    COrdaneDoc* doc = app->OwnDocument();
    EXPECT_EQ(doc->PathName(), path);
    ASSERT_TRUE(doc->OpenDocumentFile(path));
    // Opening the same file by its absolute path adds no second thumbnail, so the two names must
    // have been recognised as one.
    EXPECT_EQ(app->MainFrame()->ThumbView()->Strip().ItemCount(), 1);
}

// Help that cannot be shown is reported with the file it looked for.
TEST_F(AppWiringTest, HelpThatCannotBeOpenedSaysSo) {
    auto app = Start();
    ASSERT_TRUE(started);
    const QString help = HelpFilePath(folder.Path(), 1);
    // The result is not checked because the file may not be there in the first place; all that
    // counts is that it is missing afterwards.
    QFile::remove(help);
    ASSERT_TRUE(app->Router().Execute(CommandId::Help));
    ASSERT_FALSE(folder.presenter.shown.empty());
    // The last box is the one that counts, whatever was shown before it. The path takes the place
    // of %1 in the module's text.
    EXPECT_EQ(folder.presenter.shown.back().text, English(62356).arg(help));
}

// F1 inside a dialog opens the help, as it does in the main window.
TEST_F(AppWiringTest, HelpKeyWorksInsideADialog) {
    AppEnvironment env = folder.Environment();
    env.document = nullptr;
    env.picturePrompt = &prompt;
    env.showMainFrame = true;
    QList<QUrl> opened;
    // Records the address instead of opening it, and reports success so that no error box appears.
    // The list is captured by reference and declared before the application, so it outlives it.
    env.openUrl = [&opened](const QUrl& url) {
        opened.append(url);
        return true;
    };
    auto app = std::make_unique<COrdaneApp>(env);
    ASSERT_TRUE(app->InitInstance());
    const QString help = HelpFilePath(folder.Path(), 1);
    QDir().mkpath(QFileInfo(help).path());
    QFile helpFile(help);
    // The help file has to exist, or the command would end in the message of the test above. Empty
    // is enough, as nothing reads it here.
    ASSERT_TRUE(helpFile.open(QIODevice::WriteOnly));
    helpFile.close();

    {
        // The dialog is a local object with the frame as its parent. Its block ends before
        // ExitInstance, because a parent deletes its remaining children and this one was not made
        // with new.
        QDialog dialog(app->MainFrame());
        dialog.setModal(true);
        auto* field = new QLineEdit(&dialog);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        field->setFocus();
        ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
        // The key goes to the field and not to the dialog, so F1 has to be caught wherever the
        // focus sits.
        QTest::keyClick(field, Qt::Key_F1);
        EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(help)});
        EXPECT_TRUE(dialog.isVisible());
        // Other keys still reach the dialog.
        QTest::keyClick(field, Qt::Key_A);
        EXPECT_EQ(field->text(), "a");
        // Still one address: the ordinary key went to the field and opened no help.
        EXPECT_EQ(opened.size(), 1);
        dialog.reject();
    }
    app->ExitInstance();
}
