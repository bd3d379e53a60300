// Recognition through the document: a batch over the pictures chosen in the strip, the
// rules that offer the recognition commands, saving the text and searching by it.
#include "DocumentFakes.h"
#include "FakeOcrEngine.h"
#include "FaultyFileOperations.h"

#include "config/ConfigFile.h"
#include "document/doc/IRecognitionUi.h"
#include "document/doc/OrdaneDoc.h"
#include "document/pdf/PdfExport.h"
#include "document/picture/PictureBuffer.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandIds.h"
#include "recognition/BatchRecognizer.h"
#include "recognition/DocumentLanguages.h"
#include "recognition/RecognitionArea.h"
#include "recognition/RecognitionPrompts.h"
#include "base/AppEvents.h"
#include "base/MessageBoxTypes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The tests compare it as a whole or as the beginning of a longer message, so the batch must put
// it first in the text of a picture that failed.
const QString kFailure = QStringLiteral("The text could not be recognised.");

// Each id has wording of its own, so a test can tell from the message which string the document
// picked. Placeholders such as %1 stay in and are filled by the caller; an id not listed here
// gives an empty string.
QString TestString(int id) {
    switch (id) {
    case RecognitionTexts::kFailureStringId: return kFailure;
    case PdfExportTexts::kUnrecognised: return QStringLiteral("%1 of %2 without text");
    case PdfExportTexts::kOneUnrecognised: return QStringLiteral("%1 of %2 without text (one)");
    case PdfExportTexts::kPictureUnrecognised: return QStringLiteral("this one without text");
    case PdfExportTexts::kNotAPicture: return QStringLiteral("Keine Bilddatei: %1");
    case COrdaneDoc::kStringTextNotWritten: return QStringLiteral("Text nicht in %1 gespeichert.");
    default: return QString();
    }
}

// Keeps the engine faults that would have been shown to the user, so that a test can check that
// none came up. RecognitionFailed is accepted and not recorded.
class CRecordingPrompts : public CRecognitionPrompts {
public:
    QStringList faults;
    void EngineFault(const QString& message) override { faults << message; }
    void RecognitionFailed(const QString&) override {}
};

// Answers like the widgets would, at once: the wait dialog runs the batch to its end and
// delivers what the worker queued, as the dialog's own event loop does.
class CFakeRecognitionUi : public IRecognitionUi {
public:
    // Counted before the batch is started, so a batch whose start fails is counted as well.
    int waitDialogs = 0;
    // One pair for each Progress signal: the number of the picture, then how many there are.
    std::vector<std::pair<int, int>> progress;
    // Set by a finished batch and not reset here, so it is meaningful only for the first batch of
    // a test.
    bool finished = false;
    // The path the save dialog will answer with. Left empty, it acts as a cancelled dialog.
    QString savePath;
    std::vector<TextExport::SaveRequest> saveRequests;
    int searchBarShown = 0;
    QString searchText;

    // The local object is the context of both connections, so they end with this call, as they
    // would with a closed dialog. Signals from the worker are queued for this thread. Wait()
    // therefore has to come before sendPostedEvents(): delivered earlier, the queue could still
    // lack the last signals, and they would be lost along with the object.
    void RunBatchWaitDialog(CBatchRecognizer& batch, const std::function<bool()>& start) override {
        ++waitDialogs;
        QObject dialog;
        QObject::connect(&batch, &CBatchRecognizer::Progress, &dialog,
                         [this](int number, int count) { progress.emplace_back(number, count); });
        QObject::connect(&batch, &CBatchRecognizer::Finished, &dialog, [this] { finished = true; });
        // A batch that did not start has no worker to wait for.
        if (!start())
            return;
        batch.Wait();
        QCoreApplication::sendPostedEvents();
    }
    // The request is recorded even when the answer is an empty path, so a test can tell a
    // cancelled dialog from one that was not opened.
    QString AskTextFilePath(const TextExport::SaveRequest& request) override {
        saveRequests.push_back(request);
        return savePath;
    }
    void ShowSearchBar() override { ++searchBarShown; }
    QString SearchText() const override { return searchText; }
    // The document-languages dialog: what it was shown, and the user's answer.
    std::function<bool(CDocumentLanguageChoice&)> answerLanguages;
    QStringList shownChosen;
    QString languagesFolder;
    // What the dialog was shown is recorded first, because the answer below may change the choice.
    // Without an answer set, the call returns false, which is the Cancel case.
    bool AskDocumentLanguages(CDocumentLanguageChoice& choice, const QString& dataFolder) override {
        languagesFolder = dataFolder;
        shownChosen.clear();
        for (const auto& entry : choice.Entries())
            if (entry.chosen)
                shownChosen << entry.code;
        return answerLanguages && answerLanguages(choice);
    }
};

// The application: the end of a batch reaches the document on the user-interface thread.
class CFakeApplication : public QObject {
public:
    COrdaneDoc* doc = nullptr;
    int recognitionDone = 0;
    // Only the end of a batch is handled here, and returning true marks it as dealt with; other
    // events take the normal way through QObject. The document is told from inside the event
    // delivery, so its reaction is complete once the wait dialog above has sent the posted events.
    bool event(QEvent* e) override {
        if (e->type() != AppEvent::RecognitionDone)
            return QObject::event(e);
        ++recognitionDone;
        if (doc)
            doc->OnRecognitionDone();
        return true;
    }
};

class DocumentRecognitionTest : public ::testing::Test {
protected:
    // Wires a document to the fixture's own fakes. The services carry addresses of members, so
    // these must outlive the document. The language settings and the general settings are the same
    // CConfigFile, which is why the tests find both the chosen languages and the PDF switch in
    // config.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        DocumentServices services;
        services.loadString = TestString;
        services.ocrConfig = &config;
        services.settings = &config;
        services.programFolder = folder.path() + QLatin1Char('/');
        services.ocrEngine = &engine;
        services.recognitionPrompts = &prompts;
        services.recognitionUi = &ui;
        services.application = &app;
        services.messageBoxes = &boxes;
        services.fileOperations = &files;
        doc = std::make_unique<COrdaneDoc>(services);
        app.doc = doc.get();
        doc->AttachImageView(&view);
        doc->AttachThumbnailStrip(&strip);
        doc->AttachRecognitionPane(&pane);
        doc->SetMainFrame(&frame);
    }

    // Writes a real PNG of 32 by 16 pixels; tests that attach words state the same size. The
    // checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    QString WritePicture(const QString& name) {
        CPictureBuffer picture;
        EXPECT_TRUE(picture.Create(32, 16, 8));
        const QString path = folder.filePath(name);
        EXPECT_TRUE(picture.Save(path, kPictureTypePng));
        return path;
    }

    // The engine answers the n-th recognition with texts[n].
    void AnswerInTurn(QList<QByteArray> texts) {
        // The lambda owns a copy of the texts and its own counter, so each call of AnswerInTurn
        // starts again at the first text. Once the list is used up, further recognitions get
        // "extra": with two texts a third recognition would show in the results instead of passing
        // unnoticed.
        engine.duringRecognition = [this, texts, n = 0]() mutable {
            engine.lineTexts = {texts.value(n++, QByteArray("extra"))};
        };
    }

    bool Run(int id) { return doc->CommandTarget()->Execute(id); }

    // Gives enabled first and checked second. RunUpdateRule must return true, so a command without
    // a rule fails here instead of being read as merely disabled.
    std::pair<bool, bool> Rule(int id) {
        CCmdUI cmd(id);
        EXPECT_TRUE(doc->CommandTarget()->RunUpdateRule(cmd)) << id;
        return {cmd.IsEnabled(), cmd.IsChecked()};
    }

    QTemporaryDir folder;
    CConfigFile config;
    CFakeOcrEngine engine;
    CRecordingPrompts prompts;
    CFakeRecognitionUi ui;
    CFakeApplication app;
    CFakeStrip strip;
    CFakeView view;
    CFakeFrame frame;
    CFakePane pane;
    CFakeMessageBoxes boxes;
    // Injects no failure until a test calls FailAt.
    CFaultyFileOperations files{CFaultyFileOperations::Step::None, 0};
    // Declared last and so destroyed first, while the engine, the configuration and the fakes it
    // points to still exist.
    std::unique_ptr<COrdaneDoc> doc;
};

// Two of three pictures are chosen, with a gap between them. The texts must land on the first and
// third path, although the engine sees them as its first and second recognition.
TEST_F(DocumentRecognitionTest, BatchStoresTheChosenPicturesTextsInOrderAndShowsTheFirst) {
    strip.paths = {WritePicture(QStringLiteral("a.png")), WritePicture(QStringLiteral("b.png")),
                   WritePicture(QStringLiteral("c.png"))};
    strip.selected = {0, 2};
    AnswerInTurn({"first page", "third page"});

    ASSERT_TRUE(Run(CommandId::RecognizeChosen));

    EXPECT_EQ(ui.waitDialogs, 1);
    // The numbers start at 1 and count the chosen pictures, not the three in the strip.
    EXPECT_EQ(ui.progress, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
    EXPECT_TRUE(ui.finished);
    EXPECT_EQ(app.recognitionDone, 1);
    // RecognizeChosen starts the engine in mode 2 and RecognizeChosen1, further down, in mode 1.
    // The document keeps the mode last used.
    EXPECT_EQ(engine.startMode, 2);
    EXPECT_EQ(doc->ocrMode, 2);
    EXPECT_FALSE(doc->IsRecognitionRunning());

    const CRecognizedTexts::Map expected = {{strip.paths[0], QStringLiteral("first page\r\n")},
                                            {strip.paths[2], QStringLiteral("third page\r\n")}};
    // The whole map is compared, so an entry for the picture that was not chosen would fail as
    // well. Each recognised line ends in \r\n.
    EXPECT_EQ(doc->recognizedTexts.Entries(), expected);
    EXPECT_EQ(frame.paneShown, true);
    EXPECT_EQ(pane.text, QStringLiteral("first page\r\n"));

    // Mode 1 replaces the texts of a second run.
    AnswerInTurn({"again"});
    strip.selected = {2};
    ASSERT_TRUE(Run(CommandId::RecognizeChosen1));
    EXPECT_EQ(engine.startMode, 1);
    EXPECT_EQ(doc->ocrMode, 1);
    EXPECT_EQ(doc->recognizedTexts.Entries().at(strip.paths[2]), QStringLiteral("again\r\n"));
    EXPECT_EQ(pane.text, QStringLiteral("again\r\n"));
}

// Follows the choice from the dialog through the configuration to the engine: cancelled, chosen,
// read back, partly gone, and reset to the default.
TEST_F(DocumentRecognitionTest, ChosenDocumentLanguagesAreStoredAndEveryRecognitionReadsThem) {
    const QDir program(folder.path());
    ASSERT_TRUE(program.mkpath(QStringLiteral("ocr/tessdata")));
    // The dialog offers only languages whose data lies in the folder, so files are written for
    // these three. Their content is arbitrary but must not be empty, since an empty file does not
    // count as installed.
    for (const char* code : {"deu", "eng", "fra"}) {
        QFile data(program.filePath(QStringLiteral("ocr/tessdata/%1.traineddata").arg(QLatin1String(code))));
        ASSERT_TRUE(data.open(QIODevice::WriteOnly));
        data.write("model");
    }
    config.SetString(QStringLiteral("OCR_INDENTIFY"), QStringLiteral("DataPath"), QStringLiteral("ocr/tessdata"));
    engine.interfaceLanguages = "deu+eng"; // the configuration's list of the interface language
    EXPECT_TRUE(Rule(CommandId::ChooseDocumentLanguages).first);

    // Cancelled: nothing changes.
    ASSERT_TRUE(Run(CommandId::ChooseDocumentLanguages));
    EXPECT_EQ(ui.languagesFolder, program.filePath(QStringLiteral("ocr/tessdata")));
    EXPECT_EQ(ui.shownChosen, (QStringList{QStringLiteral("eng"), QStringLiteral("deu")})); // English, German
    EXPECT_EQ(DocumentLanguages::Stored(config), QString());

    ui.answerLanguages = [](CDocumentLanguageChoice& choice) {
        // fra is passed first but stored second: eng was already chosen and keeps the lead. deu is
        // not in the list and loses its tick.
        choice.SetChosen({QStringLiteral("fra"), QStringLiteral("eng")});
        return true;
    };
    ASSERT_TRUE(Run(CommandId::ChooseDocumentLanguages));
    EXPECT_EQ(DocumentLanguages::Stored(config), QStringLiteral("eng+fra"));
    strip.paths = {WritePicture(QStringLiteral("a.png"))};
    strip.selected = {0};
    engine.lineTexts = {QByteArray("text")};
    ASSERT_TRUE(Run(CommandId::RecognizeChosen1));
    EXPECT_EQ(engine.documentLanguages, QByteArray("eng+fra"));
    QString text;
    ASSERT_TRUE(doc->OpenPicturePath(strip.paths[0]));
    // The area tool goes another way than the batch, without the wait dialog, so its language
    // setting needs a check of its own. The recognised text is not looked at here.
    doc->RecognizeSelectedArea(RecognitionArea{0, 0, 16, 8}, text);
    EXPECT_EQ(engine.documentLanguages, QByteArray("eng+fra")) << "the area tool reads them too";
    ASSERT_TRUE(Run(CommandId::ChooseDocumentLanguages));
    EXPECT_EQ(ui.shownChosen, (QStringList{QStringLiteral("eng"), QStringLiteral("fra")})) << "read back"; // English, French

    // The next start of the program reads the stored choice; a language whose data has gone
    // since is left out instead of failing every recognition.
    DocumentLanguages::Store(config, QStringLiteral("klingon+fra"));
    DocumentServices services;
    services.loadString = TestString;
    services.ocrConfig = &config;
    services.settings = &config;
    services.programFolder = folder.path() + QLatin1Char('/');
    services.ocrEngine = &engine;
    services.recognitionPrompts = &prompts;
    // A second document over the same configuration and engine plays the next run. It has no strip
    // and no wait dialog, so the pictures are handed to RecognizePictures directly.
    COrdaneDoc next(services);
    next.RecognizePictures(strip.paths, 1);
    EXPECT_EQ(engine.documentLanguages, QByteArray("fra"));

    // Back to the interface language's list: nothing is stored and the engine goes by it.
    ui.answerLanguages = [](CDocumentLanguageChoice& choice) {
        choice.ResetToDefault();
        return true;
    };
    ASSERT_TRUE(Run(CommandId::ChooseDocumentLanguages));
    EXPECT_EQ(DocumentLanguages::Stored(config), QString());
    ASSERT_TRUE(Run(CommandId::RecognizeChosen1));
    // The first document had run with eng+fra, and the engine last saw fra from the second. An
    // empty list here shows that the reset reached the session and did not only clear the
    // configuration.
    EXPECT_EQ(engine.documentLanguages, QByteArray());
}

TEST_F(DocumentRecognitionTest, BatchFailuresAndAnEmptyChoice) {
    const QString page = WritePicture(QStringLiteral("page.png"));
    // Just a path: this test creates no file there.
    const QString notAPicture = folder.filePath(QStringLiteral("notes"));
    strip.paths = {notAPicture, page};
    strip.selected = {0, 1};
    engine.startSucceeds = false;
    engine.errorCode = 7;
    engine.errorText = "M";
    Run(CommandId::RecognizeChosen);
    // A picture that could not be read gets a text all the same: the failure message, then the
    // engine's own message and code on lines of their own. With error text M and code 7 this is
    // the complete entry.
    EXPECT_EQ(doc->recognizedTexts.Entries().at(page),
              kFailure + QStringLiteral("\r\nOcr error infomation: M\r\nError code: 7"));
    EXPECT_TRUE(doc->recognizedTexts.Entries().at(notAPicture).startsWith(kFailure));
    // During a batch, failures are left in the texts and no fault prompt interrupts the run.
    EXPECT_TRUE(prompts.faults.isEmpty());

    // Nothing chosen: the batch ends at once with an empty pane, and no text is invented.
    doc->recognizedTexts.Clear();
    // The pane is filled and the record of its showing cleared, so the checks below can only be
    // met by what the empty batch does itself.
    pane.text = QStringLiteral("old");
    frame.paneShown.reset();
    strip.selected.clear();
    Run(CommandId::RecognizeChosen1);
    // The first batch, whose engine failed to start, already sent its end once, so the empty one
    // makes it two.
    EXPECT_EQ(app.recognitionDone, 2);
    EXPECT_EQ(frame.paneShown, true);
    EXPECT_EQ(pane.text, QString());
    EXPECT_TRUE(doc->recognizedTexts.IsEmpty());
}

// The same text store is asked in turn with no text, with a text for the second picture, and in
// live mode. No picture is opened, so the strip's selection decides about saving.
TEST_F(DocumentRecognitionTest, EnableRules) {
    using namespace CommandId;
    const QString a = WritePicture(QStringLiteral("a.png"));
    strip.paths = {a, WritePicture(QStringLiteral("b.png"))};

    // Nothing recognised yet, picture mode.
    for (int id : {RecognizeChosen, RecognizeChosen1, Search, ShowAllPictures})
        EXPECT_TRUE(Rule(id).first) << id;
    for (int id : {SaveRecognizedText, SaveRecognizedWord, ShowSearchBar})
        EXPECT_FALSE(Rule(id).first) << id;

    // A text for the second picture: search is offered, saving only while the first chosen
    // picture has one.
    doc->recognizedTexts.Set(strip.paths[1], QStringLiteral("words"));
    // Both pictures are chosen, but the first of them has no text, so saving stays off although
    // the second could be saved. Choosing only the second turns it on.
    strip.selected = {0, 1};
    EXPECT_TRUE(Rule(ShowSearchBar).first);
    EXPECT_FALSE(Rule(SaveRecognizedText).first);
    strip.selected = {1};
    EXPECT_TRUE(Rule(SaveRecognizedText).first);
    EXPECT_TRUE(Rule(SaveRecognizedWord).first);

    // Live mode: no batch and no search bar; the search bar's own buttons stay.
    frame.mode = IMainFrame::kLiveMode;
    for (int id : {RecognizeChosen, RecognizeChosen1, ShowSearchBar})
        EXPECT_FALSE(Rule(id).first) << id;
    for (int id : {Search, ShowAllPictures, SaveRecognizedText})
        EXPECT_TRUE(Rule(id).first) << id;
}

// The switch is read from the configuration, where nothing is stored at first, and each toggle
// writes it back.
TEST_F(DocumentRecognitionTest, SearchablePdfIsOnByDefaultTogglesAndIsRemembered) {
    const QString page = WritePicture(QStringLiteral("page.png"));
    doc->recognizedTexts.Set(page, QStringLiteral("Hello world\r\n"));
    PictureWords words;
    // The words are stored together with the text, picture size, file time and file length they
    // were made from. They are taken from the file just written so that record, text and picture
    // agree.
    words.recognizedText = QStringLiteral("Hello world\r\n");
    words.pictureSize = QSize(32, 16);
    words.fileModified = QFileInfo(page).lastModified();
    words.fileSize = QFileInfo(page).size();
    // Two boxes side by side inside the 32 by 16 picture: Hello covers columns 1 to 14, world
    // columns 17 to 30.
    words.words = {{QStringLiteral("Hello"), QRect(1, 1, 14, 8), 90.f, 0}, {QStringLiteral("world"), QRect(17, 1, 14, 8), 90.f, 0}};
    doc->recognizedTexts.SetWords(page, words);
    strip.paths = {page};
    strip.selected = {0};
    // Looks for the name of the text layer's font in the raw bytes of the PDF, as the sign that a
    // layer was written. Each call uses a new file name, so an earlier export cannot answer for a
    // later one.
    auto exportHasLayer = [&](const QString& name) {
        const QString target = folder.filePath(name);
        EXPECT_TRUE(doc->ExportPdf(target));
        QFile file(target);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().contains("/GlyphLessFont");
    };

    // Enabled and ticked without any entry in the configuration: on is the default.
    EXPECT_EQ(Rule(CommandId::SearchablePdf), std::make_pair(true, true));
    EXPECT_TRUE(exportHasLayer(QStringLiteral("on.pdf")));

    ASSERT_TRUE(Run(CommandId::SearchablePdf));
    EXPECT_EQ(Rule(CommandId::SearchablePdf), std::make_pair(true, false));
    EXPECT_EQ(config.GetString(QStringLiteral("PDF_EXPORT"), QStringLiteral("textLayer")), QStringLiteral("0"));
    EXPECT_FALSE(exportHasLayer(QStringLiteral("off.pdf")));

    ASSERT_TRUE(Run(CommandId::SearchablePdf));
    EXPECT_EQ(config.GetString(QStringLiteral("PDF_EXPORT"), QStringLiteral("textLayer")), QStringLiteral("1"));
    // A text edited to be empty leaves the picture without a layer, in a valid file.
    doc->StoreRecognizedText(QString(), page);
    // The word boxes were stored for the page before, but with the text now empty they must not
    // bring the layer back.
    EXPECT_FALSE(exportHasLayer(QStringLiteral("emptied.pdf")));
}

// With the layer switched on, pictures lacking a text lead to one question before the export. Yes
// recognises the missing ones first, No exports without them being recognised, and Cancel writes
// no file.
TEST_F(DocumentRecognitionTest, ExportAsksBeforePicturesWithoutRecognisedTextGoIntoTheSearchablePdf) {
    for (const char* name : {"a.png", "b.png", "c.png", "d.png", "e.png"})
        strip.paths.push_back(WritePicture(QLatin1String(name)));
    // Pictures 0 and 3 were recognised and have their words; the others never were.
    const auto markRecognised = [&](const QString& path) {
        // Text and word record carry the same string, as they would after a recognition.
        doc->recognizedTexts.Set(path, QStringLiteral("Hello\r\n"));
        PictureWords words;
        words.recognizedText = QStringLiteral("Hello\r\n");
        words.pictureSize = QSize(32, 16);
        words.fileModified = QFileInfo(path).lastModified();
        words.fileSize = QFileInfo(path).size();
        words.words = {{QStringLiteral("Hello"), QRect(1, 1, 14, 8), 90.f, 0}};
        doc->recognizedTexts.SetWords(path, words);
    };
    const struct {
        const char* what;
        int answer;
        bool exported;
        bool recognised; // whether the three were recognised before the export
    } cases[] = {
        {"yes", MessageBox::IdYes, true, true},
        {"no", MessageBox::IdNo, true, false},
        {"cancel", MessageBox::IdCancel, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The yes round leaves texts for all five pictures, so each round rebuilds the same start:
        // pictures 0 and 3 with a text, 1, 2 and 4 without.
        doc->recognizedTexts.Clear();
        markRecognised(strip.paths[0]);
        markRecognised(strip.paths[3]);
        strip.selected = {0, 1, 2, 3, 4};
        boxes.shown.clear();
        boxes.answers = {c.answer};
        ui.waitDialogs = 0;
        const QString target = folder.filePath(QLatin1String(c.what) + QStringLiteral(".pdf"));
        int recognitions = 0;
        // Refers to this round's target and counter, so it is set anew in each round. It also
        // checks the order: no recognition may run once the PDF exists, or its text would come too
        // late for the layer.
        engine.duringRecognition = [&] {
            ++recognitions;
            EXPECT_FALSE(QFile::exists(target)) << "recognised after the export";
            engine.lineTexts = {"read"};
        };

        EXPECT_EQ(doc->ExportPdf(target), c.exported);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, QStringLiteral("3 of 5 without text"));
        // The mask takes the icon bits away, so only the set of buttons is compared.
        EXPECT_EQ(boxes.shown[0].type & MessageBox::ButtonMask, MessageBox::YesNoCancel);
        EXPECT_EQ(QFile::exists(target), c.exported);
        EXPECT_EQ(ui.waitDialogs, c.recognised ? 1 : 0);
        // Three recognitions and not five: pictures 0 and 3 already have a text and are not read
        // again. One wait dialog covers the three.
        EXPECT_EQ(recognitions, c.recognised ? 3 : 0);
        for (int i : {1, 2, 4})
            EXPECT_EQ(doc->recognizedTexts.Contains(strip.paths[i]), c.recognised) << i;
        // The recognised pictures keep their texts.
        EXPECT_EQ(doc->recognizedTexts.Entries().at(strip.paths[3]), QStringLiteral("Hello\r\n"));
    }

    // One picture without text of two; the only picture chosen, without text; none without
    // text; the layer switched off: no question in the last two.
    doc->recognizedTexts.Clear();
    markRecognised(strip.paths[0]);
    strip.selected = {0, 1};
    boxes.shown.clear();
    boxes.answers = {MessageBox::IdNo};
    EXPECT_TRUE(doc->ExportPdf(folder.filePath(QStringLiteral("one.pdf"))));
    // A single picture without text among several has its own wording but still gives both
    // numbers; a lone chosen picture gets a sentence without numbers.
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("1 of 2 without text (one)")});
    strip.selected = {1};
    boxes.shown.clear();
    boxes.answers = {MessageBox::IdNo};
    EXPECT_TRUE(doc->ExportPdf(folder.filePath(QStringLiteral("only.pdf"))));
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("this one without text")});
    strip.selected = {0};
    // Cleared once for the two exports that follow, so the last check covers both: one where the
    // chosen picture has its text, and one where a text is missing but the layer is off.
    boxes.shown.clear();
    EXPECT_TRUE(doc->ExportPdf(folder.filePath(QStringLiteral("all.pdf"))));
    // The layer was on by default, so running the command once switches it off.
    ASSERT_TRUE(Run(CommandId::SearchablePdf));
    strip.selected = {0, 1};
    EXPECT_TRUE(doc->ExportPdf(folder.filePath(QStringLiteral("plain.pdf"))));
    EXPECT_TRUE(boxes.shown.empty()) << boxes.Texts().join(QLatin1Char('|')).toStdString();
}

// The file exists but is empty, so the export fails on its content and not on a missing path. One
// such entry is enough to fail the whole export, although the first picture is good.
TEST_F(DocumentRecognitionTest, ExportFailuresAreToldInTheLanguageModulesWords) {
    const QString notes = folder.filePath(QStringLiteral("notes"));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    strip.paths = {WritePicture(QStringLiteral("a.png")), notes};
    strip.selected = {0, 1};
    ASSERT_TRUE(Run(CommandId::SearchablePdf)); // no question about texts first
    EXPECT_FALSE(doc->ExportPdf(folder.filePath(QStringLiteral("out.pdf"))));
    // The document's string supplies the sentence, and %1 is filled with the path in the
    // platform's notation.
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("Keine Bilddatei: ") + QDir::toNativeSeparators(notes)});
}

// The modes run across the names: ToolAreaRecognition2 sets mode 1, ToolAreaRecognition sets mode
// 2. Going from one tool to the other switches over directly; choosing the active tool again turns
// it off, which leaves 0.
TEST_F(DocumentRecognitionTest, AreaToolsSetTheModeAndOpenThePane) {
    ASSERT_TRUE(Run(CommandId::ToolAreaRecognition2));
    EXPECT_EQ(doc->currentTool, static_cast<unsigned>(CommandId::ToolAreaRecognition2));
    EXPECT_EQ(doc->ocrMode, 1);
    EXPECT_EQ(frame.paneShown, true);
    ASSERT_TRUE(Run(CommandId::ToolAreaRecognition));
    EXPECT_EQ(doc->currentTool, static_cast<unsigned>(CommandId::ToolAreaRecognition));
    EXPECT_EQ(doc->ocrMode, 2);
    ASSERT_TRUE(Run(CommandId::ToolAreaRecognition)); // chosen again: off
    EXPECT_EQ(doc->currentTool, 0u);
}

TEST_F(DocumentRecognitionTest, SavingWritesThePaneTextInTheFormTheNameAsksFor) {
    strip.paths = {WritePicture(QStringLiteral("scan.png"))};
    strip.selected = {0};
    // Differs from the recognised text set below, so the saved file shows which of the two was
    // written.
    pane.text = QStringLiteral("edited text");
    ui.savePath = folder.filePath(QStringLiteral("out.txt"));

    Run(CommandId::SaveRecognizedText); // no text recognised for the picture: nothing asked
    EXPECT_TRUE(ui.saveRequests.empty());

    doc->recognizedTexts.Set(strip.paths[0], QStringLiteral("recognised"));
    Run(CommandId::SaveRecognizedText);
    ASSERT_EQ(ui.saveRequests.size(), 1u);
    // The proposal is the picture's name without folder and extension: scan.png gives scan.
    EXPECT_EQ(ui.saveRequests[0].proposedName, QStringLiteral("scan"));
    QFile file(ui.savePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("edited text"));

    // The Excel choice gets a workbook with the text in its first cell.
    ui.savePath = folder.filePath(QStringLiteral("out.xls"));
    // The command is the same as before; the ending .xls of the answered path alone changes the
    // form to a spreadsheet in XML.
    Run(CommandId::SaveRecognizedText);
    QFile workbook(ui.savePath);
    ASSERT_TRUE(workbook.open(QIODevice::ReadOnly));
    const QByteArray xml = workbook.readAll();
    EXPECT_TRUE(xml.startsWith("<?xml")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<Data ss:Type=\"String\">edited text</Data>")) << xml.toStdString();
}

// The selection may move on without the pane's text (a Ctrl+click, the strip's keys): the
// file is named after the picture the text belongs to, and receives that text.
TEST_F(DocumentRecognitionTest, SavingNamesTheFileAfterThePictureOfThePaneText) {
    const QString first = WritePicture(QStringLiteral("doc000.png"));
    const QString second = WritePicture(QStringLiteral("doc001.png"));
    doc->recognizedTexts.Set(first, QStringLiteral("first page"));
    doc->recognizedTexts.Set(second, QStringLiteral("second page"));
    strip.paths = {first, second};
    strip.selected = {0};
    // Opening the picture fills the pane and makes the picture its owner. The selection changed
    // below does not open anything, so pane and strip then point to different pictures.
    ASSERT_TRUE(doc->OpenPicturePath(first));
    ASSERT_EQ(pane.owner, first);
    strip.selected = {1};
    ui.savePath = folder.filePath(QStringLiteral("saved.txt"));
    EXPECT_TRUE(Rule(CommandId::SaveRecognizedText).first);
    for (int command : {CommandId::SaveRecognizedText, CommandId::SaveRecognizedWord})
        ASSERT_TRUE(Run(command));
    ASSERT_EQ(ui.saveRequests.size(), 2u);
    EXPECT_EQ(ui.saveRequests[0].proposedName, QStringLiteral("doc000"));
    // The two commands propose the same picture in different forms: the text command the bare
    // name, the Word command the full path without the extension.
    EXPECT_EQ(ui.saveRequests[1].proposedName, folder.filePath(QStringLiteral("doc000")));
    QFile file(ui.savePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Both saves went to this path, and the content is the text of the pane's picture, not of the
    // one selected in the strip.
    EXPECT_EQ(file.readAll(), QByteArray("first page"));

    // A picture without a text of its own offers nothing to save, whatever is chosen.
    const QString plain = WritePicture(QStringLiteral("plain.png"));
    ASSERT_TRUE(doc->OpenPicturePath(plain));
    // The selected picture has a text, but the one now open has none, and the open one decides. In
    // EnableRules no picture is open, so there the selection decides.
    strip.selected = {0};
    EXPECT_FALSE(Rule(CommandId::SaveRecognizedText).first);
}

TEST_F(DocumentRecognitionTest, SearchListsMatchesAndShowAllRestoresEveryPicture) {
    const QString a = WritePicture(QStringLiteral("a.png"));
    const QString b = WritePicture(QStringLiteral("b.png"));
    const QString c = WritePicture(QStringLiteral("c.png"));
    // Given in the order c, a, b, while the results below are expected sorted by name, both after
    // a search and after showing every picture.
    doc->allPictures = {PictureEntry::FromPath(c), PictureEntry::FromPath(a), PictureEntry::FromPath(b)};
    doc->recognizedTexts.Set(a, QStringLiteral("apple pie"));
    doc->recognizedTexts.Set(b, QStringLiteral("cherry"));
    doc->recognizedTexts.Set(c, QStringLiteral("Apple and pie"));

    Run(CommandId::ShowSearchBar);
    EXPECT_EQ(ui.searchBarShown, 1);

    ui.searchText = QStringLiteral("pie");
    Run(CommandId::Search);
    EXPECT_EQ(strip.paths, (QStringList{a, c}));
    // The search opens its first match, and the pane follows with that picture's text.
    EXPECT_EQ(doc->PathName(), a);
    EXPECT_EQ(frame.paneShown, true);
    EXPECT_EQ(pane.text, QStringLiteral("apple pie"));

    ui.searchText = QStringLiteral("nowhere");
    Run(CommandId::Search);
    EXPECT_TRUE(strip.paths.isEmpty());
    // Without a match there is no picture to show, so the open one is closed. Its text leaves the
    // pane but stays in the store, as the check on a's entry confirms.
    EXPECT_FALSE(doc->HasPicture());
    // The closed picture's text goes with it.
    EXPECT_EQ(frame.paneShown, false);
    EXPECT_TRUE(pane.text.isEmpty());
    EXPECT_TRUE(pane.owner.isEmpty());
    EXPECT_EQ(doc->recognizedTexts.Entries().at(a), QStringLiteral("apple pie"));

    // The search text is still "nowhere" from the step before. Were it used here, the strip would
    // stay empty.
    Run(CommandId::ShowAllPictures); // the bar's text is not read
    EXPECT_EQ(strip.paths, (QStringList{a, b, c}));
    EXPECT_EQ(doc->PathName(), a);
}

TEST_F(DocumentRecognitionTest, SearchFindsTheWordJustTypedIntoThePane) {
    const QString a = WritePicture(QStringLiteral("a.png"));
    const QString b = WritePicture(QStringLiteral("b.png"));
    doc->allPictures = {PictureEntry::FromPath(a), PictureEntry::FromPath(b)};
    doc->recognizedTexts.Set(a, QStringLiteral("apple"));
    doc->recognizedTexts.Set(b, QStringLiteral("cherry"));
    ASSERT_TRUE(doc->OpenPicturePath(b));
    // The word exists only in the pane so far. The search must first put the pane's text back into
    // the store, or plum would find nothing.
    pane.Edit(QStringLiteral("cherry plum"));

    ui.searchText = QStringLiteral("plum");
    Run(CommandId::Search);
    EXPECT_EQ(strip.paths, QStringList{b});
    EXPECT_EQ(doc->PathName(), b);
    EXPECT_EQ(pane.text, QStringLiteral("cherry plum"));
    // The edit still counts as not saved as a file.
    boxes.answers = {MessageBox::IdCancel};
    // Moving the edit into the store for the search does not count as saving it. The question
    // still comes, and Cancel gives false.
    EXPECT_FALSE(doc->OfferUnsavedRecognizedTexts());
}

// After a batch the pane shows the first chosen picture's text while another picture is
// shown; the user's edits belong to the chosen picture and never replace the shown one's.
TEST_F(DocumentRecognitionTest, PaneTextGoesBackToThePictureItBelongsTo) {
    const QString shown = WritePicture(QStringLiteral("shown.png"));
    const QString chosen = WritePicture(QStringLiteral("chosen.png"));
    const QString other = WritePicture(QStringLiteral("other.png"));
    doc->recognizedTexts.Set(shown, QStringLiteral("shown text"));
    ASSERT_TRUE(doc->OpenDocumentFile(shown));
    strip.paths = {shown, chosen};
    strip.selected = {1};
    AnswerInTurn({"chosen page"});
    // The batch puts the chosen picture's text and ownership into the pane, while the document
    // goes on showing the other picture.
    ASSERT_TRUE(Run(CommandId::RecognizeChosen));
    ASSERT_EQ(pane.text, QStringLiteral("chosen page\r\n"));
    EXPECT_EQ(pane.owner, chosen);
    EXPECT_EQ(doc->PathName(), shown);

    pane.Edit(QStringLiteral("chosen page, corrected"));
    // Opening another picture is the moment the pane's edit is written back. It goes to the pane's
    // owner, chosen, and neither to the picture shown before nor to the one being opened.
    ASSERT_TRUE(doc->OpenPicturePath(other));
    EXPECT_EQ(doc->recognizedTexts.Entries().at(shown), QStringLiteral("shown text"));
    EXPECT_EQ(doc->recognizedTexts.Entries().at(chosen), QStringLiteral("chosen page, corrected"));
    EXPECT_FALSE(doc->recognizedTexts.Contains(other));

    // A search shows its first picture with that picture's text.
    ui.searchText = QStringLiteral("shown");
    Run(CommandId::Search);
    EXPECT_EQ(pane.owner, shown);
    pane.Edit(QStringLiteral("shown text, corrected"));
    // An empty path closes the picture, and this too writes the edit back first.
    ASSERT_TRUE(doc->OpenPicturePath(QString()));
    EXPECT_EQ(doc->recognizedTexts.Entries().at(shown), QStringLiteral("shown text, corrected"));
}

// Texts the user edited live only for the run: before the program closes or restarts they
// are offered for saving as text files (Yes: the save dialog; No: dropped; Cancel: stay).
TEST_F(DocumentRecognitionTest, EditedTextsAreOfferedBeforeTheProgramCloses) {
    struct Case {
        const char* what;
        int answer;
        QString savePath;
        bool closes;
        bool saved;
    };
    const QString file = folder.filePath(QStringLiteral("kept.txt"));
    const Case cases[] = {
        {"cancel stays", MessageBox::IdCancel, file, false, false},
        {"no drops the edits", MessageBox::IdNo, file, true, false},
        {"yes saves", MessageBox::IdYes, file, true, true},
        {"yes, then the dialog cancelled, stays", MessageBox::IdYes, QString(), false, false},
    };
    const QString page = WritePicture(QStringLiteral("page.png"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what an earlier round wrote, so whether the file can be opened below tells about
        // this round alone.
        QFile::remove(file);
        boxes.shown.clear();
        ui.saveRequests.clear();
        doc->recognizedTexts.Set(page, QStringLiteral("recognised"));
        ASSERT_TRUE(doc->OpenDocumentFile(page));
        EXPECT_TRUE(doc->OfferUnsavedRecognizedTexts()); // nothing edited: nothing asked
        EXPECT_TRUE(boxes.shown.empty());

        pane.Edit(QStringLiteral("corrected"));
        boxes.answers = {c.answer};
        ui.savePath = c.savePath;
        EXPECT_EQ(doc->OfferUnsavedRecognizedTexts(), c.closes);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].type, MessageBox::YesNoCancel | MessageBox::IconQuestion);
        // Only Yes leads to the save dialog, and that also holds when the dialog is then
        // cancelled.
        EXPECT_EQ(ui.saveRequests.size(), c.answer == MessageBox::IdYes ? 1u : 0u);
        if (!ui.saveRequests.empty()) {
            EXPECT_EQ(ui.saveRequests[0].proposedName, QStringLiteral("page"));
        }
        QFile written(file);
        EXPECT_EQ(written.open(QIODevice::ReadOnly), c.saved);
        if (c.saved) {
            EXPECT_EQ(written.readAll(), QByteArray("corrected"));
        }

        // Asked again only while the text is still not saved nor dropped.
        boxes.answers = {MessageBox::IdCancel};
        doc->OfferUnsavedRecognizedTexts();
        // Where the first question ended in saving or dropping, the second call has nothing to ask
        // and the count stays at 1. Where the user stayed, the edit is still open and the count
        // goes to 2.
        EXPECT_EQ(boxes.shown.size(), c.closes ? 1u : 2u);
        // In the rounds that end with Cancel the pane is still edited. Marking it saved and
        // closing the picture keeps that edit out of the next round.
        pane.MarkSaved();
        doc->OpenPicturePath(QString());
    }

    // Text typed after a batch over no picture belongs to none: it is named after the
    // picture shown.
    ASSERT_TRUE(doc->OpenDocumentFile(page));
    // An empty batch clears the pane and its owner, while the picture opened before stays open and
    // can lend its name to the file.
    strip.selected.clear();
    Run(CommandId::RecognizeChosen);
    EXPECT_TRUE(pane.owner.isEmpty());
    pane.Edit(QStringLiteral("typed"));
    boxes.answers = {MessageBox::IdYes};
    ui.saveRequests.clear();
    ui.savePath = file;
    EXPECT_TRUE(doc->OfferUnsavedRecognizedTexts());
    ASSERT_EQ(ui.saveRequests.size(), 1u);
    EXPECT_EQ(ui.saveRequests[0].proposedName, QStringLiteral("page"));
}

// A full disk, a broken disk or a refused file: the old file stays as it was, the user is told
// which file and the system's reason, and the text is still not saved, so the question at the
// end still comes.
TEST_F(DocumentRecognitionTest, ATextThatCannotBeWrittenIsToldAndStaysUnsaved) {
    using Step = CFaultyFileOperations::Step;
    struct Case {
        const char* what;
        Step step;
        int error;
    };
    const Case cases[] = {
        {"full disk", Step::PartialWrite, ENOSPC},
        {"the disk fails while syncing", Step::Sync, EIO},
        {"the file cannot take the place of the old one", Step::Rename, EBUSY},
    };
    const QString page = WritePicture(QStringLiteral("page.png"));
    const QString file = folder.filePath(QStringLiteral("page.txt"));
    strip.paths = {page};
    strip.selected = {0};
    ui.savePath = file;
    doc->recognizedTexts.Set(page, QStringLiteral("recognised"));
    ASSERT_TRUE(doc->OpenDocumentFile(page));
    // Shared by the save command and the question at the end, which must report a failure alike.
    // An ASSERT in here leaves only the lambda, so the calling test goes on.
    const auto checkFailure = [&](const Case& c) {
        ASSERT_FALSE(boxes.shown.empty());
        const QString message = boxes.shown.back().text;
        // The message holds the path, the error number in hexadecimal and the system's text for
        // it. On Linux ENOSPC is 28, so a full disk reads 0x1c. The three values are filled in by
        // one call of arg, so a percent sign in the path cannot be taken for a placeholder.
        EXPECT_EQ(message, QStringLiteral("Text nicht in %1 gespeichert.\n\rError code: 0x%2\n\r%3")
                               .arg(file, QString::number(c.error, 16), QString::fromLocal8Bit(std::strerror(c.error))));
        EXPECT_EQ(boxes.shown.back().type, MessageBox::Ok | MessageBox::IconError);
        QFile kept(file);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("the old text file"));
        // The search includes hidden files: no temporary file with .tsl in its name may stay
        // behind after a failed save.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral(".tsl")), QStringList());
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The braces close the file, which writes the old content out before the save is
            // tried.
            QFile old(file);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
            old.write("the old text file");
        }
        pane.Edit(QStringLiteral("corrected"));
        files.FailAt(c.step, c.error);

        // The save command.
        boxes.shown.clear();
        Run(CommandId::SaveRecognizedText);
        ASSERT_EQ(boxes.shown.size(), 1u);
        checkFailure(c);
        // The failed save must leave the edit marked, as this mark is what brings up the question
        // later.
        EXPECT_TRUE(pane.IsEdited());

        // The question at the end, answered Yes: the program stays open.
        boxes.shown.clear();
        // Two boxes are expected, so two answers wait: Yes to the question, then Ok to the message
        // that the save failed.
        boxes.answers = {MessageBox::IdYes, MessageBox::IdOk};
        EXPECT_FALSE(doc->OfferUnsavedRecognizedTexts());
        ASSERT_EQ(boxes.shown.size(), 2u);
        EXPECT_EQ(boxes.shown[0].type, MessageBox::YesNoCancel | MessageBox::IconQuestion);
        checkFailure(c);

        // The disk has room again: the question still comes, and now the text is saved.
        files.FailAt(Step::None, 0);
        boxes.shown.clear();
        boxes.answers = {MessageBox::IdYes};
        // The same save path now works, so the text replaces the old file. The call after it finds
        // nothing unsaved and must return true without asking.
        EXPECT_TRUE(doc->OfferUnsavedRecognizedTexts());
        ASSERT_EQ(boxes.shown.size(), 1u);
        QFile saved(file);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), QByteArray("corrected"));
        boxes.shown.clear();
        EXPECT_TRUE(doc->OfferUnsavedRecognizedTexts());
        EXPECT_TRUE(boxes.shown.empty());
    }
}

// Unsaved edits are tracked per picture, not just for the text in the pane: a's edit is in the
// store and b's still in the pane when the question comes.
TEST_F(DocumentRecognitionTest, EditedTextsOfPicturesLeftBehindAreOfferedToo) {
    const QString a = WritePicture(QStringLiteral("a.png"));
    const QString b = WritePicture(QStringLiteral("b.png"));
    doc->recognizedTexts.Set(a, QStringLiteral("a text"));
    doc->recognizedTexts.Set(b, QStringLiteral("b text"));
    ASSERT_TRUE(doc->OpenDocumentFile(a));
    pane.Edit(QStringLiteral("a text, corrected"));
    ASSERT_TRUE(doc->OpenPicturePath(b)); // the edit is kept for a, still not in a file
    pane.Edit(QStringLiteral("b text, corrected"));

    boxes.answers = {MessageBox::IdYes};
    ui.savePath = folder.filePath(QStringLiteral("both.txt"));
    // Both texts are saved to the same path here, so only the requests and their proposed names
    // are checked, not the file.
    EXPECT_TRUE(doc->OfferUnsavedRecognizedTexts());
    ASSERT_EQ(ui.saveRequests.size(), 2u); // one dialog per text, named after its picture
    EXPECT_EQ(ui.saveRequests[0].proposedName, QStringLiteral("a"));
    EXPECT_EQ(ui.saveRequests[1].proposedName, QStringLiteral("b"));

    // Saving with the save command counts too; a batch that recognises a picture again
    // replaces its edited text.
    ASSERT_TRUE(doc->OpenPicturePath(a));
    pane.Edit(QStringLiteral("a again"));
    strip.paths = {a, b};
    strip.selected = {0};
    Run(CommandId::SaveRecognizedText);
    ASSERT_TRUE(doc->OpenPicturePath(b));
    pane.Edit(QStringLiteral("b again"));
    // Leaving b puts its edit into the store, still not saved as a file. a was saved by the
    // command just before, so b is the one text left open.
    ASSERT_TRUE(doc->OpenPicturePath(a));
    strip.selected = {1};
    AnswerInTurn({"b recognised anew"});
    // The new recognition overwrites b's edited text, and with it goes the reason to ask. The
    // final call must therefore pass without a question.
    Run(CommandId::RecognizeChosen);
    boxes.shown.clear();
    EXPECT_TRUE(doc->OfferUnsavedRecognizedTexts());
    EXPECT_TRUE(boxes.shown.empty());
}

} // namespace

// The application object has to exist before the first test and outlive the last, because the
// posted events that end a batch are delivered through it.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
