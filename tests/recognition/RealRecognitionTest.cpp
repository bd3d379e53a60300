// Recognition of real text through the whole chain the program uses: picture buffer, session,
// the glyphrec engine with its helper process, assembled text. Needs the engine's helper and
// data in the build's program folder; a language whose data is not installed is skipped.
#include "BoundedWait.h"
#include "HeldHelpers.h"
#include "RenderedText.h"

#include "config/ConfigFile.h"
#include "recognition/BatchRecognizer.h"
#include "recognition/PictureFileRecognition.h"
#include "recognition/RecognitionPrompts.h"
#include "recognition/RecognitionSession.h"
#include "recognition/RecognizedTexts.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTransform>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <csignal>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Handed to the code under test as its failure text and then looked for in the results, which is
// how a failed picture is told from a read one.
const QString kFailure = QStringLiteral("The text could not be recognised.");

// The ". " breaks matter: the last test splits this text there into four sentences to make pages
// that differ.
const QString kEnglish = QStringLiteral(
    "The quick brown fox jumps over the lazy dog. A document camera looks down on the page "
    "lying on the desk and takes a photograph of it. The program straightens the picture, "
    "trims it to the paper and stores it in the chosen folder. Later the text of each page is "
    "recognised and can be searched, edited and saved as a file.");
// Holds umlauts in both cases and ß, so letters outside ASCII have to survive the way back from
// the engine.
const QString kGerman = QStringLiteral(
    "Die Dokumentenkamera liegt über dem Schreibtisch und fotografiert jede Seite. Größere "
    "Bücher werden Blatt für Blatt aufgenommen, gerade gerückt und in dem gewählten Ordner "
    "gespeichert. Später wird der Text jeder Seite erkannt, durchsucht und als Datei "
    "gespeichert. Äpfel, Öfen und Übungen gehören zur Straße.");
const QString kChinese = QStringLiteral(
    "文档摄像头放在桌子上方，拍摄每一页文件。程序会把图片摆正，裁剪到纸张大小，并保存到选定的文件夹。"
    "之后可以识别每一页的文字，进行搜索、编辑并保存为文本文件。");
const QString kJapanese = QStringLiteral(
    "書画カメラは机の上に置かれた書類を撮影します。プログラムは写真をまっすぐに直し、"
    "用紙の大きさに切り取って、選んだフォルダーに保存します。その後、各ページの文字を認識して、"
    "検索や編集をしたり、ファイルとして保存したりできます。");

// The slash at the end is needed because callers append relative paths directly. With the variable
// unset the result is empty, and those paths then count from the working directory.
QString ProgramFolder() {
    const QByteArray dir = qgetenv("TESSEL_PROGRAM_DIR");
    return dir.isEmpty() ? QString() : QString::fromLocal8Bit(dir) + QLatin1Char('/');
}

bool HasLanguage(const QString& name) {
    return QFile::exists(ProgramFolder() + QStringLiteral("ocr/tessdata/") + name + QStringLiteral(".traineddata"));
}

// The session keeps company with the config it was given, so config is declared first and outlives
// it. Both members exist before the constructor body runs; the paths are therefore set after the
// session is built but before any Start.
struct RealSession {
    CConfigFile config;
    CRecognitionSession session{config, ProgramFolder()};
    explicit RealSession(const QString& uiLanguage) {
        config.SetString(QStringLiteral("OCR_INDENTIFY"), QStringLiteral("DataPath"), QStringLiteral("ocr/tessdata"));
        config.SetString(QStringLiteral("OCR_INDENTIFY"), QStringLiteral("ConfigPath"), QStringLiteral("ocr"));
        session.SetUiLanguage(uiLanguage);
    }
    // Whole-picture recognition; the error text on failure.
    QString Recognize(const QImage& image, int codeMode = 1) {
        CPictureBuffer picture = RenderedText::ToPicture(image);
        session.SetCodeMode(codeMode);
        // A failed Start skips the recognition, and LastError serves both cases. ADD_FAILURE marks
        // the test as failed without ending it, so the caller goes on with an empty text.
        if (!session.Start(1) || !session.RecognizeWhole(picture)) {
            QString error;
            int code = 0;
            session.LastError(error, code);
            ADD_FAILURE() << "recognition failed, code " << code << ": " << error.toStdString();
            return {};
        }
        return session.AssembleText();
    }
};

// One row of the language test: ui selects the session's language, data names the language file
// that must be installed, and text points at the reference. perCharacter goes to the accuracy
// measure and is set for Chinese and Japanese, which put no spaces between words.
struct LanguageCase {
    const char* ui;
    const char* data;
    const QString* text;
    bool perCharacter;
    std::vector<std::pair<QString, int>> fonts; // family, pixel size
};

// Lets a batch run with nobody to answer prompts. Engine faults are counted, and the tests expect
// none even where pictures fail, because a bad picture has to show up as its stored text instead.
class CNoPrompts : public CRecognitionPrompts {
public:
    int faults = 0;
    void EngineFault(const QString&) override { ++faults; }
    void RecognitionFailed(const QString&) override {}
};

// A program folder of its own whose engine configuration has `lines` added, with the
// build's language files.
struct OwnProgramFolder {
    // The folder is deleted with this object, so it has to be declared before the session that
    // works with its path.
    QTemporaryDir folder;
    CConfigFile config;
    explicit OwnProgramFolder(const QByteArray& lines) {
        QDir(folder.path()).mkpath(QStringLiteral("ocr"));
        EXPECT_TRUE(QFile::link(ProgramFolder() + QStringLiteral("ocr/tessdata"), folder.filePath(QStringLiteral("ocr/tessdata"))));
        const QString path = folder.filePath(QStringLiteral("ocr/Tracer_pc.cfg"));
        // Copied, unlike the language files, which are only linked: the lines appended below would
        // otherwise end up in the build's own configuration.
        EXPECT_TRUE(QFile::copy(ProgramFolder() + QStringLiteral("ocr/Tracer_pc.cfg"), path));
        QFile file(path);
        // The file is closed when the constructor ends, so the added lines are on disk before a
        // session can start from this folder.
        EXPECT_TRUE(file.open(QIODevice::Append));
        file.write(lines);
        config.SetString(QStringLiteral("OCR_INDENTIFY"), QStringLiteral("DataPath"), QStringLiteral("ocr/tessdata"));
        config.SetString(QStringLiteral("OCR_INDENTIFY"), QStringLiteral("ConfigPath"), QStringLiteral("ocr/"));
    }
    QString Path() const { return folder.path() + QLatin1Char('/'); }
};

} // namespace

TEST(RealRecognition, CleanRendersInFourLanguagesAndSeveralFonts) {
    const LanguageCase cases[] = {
        {"en", "eng", &kEnglish, false,
         {{QStringLiteral("DejaVu Sans"), 34}, {QStringLiteral("DejaVu Serif"), 42}, {QStringLiteral("DejaVu Sans Mono"), 30}}},
        {"ger", "deu", &kGerman, false, {{QStringLiteral("DejaVu Serif"), 36}, {QStringLiteral("DejaVu Sans"), 44}}},
        {"ch", "chi_sim", &kChinese, true,
         {{QStringLiteral("Noto Sans CJK SC"), 44}, {QStringLiteral("Noto Serif CJK SC"), 52}}},
        {"jp", "jpn", &kJapanese, true,
         {{QStringLiteral("Noto Sans CJK JP"), 44}, {QStringLiteral("Noto Serif CJK JP"), 52}}},
    };
    // Counts the renders that were really checked. Missing languages and fonts are passed over one
    // by one, and without this count a machine with none of them would report a pass.
    int ran = 0;
    for (const LanguageCase& c : cases) {
        if (!HasLanguage(QString::fromLatin1(c.data)))
            continue;
        // One session serves all fonts of a language, so every font after the first also checks
        // that a session can start and recognise again.
        RealSession real{QString::fromLatin1(c.ui)};
        for (const auto& [family, size] : c.fonts) {
            if (!RenderedText::HasFont(family))
                continue;
            SCOPED_TRACE(family.toStdString() + " " + std::to_string(size) + " " + c.ui);
            const QString text = real.Recognize(RenderedText::Render(*c.text, family, size, 1700));
            EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
            EXPECT_GE(RenderedText::Accuracy(*c.text, text, c.perCharacter), 0.95) << text.toStdString();
            ++ran;
        }
    }
    if (ran == 0)
        GTEST_SKIP() << "no language data or fonts installed";
}

TEST(RealRecognition, TraditionalChineseComesBackThroughBig5) {
    if (!HasLanguage(QStringLiteral("chi_tra")) || !RenderedText::HasFont(QStringLiteral("Noto Sans CJK TC")))
        GTEST_SKIP() << "traditional Chinese data or font missing";
    const QString reference = QStringLiteral("文件攝影機放在桌子上方，拍攝每一頁文件。之後可以辨識每一頁的文字，進行搜尋與編輯。");
    RealSession real{QStringLiteral("cht")};
    // The last argument is the code mode: 2 here, where the four languages above use the default
    // 1, so this text comes back through the other conversion.
    const QString text = real.Recognize(RenderedText::Render(reference, QStringLiteral("Noto Sans CJK TC"), 48, 1700), 2);
    EXPECT_GE(RenderedText::Accuracy(reference, text, true), 0.9) << text.toStdString();
}

// The recognition mode stays at 2 while interface and code mode change, so the page has to be read
// because of the command alone. An English page in the same mode then checks that the interface's
// language was not pushed out.
TEST(RealRecognition, TraditionalChineseCommandsReadItWhateverTheInterface) {
    if (!HasLanguage(QStringLiteral("chi_tra")) || !RenderedText::HasFont(QStringLiteral("Noto Sans CJK TC")))
        GTEST_SKIP() << "traditional Chinese data or font missing";
    const QString reference = QStringLiteral("文件攝影機放在桌子上方，拍攝每一頁文件。之後可以辨識每一頁的文字，進行搜尋與編輯。");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.png"));
    ASSERT_TRUE(RenderedText::Render(reference, QStringLiteral("Noto Sans CJK TC"), 48, 1700).save(path));
    const QString english = dir.filePath(QStringLiteral("english.png"));
    ASSERT_TRUE(RenderedText::Render(kEnglish, QStringLiteral("DejaVu Sans"), 34, 1700).save(english));
    // Mode 2 is the commands "(Traditional Chinese)"; the code mode follows the interface.
    const struct {
        const char* ui;
        int languageIndex;
    } interfaces[] = {{"en", 0}, {"ger", 6}, {"jp", 4}, {"cht", 3}};
    for (const auto& ui : interfaces) {
        SCOPED_TRACE(ui.ui);
        RealSession real{QString::fromLatin1(ui.ui)};
        // Taken from the program's own mapping, not written into the table, so each interface is
        // tested with the code mode that mapping gives it.
        const int codeMode = PictureFileRecognition::CodeModeForLanguage(ui.languageIndex);
        const auto result = PictureFileRecognition::RecognizeFile(real.session, path, 2, codeMode, kFailure);
        EXPECT_GE(RenderedText::Accuracy(reference, result.text, true), 0.9) << result.text.toStdString();
    }
    // The interface's own language is still read beside it.
    RealSession real{QStringLiteral("en")};
    const auto result = PictureFileRecognition::RecognizeFile(real.session, english, 2, 1, kFailure);
    EXPECT_GE(RenderedText::Accuracy(kEnglish, result.text, false), 0.9) << result.text.toStdString();
}

TEST(RealRecognition, PhotographedPageSkewedByThreeDegrees) {
    if (!HasLanguage(QStringLiteral("eng")))
        GTEST_SKIP() << "English data missing";
    QTemporaryDir dir;
    const QImage page = RenderedText::Render(kEnglish, QStringLiteral("DejaVu Serif"), 40, 1800);
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    // The tilt of 3.0 degrees and the JPEG compression keep the input from being a clean render,
    // and accuracy is held to 0.9 instead of the 0.95 asked of clean pages.
    ASSERT_TRUE(RenderedText::Photograph(page, 3.0).save(path, "JPEG", 85));
    RealSession real{QStringLiteral("en")};
    // The engine finds the page on the desk and straightens it in both modes.
    for (int mode : {1, 2}) {
        const auto result = PictureFileRecognition::RecognizeFile(real.session, path, mode, 1, kFailure);
        // Ends the test at an engine fault, as comparing the text would then only hide the real
        // cause.
        ASSERT_FALSE(result.engineFault);
        EXPECT_GE(RenderedText::Accuracy(kEnglish, result.text, false), 0.9) << mode << result.text.toStdString();
    }
}

TEST(RealRecognition, AreaRecognitionReadsOnlyTheSelectedLines) {
    if (!HasLanguage(QStringLiteral("eng")))
        GTEST_SKIP() << "English data missing";
    const QImage page = RenderedText::Render(QStringLiteral("FIRST LINE OF TEXT\nSECOND LINE HERE\nTHIRD LINE BELOW"),
                                             QStringLiteral("DejaVu Sans"), 40, 1200);
    CPictureBuffer picture = RenderedText::ToPicture(page);
    RealSession real{QStringLiteral("en")};
    ASSERT_TRUE(real.session.Start(1));
    // The height without 160 pixels of margin, 80 above and 80 below, shared among three lines. A
    // page 310 high gives (310 - 160) / 3 = 50, and the area's last number becomes 80 + 50 = 130.
    const int lineHeight = (page.height() - 160) / 3;
    QString text;
    // Past the right edge, starting above the picture: clamped, still the first line only.
    ASSERT_TRUE(real.session.RecognizeArea(picture, {-50, -50, 5000, 80 + lineHeight}, text));
    // An exact match, so a single letter from the second line fails it. Trimming takes off the
    // line break at the end.
    EXPECT_EQ(text.trimmed(), QStringLiteral("FIRST LINE OF TEXT"));
}

TEST(RealRecognition, BadPicturesFailWithAClearTextNeverACrash) {
    if (!HasLanguage(QStringLiteral("eng")))
        GTEST_SKIP() << "English data missing";
    RealSession real{QStringLiteral("en")};
    CPictureBuffer one;
    ASSERT_TRUE(one.Create(1, 1, 8));
    CPictureBuffer fourBit;
    ASSERT_TRUE(fourBit.Create(40, 40, 4));
    CPictureBuffer empty;
    // The three cases are a single pixel, a depth of 4 bits and a buffer that was never created.
    // Start is repeated for each, which also shows that a failed picture does not keep the session
    // from starting again.
    for (CPictureBuffer* picture : {&one, &fourBit, &empty}) {
        ASSERT_TRUE(real.session.Start(1));
        EXPECT_FALSE(real.session.RecognizeWhole(*picture));
        QString error;
        int code = 0;
        real.session.LastError(error, code);
        EXPECT_NE(code, 0);
        EXPECT_FALSE(error.isEmpty());
        // A code and some text are not enough: the general "unknown error." is refused too, so
        // each of these pictures must come with a reason of its own.
        EXPECT_NE(error, QStringLiteral("unknown error.")) << error.toStdString();
    }
}

// Needs no installed language and has no skip, since it brings its own damaged file.
TEST(RealRecognition, MissingLanguageFileOrDataFolderFailsTheBatchPicture) {
    QTemporaryDir program;
    // A program folder whose data folder holds a damaged English file, and one without data.
    QDir(program.path()).mkpath(QStringLiteral("ocr/tessdata"));
    QFile::copy(ProgramFolder() + QStringLiteral("ocr/Tracer_pc.cfg"), program.filePath(QStringLiteral("ocr/Tracer_pc.cfg")));
    QFile damaged(program.filePath(QStringLiteral("ocr/tessdata/eng.traineddata")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The file has the right name but 4096 equal bytes as content, so a check that it exists
    // passes and only loading it can fail.
    damaged.write(QByteArray(4096, '\x17'));
    damaged.close();
    const QString picturePath = program.filePath(QStringLiteral("page.png"));
    ASSERT_TRUE(RenderedText::Render(kEnglish, QStringLiteral("DejaVu Sans"), 34, 1200).save(picturePath));
    // The second folder is never created. Config and session are new in each round, so the first
    // failure cannot carry over into the second.
    for (const QString& dataPath : {QStringLiteral("ocr/tessdata"), QStringLiteral("ocr/none")}) {
        CConfigFile config;
        config.SetString(QStringLiteral("OCR_INDENTIFY"), QStringLiteral("DataPath"), dataPath);
        config.SetString(QStringLiteral("OCR_INDENTIFY"), QStringLiteral("ConfigPath"), QStringLiteral("ocr/"));
        CRecognitionSession session(config, program.path() + QLatin1Char('/'));
        session.SetUiLanguage(QStringLiteral("en"));
        const QString text = PictureFileRecognition::RecognizeFile(session, picturePath, 1, 1, kFailure).text;
        // The spelling "infomation" is part of the expected text; correcting it only here would
        // break the comparison. Code 0 is ruled out next, as it would report a failure without a
        // cause.
        EXPECT_TRUE(text.startsWith(kFailure + QStringLiteral("\r\nOcr error infomation: "))) << text.toStdString();
        EXPECT_FALSE(text.endsWith(QStringLiteral("Error code: 0")));
    }
}

TEST(RealRecognition, BadPicturesInAParallelBatchFailAloneAndTheOthersAreRead) {
    if (!HasLanguage(QStringLiteral("eng")))
        GTEST_SKIP() << "English data missing";
    QTemporaryDir dir;
    const QImage page = RenderedText::Render(kEnglish, QStringLiteral("DejaVu Sans"), 34, 1500);
    // Turns the finished photograph, desk included, not the page on the desk. Qt enlarges the
    // result to hold the turned corners, so nothing is cut off at 45 degrees.
    auto turned = [&page](double degrees) {
        return RenderedText::Photograph(page, 0.0).transformed(QTransform().rotate(degrees), Qt::SmoothTransformation);
    };
    QImage desk(1600, 1200, QImage::Format_RGB32); // all desk, no page
    desk.fill(QColor(45, 40, 38));
    QImage one(1, 1, QImage::Format_RGB32);
    one.fill(Qt::white);
    QImage strip(20000, 300, QImage::Format_RGB32); // one long line of text
    strip.fill(Qt::white);
    {
        // The painter has a block of its own so that it has finished with the strip before the
        // table below copies the image.
        QPainter painter(&strip);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(40);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(100, 100, 19800, 100), Qt::AlignLeft | Qt::AlignVCenter, kEnglish);
    }
    // What each picture gives in mode 1 and in mode 2: the page's text; some text, none of
    // it an error; the failure text (recognised, nothing found); an error.
    enum Expect { Read, Text, Nothing, Failed };
    // The column of expect is mode - 1. For "d-turned-90.png" mode 1 finds Read and must match the
    // page, while mode 2 finds Text and accepts any text that is no failure.
    const struct {
        const char* name;
        QImage picture;
        Expect expect[2];
    } cases[] = {
        {"a-page.png", page, {Read, Read}},
        {"b-desk.png", desk, {Nothing, Nothing}}, // a desk without a page holds no text
        {"c-turned-45.png", turned(45), {Nothing, Text}},
        {"d-turned-90.png", turned(90), {Read, Text}},
        {"e-one-pixel.png", one, {Failed, Failed}},
        {"f-strip.png", strip, {Read, Read}},
        {"g-page.png", page, {Read, Read}},
    };
    QStringList paths;
    for (const auto& c : cases) {
        paths << dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(c.picture.save(paths.back())) << c.name;
    }
    for (int mode : {1, 2}) {
        RealSession real{QStringLiteral("en")};
        CRecognizedTexts texts;
        CNoPrompts prompts;
        QObject app;
        // Declared after the session, texts and prompts it is given, so it is destroyed before
        // them.
        CBatchRecognizer batch(real.session, texts, prompts, &app);
        // Set up before Start so that the signal cannot be missed.
        QSignalSpy finished(&batch, &CBatchRecognizer::Finished);
        ASSERT_TRUE(batch.Start({paths, mode, 1, kFailure}));
        // Waits up to ten minutes and runs the event loop meanwhile, which signals from another
        // thread need in order to arrive.
        ASSERT_TRUE(finished.wait(600000));
        batch.Wait();
        EXPECT_EQ(prompts.faults, 0);
        // Failed pictures have entries too, so the count equals the number of cases; the lookup by
        // path below throws if one is absent.
        ASSERT_EQ(texts.Entries().size(), std::size(cases));
        const QString errorStart = kFailure + QStringLiteral("\r\nOcr error infomation: ");
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(std::string(cases[i].name) + " in mode " + std::to_string(mode));
            const QString text = texts.Entries().at(paths.at(qsizetype(i)));
            switch (cases[i].expect[mode - 1]) {
            case Read:
                EXPECT_GE(RenderedText::Accuracy(kEnglish, text, false), 0.9) << text.toStdString();
                break;
            case Text:
                EXPECT_FALSE(text.startsWith(errorStart)) << text.toStdString();
                EXPECT_NE(text, kFailure);
                EXPECT_FALSE(text.trimmed().isEmpty());
                break;
            case Nothing:
                // The whole text is compared: the bare failure text means that recognition ran and
                // found nothing, while an error adds a second line with message and code.
                EXPECT_EQ(text, kFailure) << text.toStdString();
                break;
            case Failed:
                EXPECT_TRUE(text.startsWith(errorStart)) << text.toStdString();
                // Pins the code as well as the wording, so a single pixel failing for some other
                // reason is noticed.
                EXPECT_TRUE(text.endsWith(QStringLiteral("Error code: 8"))) << text.toStdString();
                break;
            }
        }
    }
}

// Pictures go through one helper in order, and the first one's width of 1800 marks the helper to
// kill. Its picture must end with an error text, while the two behind it are read with full
// accuracy.
TEST(RealRecognition, HelperDyingMidBatchFailsThatPictureOnly) {
    if (!HasLanguage(QStringLiteral("eng")))
        GTEST_SKIP() << "English data missing";
    QTemporaryDir dir;
    // The pictures' widths tell the helpers' notes apart.
    const QString big = dir.filePath(QStringLiteral("a-big.png"));
    const QString small = dir.filePath(QStringLiteral("b-small.png"));
    const QString after = dir.filePath(QStringLiteral("c-after.png"));
    ASSERT_TRUE(RenderedText::Render(kEnglish, QStringLiteral("DejaVu Serif"), 30, 1800).save(big));
    ASSERT_TRUE(RenderedText::Render(kEnglish, QStringLiteral("DejaVu Sans"), 34, 1700).save(small));
    ASSERT_TRUE(RenderedText::Render(kEnglish, QStringLiteral("DejaVu Serif"), 34, 1600).save(after));

    // One helper, so that the last picture is read by the one that replaces the dead helper
    // on any number of cores.
    OwnProgramFolder program("parallel = 1\n");
    // Set up before Start, so that it is there when the first helper takes a picture.
    held_helpers::CHeldHelpers held;
    CRecognitionSession session(program.config, program.Path());
    session.SetUiLanguage(QStringLiteral("en"));
    CRecognizedTexts texts;
    CNoPrompts prompts;
    QObject app;
    CBatchRecognizer batch(session, texts, prompts, &app);
    QSignalSpy finished(&batch, &CBatchRecognizer::Finished);
    ASSERT_TRUE(batch.Start({{big, small, after}, 1, 1, kFailure}));
    // The helper dies in the middle of the first picture; the others go on.
    const pid_t first = held.WaitForHeld(1800);
    // The check guards more than a missing helper: kill with 0 or -1 would signal the process
    // group or every process it may reach.
    if (first > 0)
        kill(first, SIGKILL);
    // The release sits inside the polled condition because helpers are held again at later
    // pictures; a single release would leave the batch standing at the next one.
    const bool ended = WaitUntil(
        [&] {
            held.ContinueAllBut(1800);
            return finished.size() == 1;
        },
        300s);
    // The batch is brought to its end before the first ASSERT, since a failing ASSERT leaves the
    // test at once and would destroy objects the batch still uses.
    batch.Wait();
    ASSERT_GT(first, 0) << "no helper took the first picture";
    ASSERT_TRUE(ended);
    EXPECT_EQ(prompts.faults, 0);
    ASSERT_EQ(texts.Entries().size(), 3u);
    const QString failed = texts.Entries().at(big);
    EXPECT_TRUE(failed.startsWith(kFailure + QStringLiteral("\r\nOcr error infomation: "))) << failed.toStdString();
    // A different code from the 8 of the unreadable pixel, so a lost helper can be told from a bad
    // picture.
    EXPECT_TRUE(failed.endsWith(QStringLiteral("Error code: 5"))) << failed.toStdString();
    EXPECT_GE(RenderedText::Accuracy(kEnglish, texts.Entries().at(small), false), 0.95);
    EXPECT_GE(RenderedText::Accuracy(kEnglish, texts.Entries().at(after), false), 0.95);
}

TEST(RealRecognition, StoppedHelperHoldsUpOnlyItsPictureAndCancelKeepsTheRest) {
    if (!HasLanguage(QStringLiteral("eng")))
        GTEST_SKIP() << "English data missing";
    if (held_helpers::OwnCpus().size() < 2)
        GTEST_SKIP() << "a single core recognises one picture at a time";
    QTemporaryDir dir;
    QStringList paths;
    // Only page 1 has width 1200, and that width is how its helper is recognised and kept stopped.
    const int widths[] = {1700, 1200, 1700, 1700, 1700};
    for (int i = 0; i < 5; ++i) {
        paths << dir.filePath(QStringLiteral("page-%1.png").arg(i));
        ASSERT_TRUE(RenderedText::Render(kEnglish, QStringLiteral("DejaVu Sans"), 34, widths[i]).save(paths.back()));
    }
    // Two helpers; the one that takes the narrow picture stands still, as after kill -STOP,
    // while the other reads the rest. The time-out for its size is far away.
    OwnProgramFolder program("parallel = 2\n");
    held_helpers::CHeldHelpers held;
    CRecognitionSession session(program.config, program.Path());
    session.SetUiLanguage(QStringLiteral("en"));
    CRecognizedTexts texts;
    CNoPrompts prompts;
    QObject app;
    CBatchRecognizer batch(session, texts, prompts, &app);
    QSignalSpy finished(&batch, &CBatchRecognizer::Finished);
    ASSERT_TRUE(batch.Start({paths, 1, 1, kFailure}));
    const pid_t stopped = held.WaitForHeld(1200);
    const bool othersRead = WaitUntil(
        [&] {
            held.ContinueAllBut(1200);
            // Four is all pages but the held one. Reaching it shows that the free helper took over
            // everything left.
            return texts.Count() == 4;
        },
        300s);
    // With one picture still out, the batch must not have reported its end yet.
    EXPECT_TRUE(finished.isEmpty());
    batch.Cancel(); // the wait dialog's Cancel
    const bool ended = WaitUntil([&] { return finished.size() == 1; }, 60s);
    // Reached only when Cancel did not end the batch within a minute. Helpers are ended so that
    // Wait has a chance to return, and the failure is reported afterwards.
    if (!ended)
        held_helpers::EndIdleHelpers();
    batch.Wait();
    ASSERT_GT(stopped, 0) << "no helper took the narrow picture";
    EXPECT_TRUE(othersRead) << "the other pictures waited for the stopped helper";
    EXPECT_TRUE(ended);
    // A cancelled picture leaves no entry at all, unlike a failed one, which stores its failure
    // text.
    EXPECT_FALSE(texts.Contains(paths[1]));
    for (int i : {0, 2, 3, 4})
        EXPECT_GE(RenderedText::Accuracy(kEnglish, texts.Entries().at(paths[i]), false), 0.95) << i;
    // T is the state letter Linux shows for a stopped process, so any other answer means the
    // helper no longer stands still.
    EXPECT_NE(held_helpers::ProcessState(stopped), 'T') << "the stopped helper was ended";
}

// The same five pages are read twice, first by several helpers released one at a time, then by a
// single helper. The first run checks the progress count at each step, the second supplies the
// reference texts.
TEST(RealRecognition, EachFinishedPictureAdvancesTheCountAndTextsMatchAOneByOneRun) {
    if (!HasLanguage(QStringLiteral("eng")))
        GTEST_SKIP() << "English data missing";
    // Pages of different texts and widths, so that a text stored under the wrong picture shows.
    const QStringList sentences = kEnglish.split(QStringLiteral(". "));
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 5; ++i) {
        paths << dir.filePath(QStringLiteral("page-%1.png").arg(i));
        // Page i starts at sentence i % 4: page 1 holds the last three and page 3 only the last.
        // Page 4 has the full text of page 0 again, but at width 1660 instead of 1500.
        const QString text = sentences.mid(i % sentences.size()).join(QStringLiteral(". "));
        ASSERT_TRUE(RenderedText::Render(text, QStringLiteral("DejaVu Sans"), 34, 1500 + 40 * i).save(paths.back()));
    }
    const int count = int(paths.size());
    // An ASSERT in here leaves only the lambda. stored then stays empty, and the size check or the
    // lookup after the runs catches that.
    auto run = [&](const QByteArray& lines, bool holding, std::map<QString, QString>& stored) {
        OwnProgramFolder program(lines);
        std::optional<held_helpers::CHeldHelpers> held;
        if (holding)
            held.emplace();
        CRecognitionSession session(program.config, program.Path());
        session.SetUiLanguage(QStringLiteral("en"));
        CRecognizedTexts texts;
        CNoPrompts prompts;
        QObject app;
        CBatchRecognizer batch(session, texts, prompts, &app);
        QSignalSpy progress(&batch, &CBatchRecognizer::Progress);
        QSignalSpy finished(&batch, &CBatchRecognizer::Finished);
        ASSERT_TRUE(batch.Start({paths, 1, 1, kFailure}));
        if (holding) {
            // Every helper stops at its picture: as many are held as are read at once, and
            // the count stays at the first picture until one of them finishes.
            const size_t atOnce = std::min<size_t>(3, held_helpers::OwnCpus().size());
            ASSERT_TRUE(WaitUntil([&] { return held->Held().size() >= atOnce; }, 120s));
            EXPECT_EQ(held->Held().size(), atOnce);
            // Progress names the picture being worked on, not the number finished, so it already
            // says 1 of 5 while no text is stored.
            ASSERT_EQ(progress.size(), 1);
            EXPECT_EQ(progress.at(0).at(0).toInt(), 1);
            EXPECT_EQ(progress.at(0).at(1).toInt(), count);
            // Ends one short of the total. In the last round, done = 4, the count says 5 with four
            // texts stored; the fifth picture is released further down and adds no progress
            // signal.
            for (int done = 1; done < count; ++done) {
                SCOPED_TRACE(done);
                // Exactly one helper goes on: one picture finishes and the count moves by one,
                // whichever picture it was.
                ASSERT_TRUE(WaitUntil([&] { return !held->Held().empty(); }, 120s));
                // The wait above makes sure the collection is not empty, so there is a first entry
                // to take the process number from.
                kill(held->Held().begin()->first, SIGCONT);
                ASSERT_TRUE(WaitUntil([&] { return progress.size() == done + 1; }, 120s));
                EXPECT_EQ(progress.last().at(0).toInt(), done + 1);
                EXPECT_EQ(progress.last().at(1).toInt(), count);
                EXPECT_EQ(texts.Count(), done);
            }
        }
        const bool ended = WaitUntil(
            [&] {
                // No picture has width -1, so this lets every held helper go on.
                if (held)
                    held->ContinueAllBut(-1);
                return finished.size() == 1;
            },
            300s);
        if (!ended)
            held_helpers::EndIdleHelpers();
        batch.Wait();
        ASSERT_TRUE(ended);
        // One signal for each picture and none for the end of the batch.
        EXPECT_EQ(progress.size(), count);
        stored = texts.Entries();
    };
    std::map<QString, QString> together, oneByOne;
    // Three helpers at most on a machine that has the cores, so that pictures finish while
    // others are still being read; the pictures are held, so on two cores as well.
    run("parallel = 3\n", true, together);
    run("parallel = 1\n", false, oneByOne);
    ASSERT_EQ(together.size(), size_t(count));
    for (const QString& path : paths) {
        // Compared exactly, not by accuracy: the number of helpers and the order of finishing must
        // not change a single character. The next check keeps two equal failures from passing as a
        // match.
        EXPECT_EQ(together.at(path), oneByOne.at(path)) << path.toStdString();
        EXPECT_FALSE(together.at(path).startsWith(kFailure)) << together.at(path).toStdString();
    }
}

int main(int argc, char** argv) {
    // Created before any test runs, as drawing text with QPainter needs a QGuiApplication and the
    // waits for signals need its event handling.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
