// The command line's run in this process: which pictures take part and in what order, how
// their outputs are named, that the number of jobs changes nothing, and what each kind of bad
// input leaves behind. Recognition is left out here (the command-line test reads real text).
#include "BatchPictures.h"
#include "FakeOcrEngine.h"
#include "LockedFolder.h"
#include "PdfTools.h"

#include "batch/BatchOptions.h"
#include "batch/BatchRun.h"
#include "batch/BatchTexts.h"
#include "capture/StillCrop.h"
#include "config/ConfigFile.h"
#include "document/picture/PictureBuffer.h"
#include "glyphrec.h"
#include "platform/resources/ResourceModule.h"
#include "recognition/DocumentLanguages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Keeps everything a run reports as lists of plain strings, in the order it was told, so that a
// test can compare whole lists afterwards. Numbers and names are joined by one space, for example
// "1 /tmp/x/b.png" for the first finished step.
class RecordingReporter : public IBatchReporter {
public:
    void Failure(const QString& line) override { failures << line; }
    void Note(const QString& line) override { notes << line; }
    void Phase(const QString& name, int count) override { phases << QStringLiteral("%1 %2").arg(name).arg(count); }
    // The number is filled in before the path, so a per cent sign followed by a digit in a file
    // name is never taken for a placeholder.
    void Step(int done, const QString& picture) override { steps << QStringLiteral("%1 %2").arg(done).arg(picture); }
    void PhaseEnd() override {}

    QStringList failures;
    QStringList notes;
    QStringList phases;
    QStringList steps;
};

// Gives each test its own scratch folder, configuration, string table and reporter, and an
// environment that ties them together for RunBatch. The environment holds pointers to the
// configuration and the interrupt flag and a function that uses the string table. It is declared
// after all of them, so it is destroyed before what it refers to.
class BatchRunTest : public ::testing::Test {
protected:
    // Works with the program's real configuration and English strings, found through
    // TESSEL_PROGRAM_DIR, which must be set. A failed assertion here keeps the test's body from
    // running at all.
    void SetUp() override {
        ASSERT_TRUE(scratch.isValid());
        programFolder = qEnvironmentVariable("TESSEL_PROGRAM_DIR") + u'/';
        ASSERT_TRUE(config.Load(programFolder + QStringLiteral("config/config.cfg")));
        ASSERT_TRUE(module.Load(programFolder + QStringLiteral("resDll/enResDll.rcc")));
        environment.programFolder = programFolder;
        environment.config = &config;
        environment.languageCode = QStringLiteral("en");
        // The English strings are loaded whatever the machine's language is, because the tests
        // look for English words in the reported lines.
        environment.loadString = [this](int id) { return module.String(id); };
        environment.interrupt = &interrupt;
        // Lies inside the scratch folder and starts out empty, so a test can check that a run has
        // cleared away its own working files.
        environment.temporaryFolder = Path(QStringLiteral("tmp"));
        QDir().mkpath(environment.temporaryFolder);
    }

    QString Path(const QString& name) const { return scratch.filePath(name); }

    // Uses EXPECT and not ASSERT because the helper returns a value, and ASSERT may only stand in
    // functions returning void. A picture that could not be written is reported, and the test goes
    // on.
    QString Photo(const QString& name, int seed) {
        const QString path = Path(name);
        EXPECT_TRUE(BatchPictures::WriteDeskPhoto(path, seed)) << name.toStdString();
        return path;
    }

    // Sends the arguments through the real parser and then runs them, so the tests cover both
    // together. The reporter is emptied first: after several runs in one test, its lists tell of
    // the last one only.
    BatchResult Run(const QStringList& arguments) {
        reporter = RecordingReporter{};
        const BatchCommandLine line = ParseBatchCommandLine(arguments);
        EXPECT_EQ(line.request, BatchCommandLine::Request::Run) << line.error.toStdString();
        return RunBatch(line.options, environment, reporter);
    }

    // Hidden and system files are listed too, so that a temporary file left behind under a dotted
    // name shows up. The order is by name, and expected lists have to be written in that order,
    // whatever the order of the inputs was. Subfolders are not entered.
    QStringList Files(const QString& folder) const {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    QTemporaryDir scratch;
    QString programFolder;
    CConfigFile config;
    CResourceModule module;
    // Zero means no interrupt. A run does not get a fresh flag, so once a test has set it, later
    // runs in the same test would see it as well.
    std::atomic<int> interrupt{0};
    BatchEnvironment environment;
    RecordingReporter reporter;
};

// The inputs are given as b, then a, so that order on the command line and order by name differ.
// The picture numbered first has to be b.
TEST_F(BatchRunTest, PicturesAreStraightenedAndNamedInInputOrder) {
    const QString b = Photo(QStringLiteral("b.png"), 2);
    const QString a = Photo(QStringLiteral("a.jpg"), 1);
    const QString out = Path(QStringLiteral("out"));
    const BatchResult result = Run({QStringLiteral("--no-recognition"), QStringLiteral("--pictures-folder"), out,
                                    QStringLiteral("--naming=number"), QStringLiteral("--name=page"),
                                    QStringLiteral("--first-number=7"), QStringLiteral("--format=png"), b, a});
    EXPECT_EQ(result.pictures, 2);
    EXPECT_EQ(result.completed, 2);
    EXPECT_EQ(result.failed, 0);
    EXPECT_TRUE(reporter.failures.isEmpty()) << reporter.failures.join(u'\n').toStdString();
    // The capture settings' increment steps the number, the first input gets the first one.
    const int increment = config.GetInt(QStringLiteral("TAKE_PHOTOS_SET"), QStringLiteral("increment"));
    // The folder is listed in text order, so this holds while the second name sorts after
    // "page_7", as "page_8" does with an increment of 1.
    EXPECT_EQ(Files(out), QStringList({QStringLiteral("page_7.png"), QStringLiteral("page_%1.png").arg(7 + increment)}));
    EXPECT_EQ(reporter.steps, QStringList({QStringLiteral("1 ") + b, QStringLiteral("2 ") + a}));

    CPictureBuffer first;
    ASSERT_TRUE(first.Load(out + QStringLiteral("/page_7.png"), kPictureTypePng));
    // Trimmed to the sheet, and stamped as a photograph of a frame of that width is.
    EXPECT_LT(first.Width(), 480);
    EXPECT_LT(first.Height(), 360);
    EXPECT_EQ(first.XDpi(), 300);
}

// The photograph options, each against a run without it.
TEST_F(BatchRunTest, TurnFormatQualityResolutionAndUnprocessedAreApplied) {
    // Runs the one photograph with the given options and returns the path where its output should
    // be. Each call names its own folder, so the variants lie side by side and none is written
    // over another. The name has to be passed in because its extension follows the chosen format.
    const QString photo = Photo(QStringLiteral("photo.png"), 4);
    auto written = [&](const QString& folder, const QStringList& options, const QString& name) {
        const BatchResult result = Run(QStringList{QStringLiteral("--no-recognition"), QStringLiteral("--naming=input"),
                                                   QStringLiteral("--pictures-folder"), Path(folder)} +
                                       options + QStringList{photo});
        EXPECT_EQ(result.completed, 1) << reporter.failures.join(u'\n').toStdString();
        return Path(folder + u'/' + name);
    };
    CPictureBuffer plain, turned, dense, unprocessed;
    // The straightened picture without a turn is the measure for the turned one below; the
    // photograph's own 480 x 360 would not do, since the photograph steps trim it.
    ASSERT_TRUE(plain.Load(written(QStringLiteral("plain"), {QStringLiteral("--format=png"), QStringLiteral("--turn=0")},
                                   QStringLiteral("photo.png")), kPictureTypePng));
    ASSERT_TRUE(turned.Load(written(QStringLiteral("turned"), {QStringLiteral("--format=bmp"), QStringLiteral("--turn=1")},
                                    QStringLiteral("photo.bmp")), kPictureTypeBmp));
    // One turn is a quarter of a circle, so width and height change places exactly.
    EXPECT_EQ(turned.Width(), plain.Height());
    EXPECT_EQ(turned.Height(), plain.Width());
    ASSERT_TRUE(dense.Load(written(QStringLiteral("dense"), {QStringLiteral("--format=png"), QStringLiteral("--resolution=150")},
                                   QStringLiteral("photo.png")), kPictureTypePng));
    EXPECT_EQ(dense.XDpi(), 150);
    ASSERT_TRUE(unprocessed.Load(written(QStringLiteral("as-is"), {QStringLiteral("--format=png"), QStringLiteral("--unprocessed")},
                                         QStringLiteral("photo.png")), kPictureTypePng));
    // The full frame comes back, desk and all, which shows that neither trimming nor straightening
    // took place.
    EXPECT_EQ(unprocessed.Width(), 480);
    EXPECT_EQ(unprocessed.Height(), 360);
    // The same picture is saved at quality 20 and at 95. The coarse file must be less than half
    // the size of the fine one, a gap too wide to arise from anything but the quality setting
    // reaching the encoder.
    const qint64 rough = QFileInfo(written(QStringLiteral("rough"), {QStringLiteral("--format=jpg"), QStringLiteral("--quality=20")},
                                           QStringLiteral("photo.jpg"))).size();
    const qint64 fine = QFileInfo(written(QStringLiteral("fine"), {QStringLiteral("--format=jpg"), QStringLiteral("--quality=95")},
                                          QStringLiteral("photo.jpg"))).size();
    EXPECT_LT(rough * 2, fine);
}

// With a camera model and a paper size the picture is first cut to where that camera's frame
// shows the page, as its capture cuts a photograph; without a model nothing is cut.
TEST_F(BatchRunTest, APaperSizeIsCutAsTheCamerasCaptureCutsIt) {
    const QString photo = Path(QStringLiteral("frame.png"));
    // Larger than the default picture, because the crop is worked out for this frame size in the
    // call below, and both must be given the same numbers.
    ASSERT_TRUE(BatchPictures::WriteDeskPhoto(photo, 5, 2048, 1536));
    PageRect page;
    // The expected cut is asked from the same crop function and configuration that the capture
    // uses, so the test carries no measurements of its own. It must succeed, or there would be no
    // page to compare with.
    ASSERT_TRUE(PageCropRect(4, 2048, 1536, CaptureSettings::PageDimensions(config, QStringLiteral("A6")), page));
    CPictureBuffer cut, whole;
    // Pairs each camera model with the buffer its result is loaded into. Both outputs are called
    // frame.png, so each model gets its own folder.
    for (const auto& [camera, picture] : {std::pair{QStringLiteral("4"), &cut}, std::pair{QStringLiteral("0"), &whole}}) {
        const QString out = Path(QStringLiteral("camera-") + camera);
        const BatchResult result = Run({QStringLiteral("--no-recognition"), QStringLiteral("--naming=input"),
                                        QStringLiteral("--format=png"), QStringLiteral("--camera=") + camera,
                                        QStringLiteral("--page-size=A6"), QStringLiteral("--pictures-folder"), out, photo});
        ASSERT_EQ(result.completed, 1) << reporter.failures.join(u'\n').toStdString();
        ASSERT_TRUE(picture->Load(out + QStringLiteral("/frame.png"), kPictureTypePng));
    }
    // The cut lies inside the sheet, so the straightening that follows turns it whole, a few
    // degrees, which enlarges it by a few per cent; the uncut sheet is far larger.
    EXPECT_LT(cut.Width(), page.Width() * 11 / 10);
    EXPECT_LT(cut.Height(), page.Height() * 11 / 10);
    // The two limits leave a gap on purpose: for a page 1000 wide the cut picture must be under
    // 1100 and the uncut one over 1300, so one and the same result can never pass both.
    EXPECT_GT(whole.Width(), page.Width() * 13 / 10);
}

// Runs the same seven pictures with one job, with fewer jobs than pictures and with more jobs than
// pictures, then compares everything written. Jobs may finish in any order, but this must not show
// in names, contents or page order.
TEST_F(BatchRunTest, TheNumberOfJobsChangesNoOutput) {
    QStringList inputs;
    for (int i = 0; i < 7; ++i)
        inputs << Photo(QStringLiteral("p%1.jpg").arg(i), i);
    QStringList folders;
    for (const char* jobs : {"1", "3", "16"}) {
        const QString out = Path(QStringLiteral("out-%1").arg(QLatin1String(jobs)));
        folders << out;
        const BatchResult result = Run(QStringList{QStringLiteral("--no-recognition"), QStringLiteral("--jobs"),
                                                   QLatin1String(jobs), QStringLiteral("--naming=input"),
                                                   QStringLiteral("--pictures-folder"), out,
                                                   QStringLiteral("--pdf"), out + QStringLiteral(".pdf")} +
                                       inputs);
        EXPECT_EQ(result.completed, 7);
    }
    // The run with a single job is the reference. The lists of names are compared first and must
    // match, since the loop below reads each file from both folders.
    for (const QString& folder : folders.mid(1)) {
        ASSERT_EQ(Files(folder), Files(folders[0]));
        for (const QString& name : Files(folder))
            EXPECT_EQ(BatchPictures::Bytes(folder + u'/' + name), BatchPictures::Bytes(folders[0] + u'/' + name))
                << name.toStdString();
        // The PDFs are compared byte by byte, so a PDF may hold nothing that changes from run to
        // run, such as the moment it was made or its own file name.
        EXPECT_EQ(BatchPictures::Bytes(folder + QStringLiteral(".pdf")), BatchPictures::Bytes(folders[0] + QStringLiteral(".pdf")));
    }
}

// The list is named before the picture on the command line, yet the picture comes first: listed
// files are added after the ones given directly, in the order of their lines.
TEST_F(BatchRunTest, AListOfFilesFollowsTheCommandLinesPictures) {
    const QString first = Photo(QStringLiteral("first.jpg"), 1);
    const QString spaced = Photo(QStringLiteral("with space.jpg"), 2);
    const QString last = Photo(QStringLiteral("last.png"), 3);
    const QString list = Path(QStringLiteral("chunk.list"));
    {
        // The block closes the file, so its contents are on disk before the run opens it.
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One line ends in CR LF, an empty line follows, and the last ends in LF. Both endings are
        // stripped, the empty line counts as no picture, and the space in the first path does not
        // split it. The text is in the system's local encoding.
        file.write((spaced + QStringLiteral("\r\n\n") + last + u'\n').toLocal8Bit());
    }
    const BatchResult result = Run({QStringLiteral("--no-recognition"), QStringLiteral("--naming=input"),
                                    QStringLiteral("--files-from"), list, QStringLiteral("--pictures-folder"),
                                    Path(QStringLiteral("out")), first});
    EXPECT_EQ(result.completed, 3);
    EXPECT_EQ(reporter.steps, QStringList({QStringLiteral("1 ") + first, QStringLiteral("2 ") + spaced,
                                           QStringLiteral("3 ") + last}));
    // A list that cannot be opened is reported under its own path. Run has emptied the reporter,
    // so the first failure below belongs to this run.
    Run({QStringLiteral("--no-recognition"), QStringLiteral("--files-from"), Path(QStringLiteral("none.list")),
         QStringLiteral("--pictures-folder"), Path(QStringLiteral("out"))});
    ASSERT_FALSE(reporter.failures.isEmpty());
    EXPECT_TRUE(reporter.failures[0].startsWith(Path(QStringLiteral("none.list")) + QStringLiteral(": cannot be read")));
}

// Three inputs lead to the same output name: two are called page.jpg in different folders, and
// page.png becomes page.jpg too because of the chosen format. The first keeps the plain name and
// the later ones get _2 and _3, so the clash is judged by the output's name and not by the
// input's.
TEST_F(BatchRunTest, NamesGivenTwiceInOneRunAreKeptApart) {
    QDir().mkpath(Path(QStringLiteral("one")));
    QDir().mkpath(Path(QStringLiteral("two")));
    const QString first = Photo(QStringLiteral("one/page.jpg"), 1);
    const QString second = Photo(QStringLiteral("two/page.jpg"), 2);
    const QString third = Photo(QStringLiteral("two/page.png"), 3);
    const QString out = Path(QStringLiteral("out"));
    const BatchResult result = Run({QStringLiteral("--no-recognition"), QStringLiteral("--naming=input"),
                                    QStringLiteral("--format=jpg"), QStringLiteral("--pictures-folder"), out, first,
                                    second, third});
    EXPECT_EQ(result.completed, 3);
    EXPECT_EQ(Files(out), QStringList({QStringLiteral("page.jpg"), QStringLiteral("page_2.jpg"), QStringLiteral("page_3.jpg")}));
}

// Order by name is case-sensitive here, with capitals before small letters: C.jpg, a.png, b.jpg.
// The pictures were made in another order, so the order of creation cannot pass the test.
TEST_F(BatchRunTest, AFolderGivesItsPicturesInNameOrderAndNamesTheRest) {
    const QString in = Path(QStringLiteral("in"));
    QDir().mkpath(in);
    Photo(QStringLiteral("in/b.jpg"), 1);
    Photo(QStringLiteral("in/a.png"), 2);
    Photo(QStringLiteral("in/C.jpg"), 3);
    QFile notes(in + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture\n");
    // Closed by hand because the object lives until the end of the test, and the text might
    // otherwise still sit in its buffer during the run.
    notes.close();
    const BatchResult result = Run({QStringLiteral("--no-recognition"), QStringLiteral("--naming=input"),
                                    QStringLiteral("--pictures-folder"), Path(QStringLiteral("out")), in});
    // The text file is neither counted as a picture nor as a failure when it is merely found in a
    // folder; it is only mentioned in a note. Named directly on the command line, such a file does
    // fail, as the test of bad pictures shows.
    EXPECT_EQ(result.pictures, 3);
    EXPECT_EQ(result.failed, 0);
    EXPECT_EQ(reporter.steps, QStringList({QStringLiteral("1 ") + in + QStringLiteral("/C.jpg"),
                                           QStringLiteral("2 ") + in + QStringLiteral("/a.png"),
                                           QStringLiteral("3 ") + in + QStringLiteral("/b.jpg")}));
    ASSERT_EQ(reporter.notes.size(), 1);
    EXPECT_TRUE(reporter.notes[0].contains(QStringLiteral("notes.txt")));
}

// The texts of a run, read by a stand-in engine: one per picture, named after the input when
// no pictures are written, in input order in the combined text; a picture the engine cannot
// read is named with the engine's reason and leaves an empty page there. The engine starts
// with the run's own configuration (as many helpers as jobs) and the languages given.
TEST_F(BatchRunTest, TextsAreWrittenPerPictureAndCombinedInInputOrder) {
    CFakeOcrEngine engine;
    // Numbers the pictures as they reach the engine. The second one is made to fail, so the test
    // relies on pictures being handed over in input order even with three jobs.
    int image = 0;
    QByteArray engineConfig; // read while the run still has it
    engine.batchImage = [&](const GR_Image&, QList<QByteArray>& texts) {
        const int index = image++;
        if (index == 0)
            engineConfig = BatchPictures::Bytes(QString::fromLocal8Bit(engine.configPath));
        if (index == 1)
            return 9; // the recognition itself failed
        // The text carries the picture's number, so the combined file shows which picture each
        // page came from.
        texts = {QByteArray("page ") + QByteArray::number(index), QByteArray("second line")};
        return 0;
    };
    engine.errorText = "the helper gave up";
    environment.engine = &engine;
    // The names are deliberately out of alphabetical order; sorting anywhere along the way would
    // swap the pages.
    const QStringList photos = {Photo(QStringLiteral("zeta.jpg"), 1), Photo(QStringLiteral("alpha.png"), 2),
                                Photo(QStringLiteral("mid.jpg"), 3)};
    const QString texts = Path(QStringLiteral("texts"));
    const BatchResult result = Run(QStringList{QStringLiteral("--jobs=3"), QStringLiteral("--languages=deu+eng"),
                                               QStringLiteral("--text-folder"), texts, QStringLiteral("--text"),
                                               Path(QStringLiteral("all.txt"))} +
                                   photos);
    EXPECT_EQ(result.pictures, 3);
    EXPECT_EQ(result.failed, 1);
    EXPECT_EQ(result.completed, 2);
    ASSERT_EQ(reporter.failures.size(), 1);
    EXPECT_TRUE(reporter.failures[0].startsWith(photos[1] + QStringLiteral(": the text could not be recognised")))
        << reporter.failures[0].toStdString();
    // The failed picture, alpha, leaves no text file of its own, not even an empty one.
    EXPECT_EQ(Files(texts), QStringList({QStringLiteral("mid.txt"), QStringLiteral("zeta.txt")}));
    EXPECT_EQ(BatchPictures::Bytes(texts + QStringLiteral("/zeta.txt")), QByteArray("page 0\r\nsecond line\r\n"));
    // A form feed stands between pages. The failed second picture keeps its place as an empty
    // page, which gives two form feeds in a row, so the third picture is still page three. Lines
    // end in CR LF, as in the single files.
    EXPECT_EQ(BatchPictures::Bytes(Path(QStringLiteral("all.txt"))),
              QByteArray("page 0\r\nsecond line\r\n\f\fpage 2\r\nsecond line\r\n"));

    EXPECT_EQ(engine.uiLanguage, QByteArray("en"));
    EXPECT_EQ(engine.documentLanguages, QByteArray("deu+eng"));
    // The 3 comes from the jobs option. The line is added at the end of the installed
    // configuration, and the next check shows that the text before it begins with that file
    // unchanged.
    EXPECT_TRUE(engineConfig.endsWith("\nparallel = 3\n")) << engineConfig.toStdString();
    EXPECT_TRUE(engineConfig.startsWith(BatchPictures::Bytes(programFolder + QStringLiteral("ocr/Tracer_pc.cfg"))));
    // The run's own files went with it.
    EXPECT_TRUE(Files(environment.temporaryFolder).isEmpty());
}

// The documents' languages as the window reads them: those given on the command line by the
// names the Document Languages dialog takes, else the choice stored from that dialog (what is
// no longer installed left out), else the interface language's list (no setting).
TEST_F(BatchRunTest, DocumentLanguagesAreTheGivenOrTheStoredChoice) {
    const QString photo = Photo(QStringLiteral("page.jpg"), 1);
    // Rows without a given list use the stored one, and "xx_gone" drops out of it. A given list
    // replaces the stored choice entirely: "German,eng" beats "fra". Shown names and data names
    // may be mixed and are brought to data names before repeats are removed, so "Chinese
    // (Simplified)+English+chi_sim" becomes chi_sim+eng. "POL" shows that capitals do not matter.
    const struct {
        const char* stored;
        const char* given; // null: no --languages
        const char* engine;
    } cases[] = {
        {"fra+eng", nullptr, "fra+eng"},
        {"fra+xx_gone+eng", nullptr, "fra+eng"},
        {"", nullptr, ""},
        {"fra", "German,eng", "deu+eng"},
        {"", "Chinese (Simplified)+English+chi_sim", "chi_sim+eng"},
        {"", "POL", "pol"},
    };
    for (const auto& c : cases) {
        // A new engine for each case, so that the languages checked below cannot be left over from
        // the case before. The environment keeps only a pointer to it, which has to be set again
        // each time round.
        CFakeOcrEngine engine;
        engine.lineTexts = {QByteArray("line")};
        environment.engine = &engine;
        // Changes the configuration object that the environment points to, so the next run reads
        // this choice. Each case writes over the one before.
        DocumentLanguages::Store(config, QLatin1String(c.stored));
        QStringList arguments = {QStringLiteral("--text-folder"), Path(QStringLiteral("texts")), photo};
        if (c.given)
            arguments.prepend(QStringLiteral("--languages=") + QLatin1String(c.given));
        const BatchResult result = Run(arguments);
        EXPECT_EQ(result.completed, 1) << c.stored << " / " << (c.given ? c.given : "-") << ": "
                                       << reporter.failures.join(u'\n').toStdString();
        EXPECT_EQ(engine.documentLanguages, QByteArray(c.engine)) << c.stored << " / " << (c.given ? c.given : "-");
    }
    // A name that stands for no installed language stops the run before any work, named.
    CFakeOcrEngine engine;
    // The engine of the last case is gone, so the pointer must be moved to a living one before the
    // next run.
    environment.engine = &engine;
    const BatchResult refused = Run({QStringLiteral("--languages=eng+Klingon"), QStringLiteral("--text-folder"),
                                     Path(QStringLiteral("refused")), photo});
    // The parser accepts any well-formed name, so this refusal comes from the run, which knows
    // what is installed. The message names the unknown language and also lists the installed ones,
    // data name first and shown name in brackets.
    EXPECT_TRUE(refused.usageError.contains(QStringLiteral("\"Klingon\" is not installed"))) << refused.usageError.toStdString();
    EXPECT_TRUE(refused.usageError.contains(QStringLiteral("deu (German)"))) << refused.usageError.toStdString();
    // The output folder was not even made and the engine was not called once, so a refused run
    // leaves no trace.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("refused"))));
    EXPECT_TRUE(engine.calls.isEmpty());
}

// Without the photograph steps the inputs themselves are read and make the PDF's pages.
TEST_F(BatchRunTest, UnprocessedPicturesAreReadAndExportedAsGiven) {
    CFakeOcrEngine engine;
    QList<QSize> read;
    // Notes the size of each picture as the engine receives it. That is the only place where the
    // test can see whether the picture was changed on its way.
    engine.batchImage = [&](const GR_Image& picture, QList<QByteArray>& texts) {
        read << QSize(picture.width, picture.height);
        texts = {QByteArray("line")};
        return 0;
    };
    environment.engine = &engine;
    const QStringList photos = {Photo(QStringLiteral("first.jpg"), 1), Photo(QStringLiteral("second.png"), 2)};
    const QString texts = Path(QStringLiteral("texts"));
    const QString pdf = Path(QStringLiteral("all.pdf"));
    const BatchResult result =
        Run(QStringList{QStringLiteral("--unprocessed"), QStringLiteral("--text-folder"), texts, QStringLiteral("--pdf"), pdf} +
            photos);
    EXPECT_EQ(result.completed, 2) << reporter.failures.join(u'\n').toStdString();
    EXPECT_EQ(result.failed, 0);
    // Both have the size of the whole photograph; a trimmed sheet would be smaller.
    EXPECT_EQ(read, QList<QSize>({QSize(480, 360), QSize(480, 360)}));
    EXPECT_EQ(Files(texts), QStringList({QStringLiteral("first.txt"), QStringLiteral("second.txt")}));
    EXPECT_EQ(PdfTools::RenderedPages(pdf), 2);
}

// Every kind of bad picture fails alone, named with its reason; the good ones are all done.
TEST_F(BatchRunTest, BadPicturesFailOneByOneAndTheOthersAreDone) {
    const QString good = Photo(QStringLiteral("good.jpg"), 1);
    const QString text = Path(QStringLiteral("letter.txt"));
    // Makes an empty file and closes it at once, since the unnamed object ends with the statement.
    // This file and empty.tif are both empty but fail with different reasons, so it is the name's
    // extension that decides whether something counts as a picture file.
    QFile(text).open(QIODevice::WriteOnly);
    const QString corrupt = Path(QStringLiteral("corrupt.jpg"));
    {
        QFile file(corrupt);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The start of the file is genuine JPEG data, so the fault only comes to light while
        // reading, unlike the PNG below, which is wrong from its first byte.
        file.write(BatchPictures::Bytes(good).left(600)); // a JPEG that ends early
    }
    const QString garbage = Path(QStringLiteral("garbage.png"));
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4000, 'x'));
    }
    const QString empty = Path(QStringLiteral("empty.tif"));
    QFile(empty).open(QIODevice::WriteOnly);
    const QString huge = Path(QStringLiteral("huge.png"));
    // 30000 x 20000 is 600 million pixels in a file that is otherwise complete and valid, so size
    // is the only ground for refusing it.
    ASSERT_TRUE(BatchPictures::WriteHugePng(huge, 30000, 20000));
    const QString missing = Path(QStringLiteral("missing.jpg"));
    const QString last = Photo(QStringLiteral("last.png"), 2);
    const QString out = Path(QStringLiteral("out"));

    const BatchResult result = Run({QStringLiteral("--no-recognition"), QStringLiteral("--naming=input"),
                                    QStringLiteral("--pictures-folder"), out, QStringLiteral("--pdf"),
                                    Path(QStringLiteral("all.pdf")), good, text, corrupt, garbage, empty, huge,
                                    missing, good, last});
    // All nine arguments count as pictures, including the text file, the missing file and the
    // second mention of good.jpg. Completed and failed add up to that number: 2 + 7 = 9.
    EXPECT_EQ(result.pictures, 9);
    EXPECT_EQ(result.completed, 2);
    EXPECT_EQ(result.failed, 7);
    // Bad input is kept apart from trouble with writing; seven failed pictures do not set this.
    EXPECT_FALSE(result.outputFailed);
    ASSERT_EQ(reporter.failures.size(), 7) << reporter.failures.join(u'\n').toStdString();
    struct Expected {
        QString path;
        QString words;
    };
    const Expected expected[] = {
        {text, QStringLiteral("not a picture file")},
        {missing, QStringLiteral("No such file")},
        {good, QStringLiteral("given more than once")},
        {corrupt, QStringLiteral("cannot be read")},
        {garbage, QStringLiteral("cannot be read")},
        {empty, QStringLiteral("cannot be read")},
        {huge, QStringLiteral("too large")},
    };
    for (const Expected& e : expected) {
        // The line must begin with the full path and a colon, so one picture's message cannot
        // stand in for another's. Letter case is ignored in the reason only, and the order in
        // which failures were reported does not matter.
        const auto told = std::find_if(reporter.failures.begin(), reporter.failures.end(), [&](const QString& line) {
            return line.startsWith(e.path + u':') && line.contains(e.words, Qt::CaseInsensitive);
        });
        EXPECT_NE(told, reporter.failures.end()) << e.path.toStdString() << ": " << reporter.failures.join(u'\n').toStdString();
    }
    // No format was given, so last.png is written as a JPEG. The picture named twice is written
    // once, with no page called good_2.
    EXPECT_EQ(Files(out), QStringList({QStringLiteral("good.jpg"), QStringLiteral("last.jpg")}));
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("all.pdf"))).size() > 0);
}

// Names with spaces, quotes, a line break, letters from several scripts and a leading dash go
// through the whole run and come out again with only the extension changed. The output folder has
// a space and quotes in its name as well.
TEST_F(BatchRunTest, UnusualNamesAreTakenAsTheyAre) {
    const QStringList names = {QStringLiteral("with space.jpg"), QStringLiteral("it's \"quoted\".png"),
                               QStringLiteral("two\nlines.jpg"), QStringLiteral("Übersicht für Łódź 文字.jpg"),
                               QStringLiteral("-dash.jpg")};
    QStringList inputs;
    for (int i = 0; i < names.size(); ++i)
        inputs << Photo(names[i], i);
    const QString out = Path(QStringLiteral("out folder \"x\""));
    const BatchResult result = Run(QStringList{QStringLiteral("--no-recognition"), QStringLiteral("--naming=input"),
                                               QStringLiteral("--format=png"), QStringLiteral("--pictures-folder"), out,
                                               QStringLiteral("--")} +
                                   inputs);
    EXPECT_EQ(result.completed, names.size()) << reporter.failures.join(u'\n').toStdString();
    QStringList written;
    for (const QString& name : names)
        written << QFileInfo(name).completeBaseName() + QStringLiteral(".png");
    // Sorted because the folder is listed by name, while the names above are in input order.
    written.sort();
    EXPECT_EQ(Files(out), written);
    // A name's line break is shown as an escape, so every progress line stays one line.
    EXPECT_TRUE(reporter.steps[2].endsWith(QStringLiteral("two\\nlines.jpg")));
}

// Writes into the folder that holds the inputs. As a PNG, page.png would land on itself and is
// refused, while other.jpg becomes other.png, a free name, and is written. The clash stops only
// the picture it concerns.
TEST_F(BatchRunTest, AnOutputNeverReplacesAnInput) {
    const QString in = Path(QStringLiteral("in"));
    QDir().mkpath(in);
    const QString photo = Photo(QStringLiteral("in/page.png"), 1);
    const QString other = Photo(QStringLiteral("in/other.jpg"), 2);
    // Kept from before the run, so that both refusals below can be checked against the untouched
    // contents and not merely against the file still being there.
    const QByteArray before = BatchPictures::Bytes(photo);
    const BatchResult result = Run({QStringLiteral("--no-recognition"), QStringLiteral("--naming=input"),
                                    QStringLiteral("--format=png"), QStringLiteral("--pictures-folder"), in, photo, other});
    EXPECT_EQ(result.failed, 1);
    ASSERT_EQ(reporter.failures.size(), 1);
    EXPECT_TRUE(reporter.failures[0].contains(QStringLiteral("would replace"))) << reporter.failures[0].toStdString();
    EXPECT_EQ(BatchPictures::Bytes(photo), before);
    EXPECT_TRUE(QFileInfo::exists(in + QStringLiteral("/other.png")));

    // The PDF too: a usage error before any work.
    const BatchCommandLine line =
        ParseBatchCommandLine({QStringLiteral("--no-recognition"), QStringLiteral("--pdf"), photo, photo, other});
    // Called directly and not through the helper, so the clash is looked for in the result's
    // usageError; the photograph named as the PDF must still have its old bytes.
    const BatchResult refused = RunBatch(line.options, environment, reporter);
    EXPECT_FALSE(refused.usageError.isEmpty());
    EXPECT_EQ(BatchPictures::Bytes(photo), before);
}

TEST_F(BatchRunTest, AFolderThatTakesNoFilesIsToldOnceAndNothingIsWritten) {
    const QString photo = Photo(QStringLiteral("page.jpg"), 1);
    const QString out = Path(QStringLiteral("locked"));
    QDir().mkpath(out);
    // Declared outside the block because the lock lasts only as long as the block, while the
    // results are examined after it has been lifted.
    BatchResult result;
    {
        LockedFolder locked(out);
        // Without a working lock the run would simply succeed and the checks below would fail for
        // the wrong reason, so the test stops here.
        ASSERT_TRUE(locked.IsLocked());
        result = Run({QStringLiteral("--no-recognition"), QStringLiteral("--pictures-folder"), out, photo});
    }
    EXPECT_EQ(result.completed, 0);
    EXPECT_GE(result.failed, 1);
    // The message has to name the folder and give the system's reason, so that the user can tell
    // which of the outputs cannot be written and why.
    ASSERT_FALSE(reporter.failures.isEmpty());
    EXPECT_TRUE(reporter.failures[0].contains(out)) << reporter.failures[0].toStdString();
    EXPECT_TRUE(reporter.failures[0].contains(QStringLiteral("Permission denied"))) << reporter.failures[0].toStdString();
    EXPECT_TRUE(Files(out).isEmpty());

    // A folder path through a file is refused the same way, whoever runs the test.
    result = Run({QStringLiteral("--no-recognition"), QStringLiteral("--pictures-folder"), photo + QStringLiteral("/sub"), photo});
    EXPECT_EQ(result.completed, 0);
    ASSERT_FALSE(reporter.failures.isEmpty());
    EXPECT_TRUE(reporter.failures[0].contains(QStringLiteral("Not a directory"))) << reporter.failures[0].toStdString();
}

TEST_F(BatchRunTest, AnInterruptedRunBeginsNoFurtherPicture) {
    QStringList inputs;
    for (int i = 0; i < 4; ++i)
        inputs << Photo(QStringLiteral("p%1.jpg").arg(i), i);
    // Set before the run starts, so this covers an interrupt that is already there when the first
    // picture would begin. With one job at most one picture can be under way.
    interrupt = 2;
    const QString out = Path(QStringLiteral("out"));
    const BatchResult result = Run(QStringList{QStringLiteral("--no-recognition"), QStringLiteral("--jobs=1"),
                                               QStringLiteral("--pictures-folder"), out, QStringLiteral("--pdf"),
                                               Path(QStringLiteral("all.pdf"))} +
                                   inputs);
    EXPECT_TRUE(result.interrupted);
    // At most the one picture under way when it came is finished.
    EXPECT_LE(Files(out).size(), 1);
    // The PDF would lack pages, so it is left out altogether and not written in part. The working
    // files are cleared away on this path too, as the next check shows.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("all.pdf"))));
    EXPECT_TRUE(Files(environment.temporaryFolder).isEmpty());
}

// Ctrl+C while the texts are read: the texts written so far stay whole, no further picture is
// handed to the engine, and neither the combined text nor the PDF is written.
TEST_F(BatchRunTest, AnInterruptDuringRecognitionKeepsTheTextsWrittenWhole) {
    QStringList inputs;
    for (int i = 0; i < 5; ++i)
        inputs << Photo(QStringLiteral("p%1.jpg").arg(i), i);
    CFakeOcrEngine engine;
    int read = 0;
    // The interrupt comes from inside the engine's callback, so it always falls at the same point:
    // during the second of five pictures. The callback still returns its text as a success, so the
    // run has to notice the flag by itself.
    engine.batchImage = [&](const GR_Image&, QList<QByteArray>& texts) {
        if (++read == 2)
            interrupt = 2; // the signal comes while the second picture is read
        texts = {QByteArray("text of page ") + QByteArray::number(read)};
        return 0;
    };
    environment.engine = &engine;
    const QString texts = Path(QStringLiteral("texts"));
    const BatchResult result = Run(QStringList{QStringLiteral("--jobs=1"), QStringLiteral("--unprocessed"),
                                               QStringLiteral("--text-folder"), texts, QStringLiteral("--text"),
                                               Path(QStringLiteral("all.txt")), QStringLiteral("--pdf"),
                                               Path(QStringLiteral("all.pdf"))} +
                                   inputs);
    EXPECT_TRUE(result.interrupted);
    // Counts the calls to the engine, which shows that no third picture was begun; the number of
    // files alone would not prove it.
    EXPECT_LE(read, 2) << "a picture was handed over after the interrupt";
    const QStringList written = Files(texts);
    // An upper limit, because the text of the picture being read when the interrupt came may be
    // written or dropped.
    EXPECT_LE(written.size(), 2);
    for (const QString& name : written) {
        // A name with a leading dot would be an unfinished temporary file. The listing includes
        // hidden files, so one left behind would be seen here.
        EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString();
        EXPECT_TRUE(BatchPictures::Bytes(texts + u'/' + name).startsWith("text of page ")) << name.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("all.txt"))));
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("all.pdf"))));
    EXPECT_TRUE(Files(environment.temporaryFolder).isEmpty());
}

} // namespace

int main(int argc, char** argv) {
    // Created before any test and kept until all have finished, because Qt's fonts and other gui
    // services need an application object. It also takes Qt's own arguments off the command line
    // before the test library reads the rest.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
