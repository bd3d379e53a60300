// The session against a stand-in engine: what picture bytes reach the engine, which calls
// come in which order, how the result list becomes one text, and how failures read.
#include "FakeOcrEngine.h"

#include "config/ConfigFile.h"
#include "glyphrec.h"
#include "document/picture/PictureBuffer.h"
#include "recognition/RecognitionSession.h"
#include "base/TextCodec.h"

#include <QLoggingCategory>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>

#include <stdexcept>

namespace {

// Drives a recognition session against a fake engine that records each call, image row and path it
// is given, so the checks read those records instead of real recognition results. A test sets up
// the fake, starts the session, hands over a small picture with known pixels and compares what
// arrived. The fixture writes its settings after the session is built, so the session has to read
// them at Start. The session is declared last and therefore destroyed first, while the engine it
// still calls on destruction is alive.
struct SessionFixture {
    CConfigFile config;
    CFakeOcrEngine engine;
    CRecognitionSession session{config, QStringLiteral("/opt/tessel/"), &engine};
    SessionFixture() {
        config.SetString(QStringLiteral("OCR_INDENTIFY"), QStringLiteral("DataPath"), QStringLiteral("ocr/tessdata"));
        config.SetString(QStringLiteral("OCR_INDENTIFY"), QStringLiteral("ConfigPath"), QStringLiteral("ocr/"));
    }
};

// An 8-bit grey picture whose pixel (x, y from the top) is x + 10 y.
CPictureBuffer NumberedGrey(int width, int height) {
    // The picture's own row index counts from the bottom, so row y from the top is stored at
    // height - 1 - y. In a 10 by 6 picture the last pixel is 9 + 50 = 59, and each value occurs
    // once as long as the width is at most 10. EXPECT is used because ASSERT cannot return from a
    // function that gives back a value.
    CPictureBuffer picture;
    EXPECT_TRUE(picture.Create(width, height, 8));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.SetPixelIndex(x, height - 1 - y, static_cast<std::uint8_t>(x + 10 * y));
    return picture;
}

// Takes ints because values such as 255 do not fit a signed char and could not stand in a braced
// list of char. The cast keeps the bit pattern, which is what the rows are compared by.
QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

} // namespace

// Covers both path settings, a second Start and a failing one. The configuration file name is
// appended to ConfigPath as it stands, so that setting has to carry its own closing slash.
TEST(RecognitionSession, StartPrefixesTheProgramFolderAndRestartsAfresh) {
    SessionFixture f;
    f.session.SetUiLanguage(QStringLiteral("ger"));
    ASSERT_TRUE(f.session.Start(2));
    EXPECT_EQ(f.engine.dataPath, QByteArray("/opt/tessel/ocr/tessdata"));
    EXPECT_EQ(f.engine.configPath, QByteArray("/opt/tessel/ocr/Tracer_pc.cfg"));
    EXPECT_EQ(f.engine.startMode, 2);
    EXPECT_EQ(f.engine.uiLanguage, QByteArray("ger"));
    ASSERT_TRUE(f.session.Start(1));
    EXPECT_EQ(f.engine.calls.count(QStringLiteral("CloseOCR")), 1); // the first engine closed first
    // The session was running before this call. A failed Start must not leave it looking started
    // on the strength of the earlier engine.
    f.engine.startSucceeds = false;
    EXPECT_FALSE(f.session.Start(1));
    EXPECT_FALSE(f.session.IsStarted());
}

namespace {
// Qt takes a plain function pointer as message handler, which cannot capture anything, so the
// messages are collected in a static list. It outlives a test and has to be cleared before use.
QStringList& LoggedWarnings() {
    static QStringList messages;
    return messages;
}
// Keeps warnings of the one category and drops everything else that Qt reports while it is
// installed. Wrapping the category in a QByteArray compares the characters, not the pointers.
void RecordWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && QByteArray(context.category) == "tessel.recognition")
        LoggedWarnings() << message;
}
} // namespace

TEST(RecognitionSession, InterfaceLanguageUnknownToTheEngineIsLogged) {
    SessionFixture f;
    // The engine reports an error code from the beginning, even while it knows the language. The
    // first Start must still log nothing, so an error code alone is no reason to warn.
    f.engine.errorCode = 1;
    f.engine.errorText = "no languages for \"xx\"; reading eng";
    LoggedWarnings().clear();
    const QtMessageHandler previous = qInstallMessageHandler(RecordWarning);
    f.session.SetUiLanguage(QStringLiteral("ger"));
    ASSERT_TRUE(f.session.Start(1));
    EXPECT_TRUE(LoggedWarnings().isEmpty());
    f.engine.knowsUiLanguage = false;
    f.session.SetUiLanguage(QStringLiteral("xx"));
    EXPECT_TRUE(f.session.Start(1)); // the engine reads its default languages
    EXPECT_TRUE(f.session.Start(2)); // told once, not at every picture
    // Put back before the results are read, because a failing ASSERT leaves the function at once
    // and the handler is global to the process.
    qInstallMessageHandler(previous);
    ASSERT_EQ(LoggedWarnings().size(), 1);
    EXPECT_TRUE(LoggedWarnings().at(0).contains(QStringLiteral("xx")));
    EXPECT_TRUE(LoggedWarnings().at(0).contains(QStringLiteral("reading eng")));
}

// With neither key set, both settings count as empty text: the data path is just the program
// folder and the configuration file is looked for directly in it.
TEST(RecognitionSession, MissingKeysGiveThePlainProgramFolder) {
    CConfigFile empty;
    CFakeOcrEngine engine;
    CRecognitionSession session(empty, QStringLiteral("/p/"), &engine);
    ASSERT_TRUE(session.Start(1));
    EXPECT_EQ(engine.dataPath, QByteArray("/p/"));
    EXPECT_EQ(engine.configPath, QByteArray("/p/Tracer_pc.cfg"));
}

// Rows are stored bottom up and the highest bit of a byte is its leftmost pixel. 0x40 in the
// second byte is therefore column 8 + 1 = 9. 0x7F leaves column 0 clear and sets columns 1 to 7.
// Columns 8 and 9 of the bottom row are not written here, so their 255 also relies on Create
// clearing the bits.
TEST(RecognitionSession, OneBitPixelsSetBecomeBlackClearBecomeWhite) {
    SessionFixture f;
    CPictureBuffer picture;
    ASSERT_TRUE(picture.Create(10, 2, 1));
    picture.Row(1)[0] = 0x80; // top row
    picture.Row(1)[1] = 0x40; // column 9
    picture.Row(0)[0] = 0x7F; // bottom row
    ASSERT_TRUE(f.session.Start(1));
    ASSERT_TRUE(f.session.RecognizeWhole(picture));
    ASSERT_EQ(f.engine.imageRows.size(), 2u);
    EXPECT_EQ(f.engine.imageRows[0], Bytes({0, 255, 255, 255, 255, 255, 255, 255, 255, 0}));
    EXPECT_EQ(f.engine.imageRows[1], Bytes({255, 0, 0, 0, 0, 0, 0, 0, 255, 255}));
    // The region's right and bottom are inclusive: 10 by 2 pixels end at 9 and 1.
    EXPECT_EQ(f.engine.regionRight, 9);
    EXPECT_EQ(f.engine.regionBottom, 1);
}

// Pure red must become 76, which is 0.299 * 255 = 76.2 cut to a whole number. Qt's qGray weighs
// red by 11/32 and would give 87, so it cannot replace the conversion used here.
TEST(RecognitionSession, ColourPicturesAreTurnedGreyFourBitPicturesFail) {
    SessionFixture f;
    CPictureBuffer colour;
    ASSERT_TRUE(colour.Create(3, 1, 24));
    colour.SetPixelColor(0, 0, qRgb(255, 255, 255));
    colour.SetPixelColor(1, 0, qRgb(255, 0, 0));
    colour.SetPixelColor(2, 0, qRgb(0, 0, 0));
    ASSERT_TRUE(f.session.Start(1));
    ASSERT_TRUE(f.session.RecognizeWhole(colour));
    // The conversion happens in the caller's own picture, which has lost its colours after the
    // call. Callers who still need them must pass a copy.
    EXPECT_EQ(colour.Bpp(), 8);
    EXPECT_EQ(f.engine.imageRows.at(0), Bytes({255, 76, 0}));

    CPictureBuffer fourBit;
    ASSERT_TRUE(fourBit.Create(8, 8, 4));
    EXPECT_FALSE(f.session.RecognizeWhole(fourBit));
    QString text;
    int code = 0;
    f.session.LastError(text, code);
    EXPECT_NE(code, 0);
    EXPECT_TRUE(text.contains(QStringLiteral("4 bits"))) << text.toStdString();
}

// An area's right and bottom are exclusive, so {2, 1, 5, 3} is 3 wide and 2 high. Clamping {6, 4,
// 50, 90} to 10 by 6 leaves 10 - 6 = 4 columns and 6 - 4 = 2 rows.
TEST(RecognitionSession, AreasAreClampedToThePicture) {
    struct Case {
        RecognitionArea area;
        int left, top, width, height;
    };
    const Case cases[] = {
        {{2, 1, 5, 3}, 2, 1, 3, 2},       // inside
        {{-4, -2, 3, 2}, 0, 0, 3, 2},     // negative left and top start at 0
        {{6, 4, 50, 90}, 6, 4, 4, 2},     // past the right and bottom edges
        {{-1, -1, 10, 6}, 0, 0, 10, 6},   // the whole picture and more
    };
    for (const Case& c : cases) {
        SessionFixture f;
        CPictureBuffer picture = NumberedGrey(10, 6);
        QString text;
        ASSERT_TRUE(f.session.Start(1));
        ASSERT_TRUE(f.session.RecognizeArea(picture, c.area, text));
        // The size is asserted before the loops index into the rows. The numbered pixels then
        // prove the position too: in the third case the last pixel is 6 + 3 + 10 * (4 + 1) = 59.
        ASSERT_EQ(int(f.engine.imageRows.size()), c.height);
        for (int y = 0; y < c.height; ++y) {
            ASSERT_EQ(f.engine.imageRows[y].size(), c.width);
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(std::uint8_t(f.engine.imageRows[y][x]), std::uint8_t(c.left + x + 10 * (c.top + y)));
        }
        // Just the clamped part is copied into the engine image, so the region is counted from
        // that image's own corner and not from the picture's.
        EXPECT_EQ(f.engine.regionLeft, 0);
        EXPECT_EQ(f.engine.regionTop, 0);
        EXPECT_EQ(f.engine.regionRight, c.width - 1);
        EXPECT_EQ(f.engine.regionBottom, c.height - 1);
    }
}

// The area starts at column 7, the last bit of the first byte, so the copy has to cross a byte
// boundary. 0xA0 sets the first and third bit of the second byte, columns 8 and 10; columns 7 to
// 11 thus read white, black, white, black, white.
TEST(RecognitionSession, AreaOfAOneBitPictureFollowsTheOneBitRule) {
    SessionFixture f;
    CPictureBuffer picture;
    ASSERT_TRUE(picture.Create(16, 2, 1));
    picture.Row(1)[1] = 0xA0; // columns 8 and 10 of the top row
    QString text;
    ASSERT_TRUE(f.session.Start(1));
    ASSERT_TRUE(f.session.RecognizeArea(picture, {7, 0, 12, 1}, text));
    ASSERT_EQ(f.engine.imageRows.size(), 1u);
    EXPECT_EQ(f.engine.imageRows[0], Bytes({255, 0, 255, 0, 255}));
}

// The area is refused before an engine image is allocated. The output text is emptied even on
// failure, so a caller cannot mistake an earlier result for this one, and the reason comes from
// LastError.
TEST(RecognitionSession, AreaOutsideThePictureFailsWithAClearText) {
    SessionFixture f;
    CPictureBuffer picture = NumberedGrey(10, 6);
    QString text = QStringLiteral("stale");
    ASSERT_TRUE(f.session.Start(1));
    EXPECT_FALSE(f.session.RecognizeArea(picture, {20, 20, 40, 40}, text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(f.engine.calls.contains(QStringLiteral("allocImage")));
    QString error;
    int code = 0;
    f.session.LastError(error, code);
    EXPECT_NE(code, 0);
    EXPECT_TRUE(error.contains(QStringLiteral("outside"))) << error.toStdString();
}

TEST(RecognitionSession, SettingsPrecedeLineRecognitionOnlyAndOldResultsAreReleased) {
    SessionFixture f;
    f.engine.lineTexts = {QByteArray("x")};
    CPictureBuffer picture = NumberedGrey(10, 6);
    QString text;
    ASSERT_TRUE(f.session.Start(1));
    // Drops the entries made by Start, so that the list compared below holds the calls of this one
    // recognition.
    f.engine.calls.clear();
    ASSERT_TRUE(f.session.RecognizeArea(picture, {0, 0, 10, 6}, text));
    const QStringList expected = {QStringLiteral("allocImage"), QStringLiteral("EnableMultiLine"),
                                  QStringLiteral("EnableRotate"), QStringLiteral("SetImgType"),
                                  QStringLiteral("RemoveUnderLine"), QStringLiteral("DoLineOCR:4096"),
                                  QStringLiteral("CodeConvert:1")};
    // The order matters here: the settings come after the image and before the recognition. The
    // one recognised line is converted within the same call, since RecognizeArea returns the
    // finished text itself.
    EXPECT_EQ(f.engine.calls, expected);

    f.engine.calls.clear();
    CPictureBuffer whole = NumberedGrey(10, 6);
    ASSERT_TRUE(f.session.RecognizeWhole(whole));
    const QStringList expectedWhole = {QStringLiteral("freeImage"), QStringLiteral("allocImage"),
                                       QStringLiteral("freeBField"), QStringLiteral("DoImageOCR")};
    // The image and result list of the previous run are released before new ones are made. No
    // CodeConvert appears although there is a line, because for a whole picture the conversion
    // waits for AssembleText.
    EXPECT_EQ(f.engine.calls, expectedWhole);
    // The latest image and list stay with the session, so one of each is alive between calls.
    EXPECT_EQ(f.engine.liveLists, 1);
    EXPECT_EQ(f.engine.liveImages, 1);
}

// The inner block ends the session while the engine still exists, so that its counters can be read
// afterwards.
TEST(RecognitionSession, DestructionReleasesImageListAndEngine) {
    CConfigFile config;
    CFakeOcrEngine engine;
    engine.lineTexts = {QByteArray("x")};
    {
        CRecognitionSession session(config, QStringLiteral("/p/"), &engine);
        CPictureBuffer picture = NumberedGrey(4, 4);
        ASSERT_TRUE(session.Start(1));
        ASSERT_TRUE(session.RecognizeWhole(picture));
    }
    EXPECT_EQ(engine.liveImages, 0);
    EXPECT_EQ(engine.liveLists, 0);
    EXPECT_FALSE(engine.open);
}

// The middle node has no text and must not leave an empty line behind. The second run returns no
// lines at all and has to give an empty text, not the lines of the run before.
TEST(RecognitionSession, AssembleEndsEveryLineAndSkipsNodesWithoutText) {
    SessionFixture f;
    f.engine.lineTexts = {QByteArray("A"), QByteArray(), QByteArray("B")};
    CPictureBuffer picture = NumberedGrey(4, 4);
    ASSERT_TRUE(f.session.Start(1));
    ASSERT_TRUE(f.session.RecognizeWhole(picture));
    EXPECT_EQ(f.session.AssembleText(), QStringLiteral("A\r\nB\r\n"));

    f.engine.lineTexts = {};
    CPictureBuffer again = NumberedGrey(4, 4);
    ASSERT_TRUE(f.session.RecognizeWhole(again));
    EXPECT_EQ(f.session.AssembleText(), QString());
}

// Mode 1 is the default and means code page 936, mode 2 means 950. The second half changes the
// mode without another Start, so the session must follow the current mode when it decodes.
TEST(RecognitionSession, CodeModeChoosesTheCodePageOfTheText) {
    SessionFixture f;
    EXPECT_EQ(f.session.CodeMode(), 1);
    EXPECT_EQ(f.session.CodePage(), 936);
    const QString traditional = QStringLiteral("文字辨識");
    const QString simplified = QStringLiteral("文字识别");
    f.engine.lineTexts = {ToAnsi(traditional, CodePage::TraditionalChinese)};
    f.session.SetCodeMode(2);
    EXPECT_EQ(f.session.CodePage(), 950);
    CPictureBuffer picture = NumberedGrey(4, 4);
    ASSERT_TRUE(f.session.Start(1));
    ASSERT_TRUE(f.session.RecognizeWhole(picture));
    EXPECT_EQ(f.session.AssembleText(), traditional + QStringLiteral("\r\n"));
    EXPECT_TRUE(f.engine.calls.contains(QStringLiteral("CodeConvert:2")));

    f.engine.lineTexts = {ToAnsi(simplified, CodePage::SimplifiedChinese)};
    f.session.SetCodeMode(1);
    CPictureBuffer again = NumberedGrey(4, 4);
    ASSERT_TRUE(f.session.RecognizeWhole(again));
    EXPECT_EQ(f.session.AssembleText(), simplified + QStringLiteral("\r\n"));
}

// An engine that accepts UTF-8 is told so at Start. The code page still follows the mode but must
// not be used for decoding: neither 936 nor 950 has the Korean syllable, so it would be lost.
TEST(RecognitionSession, Utf8ResultsKeepEveryCharacterInBothCodeModes) {
    SessionFixture f;
    f.engine.takesUtf8 = true;
    const QString text = QStringLiteral("€ © ä ł 한");
    f.engine.lineTexts = {text.toUtf8()};
    for (int codeMode : {2, 1}) {
        SCOPED_TRACE(codeMode);
        f.session.SetCodeMode(codeMode);
        EXPECT_EQ(f.session.CodePage(), codeMode == 2 ? 950 : 936);
        CPictureBuffer picture = NumberedGrey(4, 4);
        ASSERT_TRUE(f.session.Start(1));
        EXPECT_TRUE(f.engine.calls.contains(QStringLiteral("SetTextEncoding:1")));
        ASSERT_TRUE(f.session.RecognizeWhole(picture));
        EXPECT_EQ(f.session.AssembleText(), text + QStringLiteral("\r\n"));
        EXPECT_TRUE(f.engine.calls.contains(QStringLiteral("CodeConvert:%1").arg(codeMode)));
    }
}

TEST(RecognitionSession, QueueGivesEachPictureItsTextOrItsFailure) {
    SessionFixture f;
    f.engine.parallelism = 3;
    f.engine.errorText = "The helper process died.";
    // The engine image's width names the picture; the five pixels wide one crashes its worker.
    f.engine.batchImage = [](const GR_Image& image, QList<QByteArray>& texts) -> int {
        if (image.width == 5)
            return GR_ERR_WORKER_DIED;
        texts = {QByteArray("w") + QByteArray::number(image.width)};
        return 0;
    };
    // Picture 2 is one the caller has none for; picture 1 cannot reach the engine.
    const std::vector<int> widths = {4, 0, -1, 5, 6};
    auto picture = [&widths](int index, CPictureBuffer& out) {
        if (widths[size_t(index)] < 0)
            return false;
        if (widths[size_t(index)] > 0)
            out = NumberedGrey(widths[size_t(index)], 4);
        return true;
    };
    // Results are filed by picture index, so the checks do not depend on the order in which they
    // arrive.
    std::map<int, CRecognitionSession::WholeOutcome> outcomes;
    auto done = [&outcomes](int index, CRecognitionSession::WholeOutcome outcome) {
        EXPECT_EQ(outcomes.count(index), 0u) << "one result per picture";
        outcomes[index] = std::move(outcome);
    };
    EXPECT_EQ(f.session.Parallelism(), 1); // not started
    ASSERT_TRUE(f.session.Start(1));
    EXPECT_EQ(f.session.Parallelism(), 3);
    f.session.RecognizeWholeQueue(int(widths.size()), picture, done, {});
    ASSERT_EQ(outcomes.size(), 4u);
    EXPECT_TRUE(outcomes[0].recognised);
    EXPECT_EQ(outcomes[0].text, QStringLiteral("w4\r\n"));
    EXPECT_FALSE(outcomes[1].recognised);
    EXPECT_EQ(outcomes[1].errorCode, GR_ERR_IMAGE);
    EXPECT_FALSE(outcomes[1].errorText.isEmpty());
    EXPECT_EQ(outcomes.count(2), 0u);
    EXPECT_FALSE(outcomes[3].recognised);
    EXPECT_EQ(outcomes[3].errorCode, GR_ERR_WORKER_DIED);
    EXPECT_EQ(outcomes[3].errorText, QStringLiteral("The helper process died."));
    EXPECT_TRUE(outcomes[4].recognised);
    EXPECT_EQ(outcomes[4].text, QStringLiteral("w6\r\n"));
    // The empty picture at index 1 is answered with GR_ERR_IMAGE without being queued. The tags
    // carry the caller's picture index, not a running number.
    EXPECT_EQ(f.engine.calls.filter(QStringLiteral("queued:")),
              QStringList({QStringLiteral("queued:0"), QStringLiteral("queued:3"), QStringLiteral("queued:4")}));
    EXPECT_EQ(f.engine.liveImages, 0);
    EXPECT_EQ(f.engine.liveLists, 0);

    // Cancelled after the first result: nothing more is asked for.
    outcomes.clear();
    int asked = 0;
    // The predicate turns true once done has stored a result. Picture 0 delivers one, so the
    // callback for picture 1 must not run, even with a parallelism of 3.
    f.session.RecognizeWholeQueue(
        int(widths.size()),
        [&](int index, CPictureBuffer& out) {
            ++asked;
            return picture(index, out);
        },
        done, [&outcomes] { return !outcomes.empty(); });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(outcomes.size(), 1u);

    // An exception from inside recognition reaches the caller, and the engine image is released on
    // the way. The outcome of picture 0 is still stored, so done would complain if it were called
    // again.
    f.engine.duringRecognition = [] { throw std::runtime_error("boom"); };
    EXPECT_THROW(f.session.RecognizeWholeQueue(1, picture, done, {}), std::runtime_error);
    EXPECT_EQ(f.engine.liveImages, 0);
}

// The session has not been started, and the engine's error is readable all the same. Code 0 with
// an empty text yields the fixed wording, so a message box is never blank.
TEST(RecognitionSession, LastErrorReadsTheEngineOrSaysUnknownError) {
    SessionFixture f;
    f.engine.errorCode = 7;
    f.engine.errorText = "helper answered nonsense";
    QString text;
    int code = 0;
    f.session.LastError(text, code);
    EXPECT_EQ(code, 7);
    EXPECT_EQ(text, QStringLiteral("helper answered nonsense"));

    f.engine.errorCode = 0;
    f.engine.errorText.clear();
    f.session.LastError(text, code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(text, QStringLiteral("unknown error."));
}

TEST(RecognitionSession, NothingIsRecognisedWithoutAStartedEngine) {
    SessionFixture f;
    CPictureBuffer picture = NumberedGrey(4, 4);
    QString text;
    EXPECT_FALSE(f.session.RecognizeWhole(picture));
    EXPECT_FALSE(f.session.RecognizeArea(picture, {0, 0, 4, 4}, text));
    CPictureBuffer empty;
    ASSERT_TRUE(f.session.Start(1));
    EXPECT_FALSE(f.session.RecognizeWhole(empty));
    // The filter matches any call name containing OCR, which includes DoImageOCR and DoLineOCR.
    // One match therefore proves that none of the three refused requests got as far as
    // recognition.
    EXPECT_TRUE(f.engine.calls.filter(QStringLiteral("OCR")).size() == 1); // only the start
}
