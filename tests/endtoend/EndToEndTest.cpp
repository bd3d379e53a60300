// Tessel from start to quit, as a user works with it: the real program (application, frame,
// views, live view over the simulated document camera, recognition engine) on a copy of the
// program folder, with its own home, documents, configuration, cache and runtime folders.
// It is driven through its commands; only the file dialogs and message boxes are answered by
// the test. At the end the files on disk are checked, and that nothing else was written.
#include "FileDialogAnswer.h"
#include "PdfPlacement.h"

#include "capture/VideoView.h"
#include "document/doc/IPicturePrompt.h"
#include "document/doc/OrdaneDoc.h"
#include "document/doc/PicturePrompt.h"
#include "platform/commands/CommandBinder.h"
#include "platform/commands/CommandIds.h"
#include "platform/resources/ResourceModule.h"
#include "recognition/ui/RecognizeView.h"
#include "recognition/ui/SearchBar.h"
#include "shell/MainFrame.h"
#include "base/MessageBoxPresenter.h"
#include "base/MessageBoxRequest.h"
#include "base/MessageBoxTypes.h"
#include "shell/ProgramLauncher.h"
#include "shell/TesselProgram.h"
#include "views/ThumbStrip.h"
#include "views/ThumbView.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

// The test's own folders; set up in main() before the toolkit reads the environment.
QTemporaryDir* root = nullptr;
QString RootPath(const QString& relative = {}) {
    return root->path() + "/" + relative;
}

constexpr int kStringRestartNow = 61459;
constexpr int kStringSaveChanges = 61460;
constexpr int kLanguageChinese = CommandId::LanguageChinese;

// Answers the restart question with Yes and a save-changes question with No; any other box
// is unexpected and recorded.
class CAnsweringPresenter : public CMessageBoxPresenter {
public:
    int Present(const MessageBoxRequest& request) override {
        shown.push_back(request.text);
        if (request.text == restartQuestion)
            return MessageBox::IdYes;
        if (request.text == saveQuestion)
            return MessageBox::IdNo;
        unexpected.push_back(request.text);
        return request.defaultButton;
    }
    QString restartQuestion;
    QString saveQuestion;
    QStringList shown;
    QStringList unexpected;
};

class CRecordingLauncher : public CProgramLauncher {
public:
    bool StartDetached(const QString& program, const QStringList& arguments, int&) override {
        calls.push_back(program + " " + arguments.join(u' '));
        return true;
    }
    QStringList calls;
};

// The save dialog: gives the next name with the filter the request proposed.
class CAnsweringPrompt : public IPicturePrompt {
public:
    bool Run(const PicturePromptRequest& request, PicturePromptResult& result) override {
        if (answer.isEmpty())
            return false;
        result.name = answer;
        result.filterIndex = request.selectedFilter;
        answer.clear();
        return true;
    }
    QString answer;
};

// Every file under `folder` with a digest of its contents (a symbolic link: of its target's
// path), so that a file rewritten to the same size counts as changed.
std::map<QString, QByteArray> FilesUnder(const QString& folder) {
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        QCryptographicHash digest(QCryptographicHash::Sha256);
        if (it.fileInfo().isSymLink()) {
            digest.addData(QFile::encodeName(it.fileInfo().symLinkTarget()));
        } else {
            QFile file(it.filePath());
            if (file.open(QIODevice::ReadOnly))
                digest.addData(&file);
            else
                digest.addData(QByteArrayView("unreadable"));
        }
        files[QDir(folder).relativeFilePath(it.filePath())] = digest.result();
    }
    return files;
}

// Copies the built program folder's installed files: configuration, language modules,
// skins, launchers, help and the engine's configuration; the engine's data files are linked.
bool CopyProgramFolder(const QString& from, const QString& to) {
    bool ok = true;
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString relative = QDir(from).relativeFilePath(it.filePath());
        if (!relative.contains(u'/'))
            continue; // the executables and libraries in the folder itself are not needed
        const QString target = to + "/" + relative;
        QDir().mkpath(QFileInfo(target).path());
        const QFileInfo info(it.filePath());
        if (info.isSymLink())
            ok = QFile::link(info.symLinkTarget(), target) && ok;
        else
            ok = QFile::copy(it.filePath(), target) && ok;
    }
    return ok;
}

void ProcessEventsUntil(const std::function<bool()>& done, int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

QImage ReadImage(const QString& path) {
    QImageReader reader(path);
    return reader.read();
}

TEST(EndToEnd, PhotographRecogniseSearchExportPrintSwitchLanguageAndQuit) {
    const QString program = RootPath("program");
    const QString documents = RootPath("home/Documents");
    const QString saveFolder = documents + "/Tessel";
    ASSERT_TRUE(CopyProgramFolder(qEnvironmentVariable("TESSEL_PROGRAM_DIR"), program));
    ASSERT_TRUE(QFile::exists(program + "/config/config.cfg"));
    ASSERT_TRUE(QDir().mkpath(documents));
    const std::map<QString, QByteArray> before = FilesUnder(RootPath());

    CResourceModule english;
    ASSERT_TRUE(english.Load(program + "/resDll/enResDll.rcc"));
    CAnsweringPresenter presenter;
    presenter.restartQuestion = english.String(kStringRestartNow);
    presenter.saveQuestion = english.String(kStringSaveChanges);
    CRecordingLauncher launcher;
    CAnsweringPrompt prompt;
    QString printTarget;
    QPrinter* usedPrinter = nullptr;

    AppEnvironment environment;
    environment.programFolder = program;
    environment.programPath = program + "/Tessel";
    environment.arguments = {QStringLiteral("--simulated-camera=2048x1536")};
    environment.presenter = &presenter;
    environment.launcher = &launcher;
    environment.picturePrompt = &prompt;
    environment.exitProcess = [](int) {};
    environment.openUrl = [](const QUrl&) { return true; };
    environment.printDialog = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printTarget);
        usedPrinter = &printer;
        return true;
    };

    QStringList photos;
    {
        CTesselProgram tessel(environment, QString());
        COrdaneApp& app = tessel.App();
        ASSERT_TRUE(app.InitInstance());
        CMainFrame* frame = app.MainFrame();
        COrdaneDoc* doc = app.OwnDocument();
        CCommandBinder& commands = *app.Binder();
        CThumbStrip& strip = frame->ThumbView()->Strip();
        EXPECT_EQ(app.LanguageIndex(), 1);

        // Live mode: the first photograph command brings the camera up.
        ASSERT_TRUE(commands.RunCommand(CommandId::TakePhoto));
        ASSERT_EQ(frame->CentreMode(), IMainFrame::kLiveMode);
        auto* live = dynamic_cast<CVideoView*>(frame->LiveViewPane());
        ASSERT_NE(live, nullptr);
        ProcessEventsUntil([&] { return live->Capture().Callback().HasFrame(); }, 30000);
        ASSERT_TRUE(live->Capture().Callback().HasFrame()) << "the simulated camera gave no frame";

        // Three photographs, each appended to the strip and selected.
        for (int i = 1; i <= 3; ++i) {
            ASSERT_TRUE(commands.RunCommand(CommandId::TakePhoto));
            ProcessEventsUntil([&] { return strip.ItemCount() == i && !strip.IsLoading(); }, 20000);
            ASSERT_EQ(strip.ItemCount(), i);
        }
        for (int i = 0; i < 3; ++i)
            photos.append(strip.ItemPath(i));
        EXPECT_EQ(presenter.unexpected, QStringList());

        // Open the first: picture mode again, with the photograph.
        ASSERT_TRUE(strip.OpenItemAt(0));
        ASSERT_EQ(frame->CentreMode(), IMainFrame::kPictureMode);
        ASSERT_EQ(doc->PathName(), photos[0]);
        ASSERT_TRUE(doc->HasPicture());
        const int width = doc->currentPicture->Width();
        const int height = doc->currentPicture->Height();

        // Turn it, then undo the turn.
        ASSERT_TRUE(commands.RunCommand(CommandId::RotateRight));
        EXPECT_EQ(doc->currentPicture->Width(), height);
        EXPECT_EQ(doc->currentPicture->Height(), width);
        ASSERT_TRUE(commands.RunCommand(CommandId::Undo));
        EXPECT_EQ(doc->currentPicture->Width(), width);
        EXPECT_EQ(doc->currentPicture->Height(), height);

        // Recognise the three in one batch; the pane opens with the first one's text.
        strip.SelectAll();
        ASSERT_TRUE(commands.RunCommand(CommandId::RecognizeChosen));
        ASSERT_EQ(doc->recognizedTexts.Count(), 3);
        for (const QString& photo : photos) {
            QString text;
            ASSERT_TRUE(doc->LookupRecognizedText(photo, text));
            EXPECT_TRUE(text.contains("quartz", Qt::CaseInsensitive)) << text.toStdString();
        }
        EXPECT_TRUE(frame->IsRecognitionPaneOpen());
        EXPECT_TRUE(frame->RecognitionText().contains("quartz", Qt::CaseInsensitive));

        // Save the shown text as a text file, under another name than the proposed one.
        {
            FileDialogAnswerer answer(saveFolder + "/texts.txt");
            ASSERT_TRUE(commands.RunCommand(CommandId::SaveRecognizedText));
            EXPECT_TRUE(answer.Accepted());
            EXPECT_FALSE(answer.Failed()) << "the text's save dialog could not be answered";
            EXPECT_EQ(QFileInfo(answer.Proposed()).completeBaseName(),
                      QFileInfo(photos[0]).completeBaseName());
        }
        EXPECT_TRUE(QFile::exists(saveFolder + "/texts.txt"));

        // Search: a word the pages hold keeps them; a word they do not hold leaves none;
        // showing all brings them back.
        ASSERT_TRUE(commands.RunCommand(CommandId::ShowSearchBar));
        auto* bar = frame->findChild<CSearchBar*>();
        ASSERT_NE(bar, nullptr);
        auto* edit = bar->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->setText("quartz");
        ASSERT_TRUE(commands.RunCommand(CommandId::Search));
        ProcessEventsUntil([&] { return !strip.IsLoading(); }, 30000);
        EXPECT_EQ(strip.ItemCount(), 3);
        edit->setText("xylophone");
        ASSERT_TRUE(commands.RunCommand(CommandId::Search));
        EXPECT_EQ(strip.ItemCount(), 0);
        EXPECT_FALSE(doc->HasPicture());
        ASSERT_TRUE(commands.RunCommand(CommandId::ShowAllPictures));
        ProcessEventsUntil([&] { return strip.ItemCount() == 3 && !strip.IsLoading(); }, 30000);
        ASSERT_EQ(strip.ItemCount(), 3);

        // Export the three to one PDF file.
        strip.SelectAll();
        prompt.answer = saveFolder + "/pages.pdf";
        ASSERT_TRUE(commands.RunCommand(CommandId::SaveAsPdf));

        // Print the second one to a PDF file.
        ASSERT_TRUE(strip.OpenItemAt(1));
        ASSERT_EQ(doc->PathName(), photos[1]);
        printTarget = documents + "/printed.pdf";
        ASSERT_TRUE(commands.RunCommand(CommandId::FilePrint));
        ASSERT_NE(usedPrinter, nullptr);
        const QList<QRectF> drawn = PdfImageRects(printTarget);
        ASSERT_EQ(drawn.size(), 1);
        // Fitted (the default scale) and centred on the printable page.
        EXPECT_NEAR(drawn[0].center().x(), usedPrinter->width() / 2.0, 1.0);
        EXPECT_NEAR(drawn[0].center().y(), usedPrinter->height() / 2.0, 1.0);
        EXPECT_LE(drawn[0].width(), usedPrinter->width() + 1.0);

        // Switch to Chinese: the restart question, the new copy started (with the same simulated
        // camera), this one closes.
        ASSERT_TRUE(commands.RunCommand(kLanguageChinese));
        EXPECT_EQ(launcher.calls, QStringList{program + "/Tessel -r --simulated-camera=2048x1536"});
        ProcessEventsUntil([&] { return !frame->isVisible(); }, 30000);
        EXPECT_FALSE(frame->isVisible());
        EXPECT_TRUE(app.RestartPending());
        app.ExitInstance();
    }

    // The restarted copy comes up in Chinese and quits from its menu.
    {
        AppEnvironment restarted = environment;
        restarted.arguments.prepend(QStringLiteral("-r"));
        CTesselProgram tessel(restarted, QString());
        COrdaneApp& app = tessel.App();
        ASSERT_TRUE(app.InitInstance());
        EXPECT_EQ(app.LanguageIndex(), 2);
        EXPECT_NE(app.LoadString(kStringRestartNow), presenter.restartQuestion);
        EXPECT_FALSE(app.MainFrame()->menuBar()->actions().isEmpty());
        ASSERT_TRUE(app.Binder()->RunCommand(CommandId::AppExit));
        ProcessEventsUntil([&] { return !app.MainFrame()->isVisible(); }, 30000);
        EXPECT_FALSE(app.MainFrame()->isVisible());
        app.ExitInstance();
    }
    EXPECT_EQ(presenter.unexpected, QStringList());

    // The photographs: three JPEG pictures in the save folder, named by the running number.
    const QRegularExpression photoName(QStringLiteral("^page_(\\d+)\\.jpg$"));
    for (const QString& photo : photos) {
        const QFileInfo info(photo);
        EXPECT_EQ(info.path(), saveFolder);
        EXPECT_TRUE(photoName.match(info.fileName()).hasMatch()) << info.fileName().toStdString();
        EXPECT_GT(info.size(), 10000);
        const QImage image = ReadImage(photo);
        EXPECT_FALSE(image.isNull());
        EXPECT_GT(image.width(), 500);
    }
    EXPECT_EQ(PdfPageCount(saveFolder + "/pages.pdf"), 3);
    EXPECT_GT(QFileInfo(saveFolder + "/pages.pdf").size(), 30000);
    EXPECT_EQ(PdfPageCount(documents + "/printed.pdf"), 1);
    QFile texts(saveFolder + "/texts.txt");
    EXPECT_TRUE(texts.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(texts.readAll()).contains("quartz", Qt::CaseInsensitive));

    // The configuration written back: the new language, the running number moved on by three.
    CConfigFile config;
    ASSERT_TRUE(config.Load(program + "/config/config.cfg"));
    EXPECT_EQ(config.GetString("NORMAL", "language"), "ch");
    EXPECT_EQ(config.GetInt("TAKE_PHOTOS_SET", "initialValue"), 3);

    // Nothing else was written: every new or changed file is one of these, and none went.
    const std::map<QString, QByteArray> after = FilesUnder(RootPath());
    QStringList expected = {
        "program/config/config.cfg",
        "home/Documents/printed.pdf",
        "home/Documents/Tessel/pages.pdf",
        "home/Documents/Tessel/texts.txt",
    };
    for (const QString& photo : photos)
        expected.append(QDir(RootPath()).relativeFilePath(photo));
    // The temporary bitmap of the photographs, the recent-file list of the user's profile,
    // the single-instance lock and socket, the desktop's shared thumbnail cache, the media
    // framework's plug-in registry and the file dialog's own state are written by design.
    const QRegularExpression allowed(QStringLiteral(
        "^(program/temp/[^/]+\\.bmp|"
        "home/\\.config/Local AppWizard-Generated Applications/Tessel\\.ini|runtime/[^/]+|"
        "home/\\.cache/thumbnails/[^/]+/[0-9a-f]{32}\\.png|home/\\.cache/gstreamer-1\\.0/"
        "registry\\.[^/]+\\.bin|"
        "home/\\.config/QtProject\\.conf)$"));
    QStringList unexplained;
    for (const auto& [path, digest] : after) {
        const auto old = before.find(path);
        if (old != before.end() && old->second == digest)
            continue;
        if (!expected.contains(path) && !allowed.match(path).hasMatch())
            unexplained.append(path);
    }
    for (const auto& entry : before) {
        if (!after.count(entry.first))
            unexplained.append(entry.first + " (removed)");
    }
    EXPECT_TRUE(unexplained.isEmpty()) << unexplained.join(u'\n').toStdString();
    for (const QString& path : expected)
        EXPECT_TRUE(after.count(path)) << path.toStdString();
}

} // namespace

int main(int argc, char** argv) {
    // Own home, documents, configuration, cache and runtime folders, before the toolkit
    // looks at them.
    QTemporaryDir folders;
    root = &folders;
    for (const char* folder : {"home/.config", "home/.cache", "home/.local/share", "runtime"})
        QDir().mkpath(folders.filePath(folder));
    QFile::setPermissions(folders.filePath("runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", folders.filePath("home").toUtf8());
    qputenv("XDG_CONFIG_HOME", folders.filePath("home/.config").toUtf8());
    qputenv("XDG_CACHE_HOME", folders.filePath("home/.cache").toUtf8());
    qputenv("XDG_DATA_HOME", folders.filePath("home/.local/share").toUtf8());
    qputenv("XDG_RUNTIME_DIR", folders.filePath("runtime").toUtf8());
    qunsetenv("XDG_DOCUMENTS_DIR");
    // Started from the home folder, as from a desktop: a file written to the working folder
    // (a dialog opens there when it is given a bare name) is seen by the check at the end.
    QDir::setCurrent(folders.filePath("home"));

    QApplication qtApp(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessel"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
