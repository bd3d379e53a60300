// Drives the engine through its exported calls the way the program does: start (again)
// before every recognition, one image record, the result list, code conversion, last error.
#include "HeldHelpers.h"
#include "TextPageRenderer.h"
#include "glyphrec.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTransform>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fstream>
#include <functional>
#include <iconv.h>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

using namespace held_helpers;

namespace {

std::string ProgramDir()
{
    // getenv gives null for an unset variable, and a std::string built from null is undefined
    // behaviour, so null becomes an empty string here. The paths below then start at the root, as
    // in /ocr/tessdata.
    const char* dir = std::getenv("TESSEL_PROGRAM_DIR");
    return dir ? dir : "";
}

std::string DataPath() { return ProgramDir() + "/ocr/tessdata"; }
std::string ConfigPath() { return ProgramDir() + "/ocr/Tracer_pc.cfg"; }

QString FromGb18030(const char* text)
{
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    // Four output bytes for each input byte are ample: a two-byte GB18030 character takes at most
    // three bytes in UTF-8, and ASCII stays at one. The string is sized up front because iconv
    // writes into existing memory and does not grow it.
    std::string out(std::strlen(text) * 4 + 4, '\0');
    char* in = const_cast<char*>(text);
    size_t inLeft = std::strlen(text), outLeft = out.size();
    char* o = out.data();
    // iconv moves both pointers forward and counts both lengths down. It stops at a malformed
    // sequence, in which case the text converted up to there is what this function returns.
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    // outLeft is what iconv did not use, so this trims the zero padding. For 10 input bytes the
    // buffer holds 44; if 15 are written, 29 are left over and the length becomes 15.
    out.resize(out.size() - outLeft);
    return QString::fromStdString(out);
}

// The text of a result list as the program assembles it: one line end after every node.
QString Assemble(GR_HANDLE handle, const GR_ResultNode* list)
{
    QString text;
    for (; list; list = list->next) {
        // A node without text is passed over entirely and adds no line end either.
        if (!list->text)
            continue;
        // GR_CodeConvert rewrites its buffer in place. Working on a terminated copy leaves the
        // list's own text as the engine delivered it, which tests still read from the nodes after
        // calling this function.
        std::string copy(list->text);
        std::vector<char> buffer(copy.begin(), copy.end());
        buffer.push_back('\0');
        EXPECT_TRUE(GR_CodeConvert(handle, buffer.data(), 1));
        text += FromGb18030(buffer.data()) + QStringLiteral("\r\n");
    }
    return text;
}

std::string LastError(GR_HANDLE handle, int& code)
{
    // The default text stays in the buffer if the call writes nothing, so the caller gets a
    // printable message in any case. The handle may be null: the code is then GR_ERR_NOT_STARTED.
    char buffer[512] = "unknown error.";
    code = GR_GetLastErr(handle, buffer, sizeof buffer);
    return buffer;
}

// Owns one engine handle for a test. Start can be called again at any time and the destructor
// closes whatever is open, so a test that leaves early through a failed ASSERT still closes its
// engine.
struct Engine {
    GR_HANDLE handle = nullptr;
    ~Engine() { Close(); }
    // Mode and paths default to the installed configuration. Passing null for ui leaves the
    // interface language unset, so the engine keeps the default named in its configuration file;
    // UnknownUiLanguageReadsTheConfiguredDefault needs exactly that.
    bool Start(const char* ui = "en", int mode = 1, std::string data = DataPath(),
               std::string config = ConfigPath())
    {
        // The old handle is closed first because GR_StartOCR overwrites the pointer, which would
        // otherwise leak the engine of the previous start.
        Close();
        // A failed start can still leave a handle that carries the error, as
        // StartFailuresExplainThemselves checks. It stays in the member, so LastError can use it
        // and Close releases it.
        const bool ok = GR_StartOCR(&handle, data.c_str(), config.c_str(), mode, 3) != 0;
        if (ok && ui) {
            EXPECT_TRUE(GR_extSetUILanguage(handle, ui));
        }
        return ok;
    }
    void Close()
    {
        // GR_CloseOCR takes the address and sets the handle to null, so a second Close, such as
        // the destructor's after an explicit one, does nothing.
        if (handle)
            GR_CloseOCR(&handle);
    }
    // Whole-picture recognition; text empty and code set on failure.
    bool Recognize(const QImage& picture, QString& text, int& code, std::string& message)
    {
        GR_Image* image = CTextPageRenderer::ToEngineImage(picture);
        EXPECT_NE(image, nullptr);
        // The pointer starts out null so that Assemble and GR_freeBField below have a defined
        // value to work with when recognition fails. An empty list gives an empty text.
        GR_ResultNode* list = nullptr;
        const bool ok = GR_DoImageOCR(handle, image, &list) != 0;
        text = Assemble(handle, list);
        code = GR_OK;
        // The error is fetched directly after the failed call, before the list and the picture are
        // released. On success message keeps whatever the caller had in it.
        if (!ok)
            message = LastError(handle, code);
        GR_freeBField(handle, list, 0);
        GR_freeImage(nullptr, &image);
        return ok;
    }
};

// A copy of the shipped engine configuration with lines added.
std::string ConfigWith(const QTemporaryDir& dir, const char* lines)
{
    const QString path = dir.filePath(QStringLiteral("Tracer_pc.cfg"));
    // QFile::copy refuses to overwrite an existing file, so a copy left from an earlier call with
    // the same folder has to go first.
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(QString::fromStdString(ConfigPath()), path));
    QFile config(path);
    EXPECT_TRUE(config.open(QIODevice::Append));
    // The added lines come last in the file, and tests count on them taking precedence over the
    // same setting further up. The file object is destroyed on return, which flushes the text
    // before the caller can start an engine on it. The caller keeps the folder alive, since its
    // destructor deletes the file.
    config.write(lines);
    return path.toStdString();
}

// Several tests depend on this wording: the text begins with "The", has "quick brown fox" in its
// first line and "searched" only near its end, and its 49 words satisfy the check for more than
// 30. Changing it means going through those tests.
const QString kEnglish = QStringLiteral(
    "The quick brown fox jumps over the lazy dog. A document camera looks down on the page "
    "lying on the desk and takes a photograph of it. Every picture can be recognised, and its "
    "text is kept with the picture so that it can be searched and saved later.");

// The width does more than set the line breaks: tests that hold helper processes recognise a
// picture by its width, so a page that must be told apart gets a different one, such as 1000
// against 1400.
QImage EnglishPage(int pixelSize = 32, int width = 1400)
{
    return CTextPageRenderer::Render(kEnglish, QStringLiteral("DejaVu Serif"), pixelSize, width);
}

} // namespace

// One language to read: the interface code given to the engine, a font that has its characters,
// and how the result is scored. perCharacter is set for Chinese and Japanese, which put no spaces
// between words.
struct LanguageCase {
    const char* ui;
    const char* family;
    bool perCharacter;
    QString text;
};

TEST(GlyphrecRecognition, CleanRendersInFourLanguages)
{
    const LanguageCase cases[] = {
        {"en", "DejaVu Serif", false, kEnglish},
        {"ger", "DejaVu Sans", false,
         QStringLiteral("Über den Wolken muss die Freiheit wohl grenzenlos sein. Größere Straßen "
                        "führen durch München und Köln. Die Prüfung der Qualität ergab, dass "
                        "die Bücher äußerst gut erhalten sind.")},
        {"ch", "Noto Sans CJK SC", true,
         QStringLiteral("文字识别技术可以把纸上的内容转换成电子文本。我们使用文档摄像头拍摄书页，"
                        "然后进行识别并保存结果。这个程序支持十二种语言。")},
        {"jp", "Noto Sans CJK JP", true,
         QStringLiteral("今日は天気が良いので、公園へ散歩に行きました。文字認識の精度はとても"
                        "高いです。書類をカメラで撮影して、文章を保存します。")},
    };
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.ui);
        // A new engine for each case keeps one language's settings from carrying over into the
        // next. SCOPED_TRACE names the case in a failure message, as the checks are the same for
        // all four.
        Engine engine;
        ASSERT_TRUE(engine.Start(c.ui));
        QString text;
        int code = 0;
        std::string message;
        ASSERT_TRUE(engine.Recognize(CTextPageRenderer::Render(c.text, QString::fromLatin1(c.family), 36, 1400),
                                     text, code, message))
            << message;
        const double accuracy = WordAccuracy(c.text, text, c.perCharacter);
        EXPECT_GE(accuracy, 0.95) << text.toStdString();
    }
}

TEST(GlyphrecRecognition, KoreanPageIsReadWholeInModeOne)
{
    // The automatic layout breaks Korean pages into fragments; the shipped configuration reads
    // Korean as one block in mode 1.
    const QString korean = QStringLiteral(
        "문서 카메라는 책상 위에 놓인 페이지를 내려다보며 사진을 찍습니다. 모든 사진의 글자를 "
        "인식할 수 있으며, 인식된 글은 사진과 함께 보관되어 나중에 검색하고 저장할 수 "
        "있습니다. 오늘은 날씨가 좋아서 공원에 산책을 갔습니다.");
    Engine engine;
    ASSERT_TRUE(engine.Start("ko", 1));
    QString text;
    int code = 0;
    std::string message;
    ASSERT_TRUE(engine.Recognize(CTextPageRenderer::Render(korean, QStringLiteral("Noto Sans CJK KR"), 34, 1300),
                                 text, code, message))
        << message;
    // Korean is scored per character like Chinese and Japanese even though it has spaces, and
    // against 0.9 where the other languages are held to 0.95.
    EXPECT_GE(WordAccuracy(korean, text, true), 0.9) << text.toStdString();
}

TEST(GlyphrecRecognition, LayoutPerLanguageComesFromTheConfiguration)
{
    // Two columns side by side: the automatic layout reads the left column before the right
    // one, a block layout reads each line across both.
    const QString left = QStringLiteral(
        "Apples grow on the old trees behind the farmhouse and are picked every autumn by the "
        "whole family. The cellar keeps them cool until spring, when the last ones are pressed "
        "into juice and cider for the village feast.");
    const QString right = QStringLiteral(
        "Rivers carry melting snow from distant mountains down into the valley where the town "
        "lies quietly. Bridges of stone cross the water at three places, and boats wait along "
        "the banks for the summer visitors to arrive.");
    const QImage leftColumn = CTextPageRenderer::Render(left, QStringLiteral("DejaVu Sans"), 30, 640);
    const QImage rightColumn = CTextPageRenderer::Render(right, QStringLiteral("DejaVu Sans"), 30, 640);
    // The columns are 640 pixels wide and the right one starts at 740, so the page is 740 + 640 =
    // 1380 wide with a gap of 100 between them. Taking the greater height keeps the longer column
    // from being cut off.
    QImage page(1380, std::max(leftColumn.height(), rightColumn.height()), QImage::Format_Grayscale8);
    page.fill(Qt::white);
    {
        // The inner block ends the painter before the page is used any further; an image must not
        // be read or copied while a painter is still active on it.
        QPainter p(&page);
        p.drawImage(0, 0, leftColumn);
        p.drawImage(740, 0, rightColumn);
    }
    QTemporaryDir dir;
    const QString configPath = dir.filePath(QStringLiteral("Tracer_pc.cfg"));
    // This private copy is read unchanged first and extended later, so the first reading shows the
    // shipped behaviour and the later ones show only the effect of the added lines.
    ASSERT_TRUE(QFile::copy(QString::fromStdString(ConfigPath()), configPath));
    // Each call starts a new engine, which reads the configuration file again. That is why lines
    // appended between two calls take effect without anything being reloaded explicitly.
    auto readInMode = [&](int mode) {
        Engine engine;
        EXPECT_TRUE(engine.Start("en", mode, DataPath(), configPath.toStdString()));
        QString text;
        int code = 0;
        std::string message;
        EXPECT_TRUE(engine.Recognize(page, text, code, message)) << message;
        return text;
    };
    auto columnByColumn = [](const QString& text) {
        // "feast" is the last word of the left column and "Rivers" the first of the right. The
        // test for >= 0 matters because indexOf returns -1 for a missing word, which would
        // otherwise count as lying before "Rivers". If "Rivers" is missing, the comparison with -1
        // fails by itself.
        return text.indexOf(QStringLiteral("feast")) >= 0 &&
               text.indexOf(QStringLiteral("feast")) < text.indexOf(QStringLiteral("Rivers"));
    };
    auto acrossColumns = [](const QString& text) {
        // Assemble ends every node's text with \r\n, so the first section is the first line. A
        // block layout puts the opening words of both columns into it; reading by columns leaves
        // "Rivers" to a much later line.
        const QString firstLine = text.section(QStringLiteral("\r\n"), 0, 0);
        return firstLine.contains(QStringLiteral("Apples")) && firstLine.contains(QStringLiteral("Rivers"));
    };
    const QString shipped = readInMode(1);
    EXPECT_TRUE(columnByColumn(shipped)) << shipped.toStdString();

    QFile config(configPath);
    ASSERT_TRUE(config.open(QIODevice::Append));
    // Mode 2 reads traditional Chinese first as shipped; here it reads the page's language.
    config.write("mode2.languages = ui\nmode1.layout.eng = block\nmode2.layout.eng = auto\n");
    // Closing writes the buffered lines to disk. Without it the next engine could read the file as
    // it was before.
    config.close();
    // Language settings are keyed by the data name eng while the engine is started with the
    // interface code en. The two modes now have opposite layouts, so the pair of readings also
    // shows that each mode takes only its own setting.
    const QString blockInModeOne = readInMode(1);
    EXPECT_TRUE(acrossColumns(blockInModeOne)) << blockInModeOne.toStdString();
    const QString autoInModeTwo = readInMode(2);
    EXPECT_TRUE(columnByColumn(autoInModeTwo)) << autoInModeTwo.toStdString();
}

TEST(GlyphrecRecognition, TurnedPhotographOnADarkDeskIsReadWhole)
{
    // A page turned by 3 degrees on a dark desk, as a phone photograph opened from disk.
    const QImage page = EnglishPage(30, 1100);
    const int margin = 150;
    // The border leaves room for the turn: over half the page's width, 550 pixels, 3 degrees raise
    // or lower an edge by about 29 pixels, so no corner is pushed out of the picture.
    QImage photo(page.width() + 2 * margin, page.height() + 2 * margin, QImage::Format_Grayscale8);
    photo.fill(QColor(50, 50, 50));
    {
        QPainter p(&photo);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The origin moves to the centre of the photograph, the axes turn, and the page is drawn
        // from minus half its size. Its centre therefore stays at the photograph's centre; in
        // another order the page would swing around a corner.
        p.translate(photo.width() / 2.0, photo.height() / 2.0);
        p.rotate(3.0);
        p.drawImage(QPointF(-page.width() / 2.0, -page.height() / 2.0), page);
    }
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        Engine engine;
        ASSERT_TRUE(engine.Start("en", mode));
        // The calls are made directly here and not through Engine::Recognize, because that frees
        // the list before its boxes can be looked at.
        GR_Image* image = CTextPageRenderer::ToEngineImage(photo);
        ASSERT_NE(image, nullptr);
        GR_ResultNode* list = nullptr;
        ASSERT_TRUE(GR_DoImageOCR(engine.handle, image, &list));
        const QString text = Assemble(engine.handle, list);
        EXPECT_GE(WordAccuracy(kEnglish, text, false), 0.95) << text.toStdString();
        // Line boxes are in the photograph's coordinates, inside the turned page.
        for (const GR_ResultNode* node = list; node; node = node->next) {
            if (node->kind != GR_NODE_LINE)
                continue;
            // The 60 pixels of tolerance cover the shift of about 29 pixels caused by the turn,
            // with room to spare. Boxes are whole upright rectangles, so a slanted line's box is
            // also taller than its letters.
            EXPECT_GE(node->left, margin - 60) << node->text;
            EXPECT_GE(node->top, margin - 60) << node->text;
            EXPECT_LE(node->right, photo.width() - margin + 60) << node->text;
            EXPECT_LE(node->bottom, photo.height() - margin + 60) << node->text;
            EXPECT_LE(node->left, node->right);
        }
        ASSERT_NE(list, nullptr);
        // The text starts 60 pixels inside the page. Its left end, about 490 pixels left of the
        // centre, rises by some 26 pixels with the turn, so the first line begins near 150 + 60 -
        // 26 = 184. A box still counted from the cropped page would lie near 60 and fail here.
        EXPECT_GE(list->top, margin) << "the first line lies below the desk, not at the crop's top";
        GR_freeBField(engine.handle, list, 0);
        GR_freeImage(nullptr, &image);
    }
}

TEST(GlyphrecRecognition, LineRecognitionOfAnAreaWithUnderlinedText)
{
    QImage page = EnglishPage(32, 1200);
    {
        QPainter p(&page);
        p.setPen(QPen(Qt::black, 3));
        p.drawLine(60, 105, 1100, 105); // a rule under the first line of text
    }
    Engine engine;
    ASSERT_TRUE(engine.Start("en", 2));
    GR_Image* image = CTextPageRenderer::ToEngineImage(page);
    ASSERT_NE(image, nullptr);
    // These options belong to the started engine, so they are set after Start and before the
    // recognition they apply to. A new start would come between them and the picture.
    GR_EnableMultiLine(engine.handle, 1);
    GR_EnableRotate(engine.handle, 0);
    GR_SetImgType(engine.handle, 0);
    GR_RemoveUnderLine(engine.handle, 1);
    GR_ResultNode* list = reinterpret_cast<GR_ResultNode*>(0x1); // must be replaced
    char scratch[4096];
    // The line call delivers its result twice: as a list, and as plain text in the caller's
    // buffer, whose size is passed along.
    ASSERT_TRUE(GR_DoLineOCR(engine.handle, image, &list, scratch, sizeof scratch));
    const QString text = Assemble(engine.handle, list);
    EXPECT_GE(WordAccuracy(kEnglish, text, false), 0.95) << text.toStdString();
    // The buffer is decoded as GB18030 directly, without GR_CodeConvert, while the list's texts go
    // through it in Assemble. simplified() turns each run of white space into one space and trims
    // the ends, so differing line ends do not count.
    EXPECT_EQ(FromGb18030(scratch).simplified(), text.simplified());
    ASSERT_NE(list, nullptr);
    EXPECT_GT(list->confidence, 50.f);
    EXPECT_LT(list->left, list->right);
    GR_freeBField(engine.handle, list, 0);
    GR_freeImage(nullptr, &image);
    // GR_freeImage takes the address of the pointer and clears it, so a freed picture cannot be
    // used again through it.
    EXPECT_EQ(image, nullptr);
}

TEST(GlyphrecRecognition, RegionLimitsWhatIsRead)
{
    const QImage page = EnglishPage();
    GR_Image* image = CTextPageRenderer::ToEngineImage(page);
    Engine engine;
    ASSERT_TRUE(engine.Start("en"));
    // The region is part of the image record and its edges are inclusive. Only the lower edge is
    // moved, so the other three stay as ToEngineImage set them.
    image->bottom = static_cast<int16_t>(page.height() / 3); // about the first line only
    GR_ResultNode* list = nullptr;
    ASSERT_TRUE(GR_DoImageOCR(engine.handle, image, &list));
    const QString text = Assemble(engine.handle, list);
    // Both directions are needed: the first check shows that the region was read at all, the
    // second that nothing from below it came along, as "searched" stands only near the end of the
    // text.
    EXPECT_TRUE(text.contains(QStringLiteral("quick brown fox"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("searched"))) << text.toStdString();
    GR_freeBField(engine.handle, list, 0);
    GR_freeImage(nullptr, &image);
}

TEST(GlyphrecRecognition, BlankPictureGivesEmptyList)
{
    QImage blank(400, 300, QImage::Format_Grayscale8);
    blank.fill(Qt::white);
    Engine engine;
    ASSERT_TRUE(engine.Start("en"));
    QString text;
    int code = 0;
    std::string message;
    // Finding no text counts as success. The call returns true with nothing to assemble, so
    // callers can tell an empty page from a failed recognition by the return value.
    EXPECT_TRUE(engine.Recognize(blank, text, code, message)) << message;
    EXPECT_TRUE(text.isEmpty());
}

namespace {

// Owns the array that GR_extGetWords allocates and frees it with its count. Each call needs an
// object of its own, because filling one a second time would lose the first array. A picture
// without words leaves null and 0, which the destructor passes on as they are.
struct WordList {
    GR_Word* words = nullptr;
    int count = 0;
    ~WordList() { GR_extFreeWords(nullptr, words, count); }
    QString Joined() const
    {
        QStringList texts;
        for (int i = 0; i < count; ++i)
            texts << QString::fromUtf8(words[i].text);
        return texts.join(QLatin1Char(' '));
    }
};

} // namespace

TEST(GlyphrecWords, WordsOfAWholePictureLieInTheirLinesInReadingOrder)
{
    const QImage page = EnglishPage();
    Engine engine;
    ASSERT_TRUE(engine.Start("en"));
    GR_Image* image = CTextPageRenderer::ToEngineImage(page);
    ASSERT_NE(image, nullptr);
    GR_ResultNode* list = nullptr;
    ASSERT_TRUE(GR_DoImageOCR(engine.handle, image, &list));
    WordList words;
    // The index selects the picture of the last recognition. After a single recognition there is
    // just picture 0; after a batch it follows the order of the pictures handed over.
    ASSERT_TRUE(GR_extGetWords(engine.handle, 0, &words.words, &words.count));
    ASSERT_GT(words.count, 30);
    EXPECT_GE(WordAccuracy(kEnglish, words.Joined(), false), 0.95) << words.Joined().toStdString();
    // A word's lineIndex counts nodes of kind GR_NODE_LINE only. Collecting just those makes the
    // index usable as a position here, whereas counting every node would shift it after the first
    // node of another kind.
    std::vector<const GR_ResultNode*> lines;
    for (const GR_ResultNode* node = list; node; node = node->next)
        if (node->kind == GR_NODE_LINE)
            lines.push_back(node);
    // Starting previousRight at -1 lets the first word of a line begin at x = 0 and still pass the
    // strict comparison below.
    int previousLine = 0, previousRight = -1;
    for (int i = 0; i < words.count; ++i) {
        const GR_Word& word = words.words[i];
        SCOPED_TRACE(word.text);
        // These two are ASSERTs because lines is indexed with the value right after them; going on
        // with an index out of range would read past the vector. Indices may repeat but never
        // fall, which is the reading order of the lines.
        ASSERT_GE(word.lineIndex, previousLine);
        ASSERT_LT(size_t(word.lineIndex), lines.size());
        // On a new line the words start again at the left, so the right edge of the previous
        // line's last word must not be compared with them.
        if (word.lineIndex != previousLine)
            previousRight = -1;
        const GR_ResultNode& line = *lines[size_t(word.lineIndex)];
        EXPECT_GE(word.left, line.left);
        EXPECT_LE(word.right, line.right);
        EXPECT_GE(word.top, line.top);
        EXPECT_LE(word.bottom, line.bottom);
        EXPECT_GT(word.left, previousRight) << "words of a line run left to right";
        EXPECT_LT(word.left, word.right);
        EXPECT_GT(word.confidence, 50.f);
        EXPECT_TRUE(QString::fromUtf8(line.text).contains(QString::fromUtf8(word.text)));
        // On a level page the outline is the box, give or take a pixel of the baseline's fit.
        EXPECT_GT(word.height, 0.f);
        // Box edges name the last pixel inside, while the outline runs along pixel borders, hence
        // the + 1 on right and bottom. A word covering columns 60 to 99 has right = 99 and its
        // baseline ends near x = 100.
        EXPECT_NEAR(word.baseX0, word.left, 2.0);
        EXPECT_NEAR(word.baseX1, word.right + 1, 2.0);
        EXPECT_NEAR(word.baseY0, word.bottom + 1, 2.0);
        EXPECT_NEAR(word.baseY1, word.bottom + 1, 2.0);
        EXPECT_NEAR(word.height, word.bottom + 1 - word.top, 2.0);
        previousLine = word.lineIndex;
        previousRight = word.right;
    }
    GR_freeBField(engine.handle, list, 0);
    GR_freeImage(nullptr, &image);
}

TEST(GlyphrecWords, BoxesOfAStraightenedPhotographAndOfARegionAreInTheCallersPicture)
{
    // A page turned on a dark desk is cropped and turned before it is read, and a region
    // is read on its own: the word boxes still name the caller's pixels. The first word
    // "The" is drawn at the page's margin, so it lies near that corner of the photograph.
    const QImage page = EnglishPage(30, 1100);
    const int margin = 150;
    QImage photo(page.width() + 2 * margin, page.height() + 2 * margin, QImage::Format_Grayscale8);
    photo.fill(QColor(50, 50, 50));
    {
        QPainter p(&photo);
        p.translate(photo.width() / 2.0, photo.height() / 2.0);
        p.rotate(2.0);
        p.drawImage(QPointF(-page.width() / 2.0, -page.height() / 2.0), page);
    }
    // Where the page's first word ends up in the photograph.
    QTransform placed;
    // The same three steps as the painter's, with drawImage's offset written as a second
    // translate. Changing the angle or the order in one place only would make the expected point
    // wrong.
    placed.translate(photo.width() / 2.0, photo.height() / 2.0);
    placed.rotate(2.0);
    placed.translate(-page.width() / 2.0, -page.height() / 2.0);
    // The point (85, 75) lies inside the drawn word. It is 465 pixels left of the page's centre,
    // so the turn of 2 degrees lifts it by about 16 pixels, four times the tolerance used below.
    const QPointF firstWord = placed.map(QPointF(60 + 25, 60 + 15)); // margin 2 x 30 px
    Engine engine;
    ASSERT_TRUE(engine.Start("en"));
    GR_Image* image = CTextPageRenderer::ToEngineImage(photo);
    ASSERT_NE(image, nullptr);
    // The second region still holds the whole page: the page's highest corner lies at about 150 -
    // 19 = 131, below 120, so only desk is cut off. Boxes counted from the region's own corner
    // would be off by 100 and 120 pixels and miss the 4 pixels allowed.
    const struct {
        const char* what;
        int16_t left, top;
    } regions[] = {{"whole photograph", 0, 0}, {"region", 100, 120}};
    for (const auto& region : regions) {
        SCOPED_TRACE(region.what);
        // One image record serves both passes, and only its upper left corner is changed. It is
        // freed after the loop, while the list and the words belong to one pass and are released
        // with it.
        image->left = region.left;
        image->top = region.top;
        GR_ResultNode* list = nullptr;
        ASSERT_TRUE(GR_DoImageOCR(engine.handle, image, &list));
        WordList words;
        ASSERT_TRUE(GR_extGetWords(engine.handle, 0, &words.words, &words.count));
        ASSERT_GT(words.count, 10);
        const GR_Word& first = words.words[0];
        EXPECT_STREQ(first.text, "The");
        EXPECT_LE(first.left - 4, firstWord.x());
        EXPECT_GE(first.right + 4, firstWord.x());
        EXPECT_LE(first.top - 4, firstWord.y());
        EXPECT_GE(first.bottom + 4, firstWord.y());
        // Every word's outline lies along the turned lines, no higher than a line of 30-pixel
        // text, and its box is the outline's bounds.
        for (int i = 0; i < words.count; ++i) {
            const GR_Word& word = words.words[i];
            SCOPED_TRACE(word.text);
            // The baseline's slope gives the word's angle. Since y grows downwards, a clockwise
            // turn as Qt draws it comes out positive.
            const double degrees = std::atan2(word.baseY1 - word.baseY0, word.baseX1 - word.baseX0) * 180.0 / M_PI;
            EXPECT_NEAR(degrees, 2.0, 0.5);
            EXPECT_GT(word.height, 5.f);
            EXPECT_LT(word.height, 40.f);
            // The baseline's direction turned by a right angle and scaled to the word's height.
            // For a level baseline 40 long and a height of 20 this is (0, -40) * 20 / 40 = (0,
            // -20), which is straight up because y grows downwards.
            const QPointF up = QPointF(word.baseY1 - word.baseY0, word.baseX0 - word.baseX1) *
                               (word.height / std::hypot(word.baseX1 - word.baseX0, word.baseY1 - word.baseY0));
            const QPointF start(word.baseX0, word.baseY0), end(word.baseX1, word.baseY1);
            // The four corners are the baseline and the same line moved up by the height. The
            // upright rectangle around them is compared with the box, whose right and bottom again
            // need + 1 to become borders.
            const QRectF bounds = QPolygonF({start, end, end + up, start + up}).boundingRect();
            EXPECT_NEAR(bounds.left(), word.left, 3.0);
            EXPECT_NEAR(bounds.right(), word.right + 1, 3.0);
            EXPECT_NEAR(bounds.top(), word.top, 3.0);
            EXPECT_NEAR(bounds.bottom(), word.bottom + 1, 3.0);
        }
        GR_freeBField(engine.handle, list, 0);
    }
    GR_freeImage(nullptr, &image);
}

TEST(GlyphrecWords, SmallPrintIsReadWholeAndItsBoxesLieOnItsInk)
{
    // Print as small as a page photographed from a camera arm's height: long words lose their
    // ends and short ones run together when it is read at its own size. It is read enlarged,
    // and the words' boxes still name the caller's pixels, each around its word's own ink.
    QImage page(620, 200, QImage::Format_Grayscale8);
    page.fill(Qt::white);
    {
        // Lines spaced as printed, so that no letter reaches into the next line.
        QPainter p(&page);
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPixelSize(12);
        p.setFont(font);
        p.setPen(Qt::black);
        const QStringList words = kEnglish.split(QLatin1Char(' '));
        QString line;
        int y = 30;
        // The loop runs one step past the last word, so that the line still being collected is
        // drawn too. The test i == words.size() comes first in the condition and keeps words[i]
        // from being read there.
        for (int i = 0; i <= words.size(); ++i) {
            // A line is drawn once the next word would make it wider than 560 pixels, which is the
            // page's 620 less 30 on either side. The isEmpty check keeps a single word wider than
            // that from producing an empty line.
            if (i == words.size() || (!line.isEmpty() && p.fontMetrics().horizontalAdvance(line + QLatin1Char(' ') + words[i]) > 560)) {
                p.drawText(QPointF(30, y), line);
                y += 20;
                line.clear();
            }
            if (i < words.size())
                line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + words[i];
        }
    }
    Engine engine;
    ASSERT_TRUE(engine.Start("en"));
    GR_Image* image = CTextPageRenderer::ToEngineImage(page);
    ASSERT_NE(image, nullptr);
    GR_ResultNode* list = nullptr;
    ASSERT_TRUE(GR_DoImageOCR(engine.handle, image, &list));
    WordList words;
    ASSERT_TRUE(GR_extGetWords(engine.handle, 0, &words.words, &words.count));
    EXPECT_GE(WordAccuracy(kEnglish, words.Joined(), false), 0.98) << words.Joined().toStdString();
    // Counts dark pixels with all four edges included. Clamping to the picture allows the box
    // enlarged by one pixel to be asked for even when a word touches the border.
    auto darkIn = [&](int left, int top, int right, int bottom) {
        int dark = 0;
        for (int y = std::max(0, top); y <= std::min(page.height() - 1, bottom); ++y)
            for (int x = std::max(0, left); x <= std::min(page.width() - 1, right); ++x)
                dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
        return dark;
    };
    for (int i = 0; i < words.count; ++i) {
        const GR_Word& word = words.words[i];
        SCOPED_TRACE(word.text);
        EXPECT_GE(word.left, 0);
        EXPECT_GE(word.top, 0);
        EXPECT_LT(word.right, page.width());
        EXPECT_LT(word.bottom, page.height());
        // Coordinates of the enlarged picture would exceed this limit, or the picture's own size
        // above: at three times the size, a line of 12-pixel print would be about 36 high.
        EXPECT_LT(word.bottom - word.top, 20); // a line of 12-pixel print, not an enlarged one
        EXPECT_LT(word.height, 20.f);
        // The word's ink is inside its box: at most a tenth of it in the pixel around it (the
        // recogniser's own threshold keeps a little less of the soft edges than this one).
        const int inside = darkIn(word.left, word.top, word.right, word.bottom);
        EXPECT_GT(inside, 0);
        // The second count includes the first, so the difference is the ink in the ring one pixel
        // wide around the box. With 50 dark pixels inside, 50 / 10 + 3 = 8 are allowed outside;
        // the 3 keeps very small words from failing over a single soft edge.
        EXPECT_LE(darkIn(word.left - 1, word.top - 1, word.right + 1, word.bottom + 1) - inside, inside / 10 + 3);
    }
    for (const GR_ResultNode* node = list; node; node = node->next)
        if (node->kind == GR_NODE_LINE) {
            // Lines are checked as well as words, because both kinds of box have to be brought
            // back from the enlarged picture to the caller's.
            EXPECT_LT(node->right, page.width()) << node->text;
            EXPECT_LT(node->bottom, page.height()) << node->text;
        }
    GR_freeBField(engine.handle, list, 0);
    GR_freeImage(nullptr, &image);
}

TEST(GlyphrecRecognition, PhotographedSmallPrintAndRuledTablesAreReadWhole)
{
    // Parts of flattened desk photographs: 9 point print read in the automatic layout, whose
    // long words lost their ends at the picture's own size, and a ruled table read as one
    // block, whose rules came back as rows of letters.
    struct Case {
        const char* file;
        const char* config;
        QString text;
    };
    // The empty string leaves the configuration as shipped. The other case starts with a line end,
    // so its setting stands on a line of its own even if the shipped file does not end with one.
    const Case cases[] = {
        {"small-print.png", "",
         QStringLiteral("The page document from the window all from searched and headings straightened evening "
                        "straightened are file the order printed the pictures as desk table cropped page books "
                        "folder offered all text a page the follow falls columns contracts in sheet stored falls "
                        "file headings and document simple layout on copied a layout picture the of and for image "
                        "thumbnails where document picture photograph. The simple and copied a every show in "
                        "headings file and its offered its archive document its the searched kept the in evening "
                        "operations reading the a books as be letters are and image on saved image stored merging "
                        "a picture be before operations and evening printing light.")},
        {"ruled-table.png", "\nmode1.layout = block\n",
         QStringLiteral("and folder is camera its is the its a show the the")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The pictures come from the source tree, found through an environment variable. If it is
        // unset or a file is missing, the image is null and the ASSERT below stops the test before
        // the engine is involved.
        const QImage page = QImage(QString::fromUtf8(qgetenv("TESSEL_SOURCE_DIR")) +
                                   QStringLiteral("/tests/glyphrec/data/") + QString::fromLatin1(c.file))
                                .convertToFormat(QImage::Format_Grayscale8);
        ASSERT_FALSE(page.isNull());
        // Declared before the engine, the folder is destroyed after it, so the configuration file
        // exists for as long as the engine does.
        QTemporaryDir dir;
        Engine engine;
        ASSERT_TRUE(engine.Start("en", 1, DataPath(), ConfigWith(dir, c.config)));
        QString text;
        int code = 0;
        std::string message;
        ASSERT_TRUE(engine.Recognize(page, text, code, message)) << message;
        EXPECT_GE(WordAccuracy(c.text, text, false), 0.99) << text.toStdString();
        // Nothing read that is not there: no letters made of rules.
        const QStringList read = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // The number of words must match exactly. This catches extra words that come with an
        // otherwise correct text.
        EXPECT_EQ(read.size(), c.text.split(QLatin1Char(' ')).size()) << text.toStdString();
    }
}

TEST(GlyphrecWords, EachPictureOfABatchHasItsOwnWords)
{
    Engine engine;
    ASSERT_TRUE(engine.Start("en"));
    QImage blank(400, 300, QImage::Format_Grayscale8);
    blank.fill(Qt::white);
    // The blank page sits in the middle on purpose: if results were stored only for pictures with
    // text, the third page's words would move to index 1 and the checks below would fail.
    const QImage pages[] = {EnglishPage(), blank,
                            CTextPageRenderer::Render(QStringLiteral("Second page of the batch"),
                                                      QStringLiteral("DejaVu Sans"), 32, 900)};
    std::vector<GR_Image*> images;
    for (const QImage& page : pages)
        images.push_back(CTextPageRenderer::ToEngineImage(page));
    // The batch call fills one list and one success flag for each picture, so both arrays have the
    // length of images and share its order.
    std::vector<GR_ResultNode*> lists(images.size(), nullptr);
    std::vector<int> ok(images.size(), 0);
    // The return value is the number of pictures recognised. The blank one is included, since a
    // page without text is a success.
    ASSERT_EQ(GR_extDoImageOCRBatch(engine.handle, images.data(), int(images.size()), lists.data(),
                                    ok.data(), nullptr, nullptr),
              3);
    WordList first, empty, third;
    ASSERT_TRUE(GR_extGetWords(engine.handle, 0, &first.words, &first.count));
    ASSERT_TRUE(GR_extGetWords(engine.handle, 1, &empty.words, &empty.count));
    ASSERT_TRUE(GR_extGetWords(engine.handle, 2, &third.words, &third.count));
    EXPECT_GE(WordAccuracy(kEnglish, first.Joined(), false), 0.95);
    EXPECT_EQ(empty.count, 0);
    EXPECT_EQ(empty.words, nullptr);
    EXPECT_EQ(third.Joined(), QStringLiteral("Second page of the batch"));
    // Both outputs start with values that cannot be mistaken for a result. Valid indices are 0 to
    // 2, so asking for 3 fails, and the call must still clear them to null and 0.
    GR_Word* none = reinterpret_cast<GR_Word*>(0x1);
    int noneCount = 7;
    EXPECT_FALSE(GR_extGetWords(engine.handle, 3, &none, &noneCount));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(noneCount, 0);
    // A single recognition replaces the batch's words.
    GR_ResultNode* list = nullptr;
    ASSERT_TRUE(GR_DoImageOCR(engine.handle, images[2], &list));
    // Index 1 was valid after the batch and is not any more, because the single recognition leaves
    // picture 0 only. The WordList objects above own their arrays and are not affected.
    EXPECT_FALSE(GR_extGetWords(engine.handle, 1, &none, &noneCount));
    GR_freeBField(engine.handle, list, 0);
    for (size_t i = 0; i < images.size(); ++i) {
        GR_freeBField(engine.handle, lists[i], 0);
        GR_freeImage(nullptr, &images[i]);
    }
}

TEST(GlyphrecHelperProcess, RestartKeepsTheHelperAndItsModels)
{
    Engine engine;
    ASSERT_TRUE(engine.Start("en"));
    QString text;
    int code = 0;
    std::string message;
    ASSERT_TRUE(engine.Recognize(EnglishPage(), text, code, message)) << message;
    // The process list is taken after a recognition, when a helper must exist; without the
    // emptiness check, two empty lists would also compare equal.
    const std::vector<pid_t> before = WorkerPids();
    ASSERT_FALSE(before.empty());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(engine.Start("en"));
        ASSERT_TRUE(engine.Recognize(EnglishPage(), text, code, message)) << message;
    }
    // Start closes the engine before opening it again, so equal process ids show that closing
    // leaves the helpers running. The whole list is compared, which also rules out additional
    // helpers.
    EXPECT_EQ(WorkerPids(), before);
}

TEST(GlyphrecHelperProcess, DeathMidRecognitionFailsTheCallAndTheNextStartWorks)
{
    const QImage page = EnglishPage();
    // SIGKILL ends a process without giving it a chance to react, while SIGSEGV and SIGABRT can be
    // caught by a handler. All three must look the same to the caller.
    for (int sig : {SIGKILL, SIGSEGV, SIGABRT}) {
        SCOPED_TRACE(sig);
        // Wrapped in an optional so that it can be ended halfway through the pass. The second
        // recognition below would otherwise be held like the first.
        std::optional<CHeldHelpers> held{std::in_place};
        Engine engine;
        ASSERT_TRUE(engine.Start("en"));
        GR_Image* image = CTextPageRenderer::ToEngineImage(page);
        ASSERT_NE(image, nullptr);
        GR_ResultNode* list = nullptr;
        // Neither 0 nor a success value, so a result that was never written is not taken for the
        // expected failure.
        int result = -1;
        // The call blocks while its helper is held, so it runs on its own thread and this one is
        // free to find the helper and kill it.
        std::thread recognition([&] { result = GR_DoImageOCR(engine.handle, image, &list); });
        // The helper has taken the picture and stands still: it dies in the middle of it.
        const pid_t helper = held->WaitForHeld(page.width());
        // kill treats 0 and negative values as process groups or as every process it may signal,
        // so a failed wait must not reach it.
        if (helper > 0) {
            kill(helper, sig);
            kill(helper, SIGCONT); // a caught signal is handled once it runs again
        }
        // The thread is joined before any ASSERT. An ASSERT returns from the test, and destroying
        // a thread that is still joinable terminates the whole program.
        recognition.join();
        ASSERT_GT(helper, 0) << "the helper never took the picture";
        EXPECT_EQ(result, 0);
        EXPECT_EQ(list, nullptr);
        int code = 0;
        const std::string message = LastError(engine.handle, code);
        EXPECT_EQ(code, GR_ERR_WORKER_DIED) << message;
        EXPECT_NE(message.find("helper process"), std::string::npos) << message;
        GR_freeImage(nullptr, &image);
        // Holding ends here, before the restart, so that the next helper can read its picture
        // without being stopped.
        held.reset();

        ASSERT_TRUE(engine.Start("en"));
        QString text;
        std::string again;
        ASSERT_TRUE(engine.Recognize(page, text, code, again)) << again;
        EXPECT_GE(WordAccuracy(kEnglish, text, false), 0.95);
    }
}

TEST(GlyphrecHelperProcess, IdleHelperKilledBetweenRecognitionsIsCollectedAndReplaced)
{
    Engine engine;
    ASSERT_TRUE(engine.Start("en"));
    QString text;
    int code = 0;
    std::string message;
    ASSERT_TRUE(engine.Recognize(EnglishPage(), text, code, message)) << message;
    // Between recognitions of a started engine and after it is closed, the helpers wait.
    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed);
        if (closed)
            engine.Close();
        const std::vector<pid_t> idle = WorkerPids();
        ASSERT_FALSE(idle.empty());
        for (pid_t pid : idle)
            kill(pid, SIGKILL);
        // Collected while nothing else happens, not left as zombies until the next start.
        EXPECT_TRUE(WaitFor([&] { return WorkerPids().empty(); }, std::chrono::seconds(20)));
        for (pid_t pid : idle)
            EXPECT_EQ(ProcessState(pid), 0) << pid;
        // The start after the kill needs no special handling by the caller: it works the same
        // whether the engine was still open, in which case Start closes it first, or closed
        // already.
        ASSERT_TRUE(engine.Start("en"));
        EXPECT_TRUE(engine.Recognize(EnglishPage(), text, code, message)) << message;
    }
}

TEST(GlyphrecInterface, UnknownUiLanguageReadsTheConfiguredDefault)
{
    QTemporaryDir dir;
    QFile::copy(QString::fromStdString(ConfigPath()), dir.filePath(QStringLiteral("Tracer_pc.cfg")));
    QFile config(dir.filePath(QStringLiteral("Tracer_pc.cfg")));
    ASSERT_TRUE(config.open(QIODevice::Append));
    config.write("ui = ger\n");
    config.close();
    Engine engine;
    // No interface language is set here, so the line "ui = ger" is what the engine falls back on.
    ASSERT_TRUE(engine.Start(nullptr, 1, DataPath(), config.fileName().toStdString()));
    EXPECT_TRUE(GR_extSetUILanguage(engine.handle, "fre"));
    // The earlier "fre" is accepted. For "xx" the call returns false, and its message names both
    // the unknown code and the languages read instead, deu+eng. These belong to the configured ger
    // and not to the French set just before.
    EXPECT_FALSE(GR_extSetUILanguage(engine.handle, "xx"));
    int code = 0;
    const std::string message = LastError(engine.handle, code);
    EXPECT_EQ(code, GR_ERR_ARGUMENT);
    EXPECT_NE(message.find("\"xx\""), std::string::npos) << message;
    EXPECT_NE(message.find("deu+eng"), std::string::npos) << message;
}

TEST(GlyphrecInterface, ChosenDocumentLanguagesStandForTheInterfacesUntilTheNextStart)
{
    const QString german = QStringLiteral("Über den Wolken muss die Freiheit wohl grenzenlos sein. Größere Straßen "
                                          "führen durch München und Köln.");
    const QImage page = CTextPageRenderer::Render(german, QStringLiteral("DejaVu Sans"), 36, 1400);
    Engine engine;
    ASSERT_TRUE(engine.Start("en", 2));
    char languages[64] = "";
    EXPECT_GT(GR_extGetLanguages(engine.handle, languages, sizeof languages), 0);
    EXPECT_STREQ(languages, "eng");
    ASSERT_TRUE(GR_extSetLanguages(engine.handle, "deu+eng"));
    // The return value is the length without the terminator: "deu+eng" has 7 characters and needs
    // 8 bytes.
    EXPECT_EQ(GR_extGetLanguages(engine.handle, languages, sizeof languages), 7);
    EXPECT_STREQ(languages, "deu+eng");
    // Four bytes cannot hold the 8 needed. The result is 0 and not a shortened list, since half a
    // list of languages would name something else.
    EXPECT_EQ(GR_extGetLanguages(engine.handle, languages, 4), 0); // does not fit
    // The rejected forms are a path, an empty item in the middle, the word ui alone and within a
    // list, and an empty item at the start. In the configuration file ui is a valid entry, but
    // here the list has to name data files.
    for (const char* bad : {"../deu", "deu++eng", "ui", "deu+ui", "+eng"}) {
        EXPECT_FALSE(GR_extSetLanguages(engine.handle, bad)) << bad;
        int code = 0;
        LastError(engine.handle, code);
        EXPECT_EQ(code, GR_ERR_ARGUMENT) << bad;
    }
    EXPECT_EQ(GR_extGetLanguages(engine.handle, languages, sizeof languages), 7) << "a bad list changes nothing";

    // Mode 1 reads the interface's languages, so the German page keeps its umlauts with the
    // English interface once German is chosen, and loses them again after a fresh start.
    ASSERT_TRUE(engine.Start("en", 1));
    // The choice is made after the start because a start drops it; made before, it would have no
    // effect on this reading.
    ASSERT_TRUE(GR_extSetLanguages(engine.handle, "deu+eng"));
    QString text;
    int code = 0;
    std::string message;
    ASSERT_TRUE(engine.Recognize(page, text, code, message)) << message;
    EXPECT_GE(WordAccuracy(german, text, false), 0.95) << text.toStdString();
    ASSERT_TRUE(engine.Start("en", 1));
    ASSERT_TRUE(engine.Recognize(page, text, code, message)) << message;
    // The same page and the same limit as above, with the opposite expectation. If this started to
    // pass 0.95, the check above would no longer prove that German was in use.
    EXPECT_LT(WordAccuracy(german, text, false), 0.95) << text.toStdString();

    // The name is well formed, so setting it succeeds. That there is no such language file shows
    // only at recognition, as GR_ERR_DATA.
    ASSERT_TRUE(GR_extSetLanguages(engine.handle, "xyz"));
    EXPECT_FALSE(engine.Recognize(page, text, code, message));
    EXPECT_EQ(code, GR_ERR_DATA) << message;
    EXPECT_FALSE(GR_extSetLanguages(nullptr, "eng"));
}

TEST(GlyphrecHelperProcess, HungHelperIsGivenUpWhenThePicturesTimeIsUp)
{
    // A helper that stands still is stopped once the picture's time is up: the base time
    // plus the time per million pixels, never more than the configured time-out.
    const struct {
        const char* what;
        const char* lines;
    } cases[] = {
        {"time for the picture's size", "timeout = 600\ntimeout.base = 1\ntimeout.per_megapixel = 1\n"},
        {"capped by the time-out", "timeout = 1\ntimeout.base = 600\n"},
    };
    const QImage page = EnglishPage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const std::string config = ConfigWith(dir, c.lines);
        // Created before the engine is started, so that it is in place when the helper takes its
        // picture. It is destroyed at the end of each pass, which leaves the last recognition
        // below free of it.
        CHeldHelpers held;
        Engine engine;
        ASSERT_TRUE(engine.Start("en", 1, DataPath(), config));
        QString text;
        int code = 0;
        std::string message;
        // No second thread is needed here, because the time limit under test is what brings the
        // blocked call back.
        EXPECT_FALSE(engine.Recognize(page, text, code, message)); // held all along
        EXPECT_EQ(code, GR_ERR_TIMEOUT) << message;
        EXPECT_TRUE(held.Held().empty()) << "the hung helper was stopped";
    }
    Engine engine;
    ASSERT_TRUE(engine.Start("en"));
    QString text;
    int code = 0;
    std::string message;
    EXPECT_TRUE(engine.Recognize(page, text, code, message)) << message;
}

namespace {

// A queue over rendered pages for GR_extDoImageOCRQueue, recording what the engine reports.
struct PageQueue {
    // The queue owns these pictures until it is destroyed. The engine only borrows the pointers it
    // is handed by the image callback.
    std::vector<GR_Image*> images;
    // Written on the thread that runs the queue and polled from the test's thread meanwhile, hence
    // atomic. texts and finishOrder are plain members and may be read only after that thread has
    // been joined.
    std::vector<std::atomic<int>> codes; // per image; -1 until its done call
    std::vector<QString> texts;
    std::vector<int> finishOrder;    // indices in the order their done calls came
    std::function<bool()> cancel;    // may be empty
    std::atomic<int> asked{0};       // images the engine has asked for
    GR_HANDLE handle = nullptr;

    explicit PageQueue(const std::vector<QImage>& pages)
    {
        for (const QImage& page : pages)
            images.push_back(CTextPageRenderer::ToEngineImage(page));
        // Atomics can be neither copied nor moved, so the vector cannot be resized. It is built at
        // its full length and moved in as a whole, after which each element is set.
        codes = std::vector<std::atomic<int>>(pages.size());
        for (std::atomic<int>& code : codes)
            code = -1;
        texts.resize(pages.size());
    }
    ~PageQueue()
    {
        for (GR_Image*& image : images)
            GR_freeImage(nullptr, &image);
    }
    // Runs all pictures through the engine and returns how many were recognised. It blocks until
    // the queue is finished, so tests that watch the progress call it on a thread of their own.
    int Run(GR_HANDLE engine)
    {
        handle = engine;
        // The braces zero every field first, so whatever is not set below is null or 0. The
        // callbacks are lambdas without captures, as only those convert to plain function
        // pointers; they reach this object through context.
        GR_ImageQueue queue{};
        queue.context = this;
        queue.count = int(images.size());
        queue.image = [](void* context, int index) {
            auto& self = *static_cast<PageQueue*>(context);
            ++self.asked;
            return self.images[size_t(index)];
        };
        queue.done = [](void* context, int index, GR_ResultNode* list, int ok, int code, const char* message,
                        const GR_Word*, int) {
            auto& self = *static_cast<PageQueue*>(context);
            // The code is stored before the text. Seeing a code from another thread therefore does
            // not mean that the text is there yet.
            self.codes[size_t(index)] = code;
            self.texts[size_t(index)] = ok ? Assemble(self.handle, list) : QString::fromUtf8(message);
            self.finishOrder.push_back(index);
            // The list becomes the callback's to free, and that happens after Assemble has read
            // it. It is passed on failure too, when it may be null.
            GR_freeBField(self.handle, list, 0);
        };
        queue.cancelled = [](void* context) {
            auto& self = *static_cast<PageQueue*>(context);
            // The first half protects against an unset function, since calling an empty
            // std::function throws.
            return self.cancel && self.cancel() ? 1 : 0;
        };
        return GR_extDoImageOCRQueue(handle, &queue);
    }
};

} // namespace

TEST(GlyphrecHelperProcess, QueueGoesOnWhileOneHelperHangsAndCancelGivesItUp)
{
    // Two helpers; the one that takes the narrow picture hangs. The other reads every other
    // picture meanwhile, and cancelling then gives the hung one up at once.
    QTemporaryDir dir;
    const std::string config = ConfigWith(dir, "parallel = 2\n");
    const QImage page = EnglishPage();
    const QImage narrow = EnglishPage(32, 1000);
    PageQueue queue({page, narrow, page, page});
    std::atomic<bool> othersRead{false};
    // Cancelling depends on a flag that this test sets itself, so it happens only after the other
    // three pictures are done or the wait for them has run out.
    queue.cancel = [&] { return othersRead.load(); };
    CHeldHelpers held;
    Engine engine;
    ASSERT_TRUE(engine.Start("en", 1, DataPath(), config));
    // With one helper the narrow picture would block all those after it. The skip comes before the
    // thread is started, because it returns from the test at once.
    if (GR_extGetParallelism(engine.handle) < 2)
        GTEST_SKIP() << "a single core recognises one picture at a time";
    std::atomic<int> recognised{-1};
    std::thread batch([&] { recognised = queue.Run(engine.handle); });
    const bool hung = held.WaitForHeld(narrow.width()) != 0;
    const bool others = WaitFor(
        [&] {
            // A helper stops at every picture it takes, so releasing it once is not enough; each
            // round of the wait releases all except the one with the narrow picture.
            held.ContinueAllBut(narrow.width());
            int read = 0;
            for (const std::atomic<int>& code : queue.codes)
                read += code.load() == GR_OK ? 1 : 0;
            return read == 3;
        },
        std::chrono::seconds(120));
    // Set even when the wait above failed, because otherwise the batch would never end and the
    // join below would block.
    othersRead = true;
    const bool ended = WaitFor([&] { return recognised.load() >= 0; }, std::chrono::seconds(20));
    if (!ended)
        EndIdleHelpers(); // never leave the batch thread waiting
    batch.join();
    ASSERT_TRUE(hung) << "no helper took the narrow picture";
    EXPECT_TRUE(others) << "the other pictures waited for the hung helper";
    EXPECT_TRUE(ended);
    // Only the three pictures read count. The cancelled one still gets its done call, so four
    // calls are recorded and its index, 1, comes last.
    EXPECT_EQ(recognised.load(), 3);
    EXPECT_EQ(queue.codes[1].load(), GR_ERR_CANCELLED) << queue.texts[1].toStdString();
    ASSERT_EQ(queue.finishOrder.size(), 4u);
    EXPECT_EQ(queue.finishOrder.back(), 1);
    for (int i : {0, 2, 3})
        EXPECT_GE(WordAccuracy(kEnglish, queue.texts[size_t(i)], false), 0.95) << i;
    EXPECT_TRUE(held.Held().empty()) << "the hung helper was stopped";
}

TEST(GlyphrecHelperProcess, ABatchReadsOnePicturePerCoreAsFarAsTheMemoryGoes)
{
    // The batch runs on a thread kept to `cores` of this test's cores; every helper stops at
    // the picture it takes, so the helpers held are the pictures read at once.
    struct Case {
        size_t cores;
        const char* lines;
        int expected;
        const char* what;
    } cases[] = {
        {1, "parallel = 0\n", 1, "one core"},
        {2, "parallel = 0\n", 2, "two cores, automatic"},
        {3, "parallel = 0\n", 3, "three cores, automatic"},
        {3, "parallel = 2\n", 2, "an explicit cap below the cores"},
        {2, "parallel = 0\nhelper.memory = 1000000\n", 1, "memory for one helper only"},
    };
    const size_t own = OwnCpus().size();
    const QImage page = EnglishPage(32, 700);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.cores > own)
            continue; // this machine lends the test fewer cores
        QTemporaryDir dir;
        const std::string config = ConfigWith(dir, c.lines);
        // Two pictures more than can be read at once: with 3 expected there are 5, so an engine
        // that ran too many helpers or took pictures too early would have some left to show it
        // with.
        PageQueue queue(std::vector<QImage>(size_t(c.expected) + 2, page));
        CHeldHelpers held;
        std::atomic<int> parallelism{0}, recognised{-1};
        std::thread batch([&] {
            // The limit is set on this thread before the engine is started, and the engine both
            // starts and runs here, so it counts the reduced cores. The test's own thread keeps
            // all of its cores for the next case.
            if (!KeepToCores(c.cores)) {
                // Any value of 0 or more ends the waits below. Without it a failed setup would
                // only be noticed when the time was up.
                recognised = 0;
                return;
            }
            Engine engine;
            if (!engine.Start("en", 1, DataPath(), config)) {
                recognised = 0;
                return;
            }
            parallelism = GR_extGetParallelism(engine.handle);
            recognised = queue.Run(engine.handle);
        });
        const bool allHeld = WaitFor([&] { return int(held.Held().size()) >= c.expected || recognised.load() >= 0; },
                                     std::chrono::seconds(120));
        // Both numbers are taken while the helpers stand still. After the first release more
        // pictures are asked for, and the count would no longer show how many were taken at once.
        const size_t heldAtOnce = held.Held().size();
        const int askedAtOnce = queue.asked.load();
        const bool ended = WaitFor(
            [&] {
                // No picture is -1 wide, so this releases every helper. It is repeated because
                // each one stops again at its next picture.
                held.ContinueAllBut(-1);
                return recognised.load() >= 0;
            },
            std::chrono::seconds(300));
        if (!ended)
            EndIdleHelpers(); // never leave the batch thread waiting
        batch.join();
        EXPECT_TRUE(allHeld && ended);
        EXPECT_EQ(parallelism.load(), c.expected);
        EXPECT_EQ(heldAtOnce, size_t(c.expected));
        EXPECT_EQ(askedAtOnce, c.expected) << "no picture is taken up before a helper is free";
        EXPECT_EQ(recognised.load(), c.expected + 2);
    }
}

namespace {

// Bytes the process has read so far (files and sockets), from /proc/<pid>/io; -1 unknown.
long long BytesRead(pid_t pid)
{
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    long long value = -1;
    // The file consists of lines with a name, a colon and a number, so reading word and number in
    // turn walks through it. If it cannot be opened the loop never runs and the -1 remains, which
    // then fails the comparison with the file size.
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

} // namespace

TEST(GlyphrecHelperProcess, EveryHelperOfABatchHasLoadedItsLanguageWhenItsFirstPictureComes)
{
    // The helpers started for a batch load their language data while the pictures are still
    // being handed over: a helper stopped as it takes its first picture has read the language
    // file already, not only the picture.
    QTemporaryDir dir;
    // A single language is fixed so that the size of one file is the amount each helper must have
    // read.
    const std::string config = ConfigWith(dir, "parallel = 2\nmode1.languages = eng\n");
    const QImage page = EnglishPage(32, 700);
    const long long languageFile = QFileInfo(QString::fromStdString(DataPath() + "/eng.traineddata")).size();
    ASSERT_GT(languageFile, 0);
    PageQueue queue(std::vector<QImage>(3, page));
    CHeldHelpers held;
    Engine engine;
    ASSERT_TRUE(engine.Start("en", 1, DataPath(), config));
    // The engine's own number is used instead of the 2 asked for, so the test also works where a
    // single core allows only one helper.
    const size_t helpers = size_t(GR_extGetParallelism(engine.handle));
    std::atomic<int> recognised{-1};
    std::thread batch([&] { recognised = queue.Run(engine.handle); });
    const bool allHeld = WaitFor([&] { return held.Held().size() >= helpers || recognised.load() >= 0; },
                                 std::chrono::seconds(120));
    std::map<pid_t, long long> readBeforePicture;
    // Read while the helpers are stopped at their first picture and before any is released. Later
    // the counter would also include what they read afterwards.
    for (const auto& [pid, width] : held.Held())
        readBeforePicture[pid] = BytesRead(pid);
    const bool ended = WaitFor(
        [&] {
            held.ContinueAllBut(-1);
            return recognised.load() >= 0;
        },
        std::chrono::seconds(300));
    if (!ended)
        EndIdleHelpers(); // never leave the batch thread waiting
    batch.join();
    ASSERT_TRUE(allHeld && ended);
    EXPECT_EQ(recognised.load(), 3);
    // Each helper must have an entry. Without this check a helper missing from the map would go
    // unnoticed by the loop below.
    ASSERT_EQ(readBeforePicture.size(), helpers);
    for (const auto& [pid, bytes] : readBeforePicture)
        EXPECT_GE(bytes, languageFile) << "helper " << pid << " had read only " << bytes << " bytes";
}

TEST(GlyphrecBadInput, ImagesThatCannotBeRecognised)
{
    GR_Image* image = nullptr;
    EXPECT_EQ(GR_allocImage(nullptr, &image, 0, 0, 255), 0);
    EXPECT_EQ(image, nullptr);
    // The region's edges are 16-bit integers with a maximum of 32767, so the last column of a
    // picture 40000 wide could not be named.
    EXPECT_EQ(GR_allocImage(nullptr, &image, 40000, 10, 255), 0);
    EXPECT_EQ(GR_allocImage(nullptr, nullptr, 10, 10, 255), 0);

    Engine engine;
    ASSERT_TRUE(engine.Start("en"));
    // Edges are inclusive, so in a picture 100 wide the last valid right edge is 99, and 100 is
    // already one too far. The first case has a valid region and fails because of the picture's
    // size alone.
    struct Case {
        int width, height, left, top, right, bottom;
    } cases[] = {
        {1, 1, 0, 0, 0, 0},          // a single pixel
        {100, 100, 0, 0, 100, 99},   // region past the right edge
        {100, 100, 50, 0, 40, 99},   // region inside out
        {100, 100, -1, 0, 99, 99},   // negative left
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(GR_allocImage(nullptr, &image, c.width, c.height, 255));
        image->left = int16_t(c.left);
        image->top = int16_t(c.top);
        image->right = int16_t(c.right);
        image->bottom = int16_t(c.bottom);
        GR_ResultNode* list = nullptr;
        EXPECT_EQ(GR_DoImageOCR(engine.handle, image, &list), 0);
        int code = 0;
        const std::string message = LastError(engine.handle, code);
        EXPECT_EQ(code, GR_ERR_IMAGE) << message;
        EXPECT_FALSE(message.empty());
        GR_freeImage(nullptr, &image);
    }
    GR_ResultNode* list = nullptr;
    // Null arguments are answered with 0 like any other failure and do not crash, whether the
    // picture, the engine or everything is missing.
    EXPECT_EQ(GR_DoImageOCR(engine.handle, nullptr, &list), 0);
    EXPECT_EQ(GR_DoImageOCR(nullptr, nullptr, &list), 0);
    EXPECT_EQ(GR_DoLineOCR(nullptr, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(GR_CloseOCR(nullptr), 0);
    int code = 0;
    LastError(nullptr, code);
    EXPECT_EQ(code, GR_ERR_NOT_STARTED);
}

TEST(GlyphrecBadInput, StartFailuresExplainThemselves)
{
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString();
    auto write = [&](const std::string& name, const std::string& content) {
        // The stream is a temporary that is closed at the end of the statement, so the file is
        // complete before its path is returned.
        std::ofstream(base + "/" + name, std::ios::binary) << content;
        return base + "/" + name;
    };
    const std::string badConfig = write("bad.cfg", "languages.en = eng\nnonsense line\n");
    const std::string escaping = write("escape.cfg", "mode1.languages = ../../etc/passwd\n");
    struct Case {
        std::string data, config;
        int mode, code;
        const char* mentions;
    } cases[] = {
        {DataPath(), base + "/missing.cfg", 1, GR_ERR_CONFIG, "missing.cfg"},
        {DataPath(), badConfig, 1, GR_ERR_CONFIG, "line 2"},
        {DataPath(), escaping, 1, GR_ERR_CONFIG, "line 1"},
        {base + "/no-such-folder", ConfigPath(), 1, GR_ERR_DATA, "no-such-folder"},
        {DataPath(), ConfigPath(), 3, GR_ERR_ARGUMENT, "mode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        // GR_StartOCR is called directly, because a failed start still has to deliver a handle: it
        // is the only way to ask for the reason, and it must be closed like a working one.
        GR_HANDLE handle = nullptr;
        EXPECT_EQ(GR_StartOCR(&handle, c.data.c_str(), c.config.c_str(), c.mode, 3), 0);
        ASSERT_NE(handle, nullptr);
        int code = 0;
        const std::string message = LastError(handle, code);
        EXPECT_EQ(code, c.code) << message;
        EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
        // A recognition on the failed engine fails and keeps the start's explanation.
        GR_Image* image = CTextPageRenderer::ToEngineImage(EnglishPage());
        GR_ResultNode* list = nullptr;
        EXPECT_EQ(GR_DoImageOCR(handle, image, &list), 0);
        int after = 0;
        LastError(handle, after);
        // The code is still the one from the start. Had the recognition replaced it with one of
        // its own, the caller would lose the actual cause.
        EXPECT_EQ(after, c.code);
        GR_freeImage(nullptr, &image);
        EXPECT_EQ(GR_CloseOCR(&handle), 1);
        EXPECT_EQ(handle, nullptr);
    }
}

TEST(GlyphrecBadInput, MissingOrDamagedLanguageFiles)
{
    QTemporaryDir dir;
    const std::string data = dir.path().toStdString();
    std::ifstream real(std::string(GLYPHREC_TESSDATA_DIR) + "/eng.traineddata", std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function and not a string.
    std::string bytes((std::istreambuf_iterator<char>(real)), std::istreambuf_iterator<char>());
    // Makes sure that the real file was found and that cutting it to 65536 bytes below removes a
    // substantial part of it.
    ASSERT_GT(bytes.size(), 100000u);
    struct Case {
        const char* what;
        std::string content; // of eng.traineddata; empty: no file
        const char* mentions;
    } cases[] = {
        {"missing", "", "missing"},
        {"random bytes", std::string(50000, '\x5a'), "damaged"},
        {"truncated", bytes.substr(0, 65536), "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is shared by all cases, so the file from the previous one is removed first.
        QFile::remove(QString::fromStdString(data + "/eng.traineddata"));
        if (!c.content.empty())
            std::ofstream(data + "/eng.traineddata", std::ios::binary) << c.content;
        Engine engine;
        // The start succeeds even with the language file missing or damaged. The data is judged
        // only when a picture is read, which is where the error has to be explained.
        ASSERT_TRUE(engine.Start("en", 1, data));
        QString text;
        int code = 0;
        std::string message;
        EXPECT_FALSE(engine.Recognize(EnglishPage(), text, code, message));
        EXPECT_EQ(code, GR_ERR_DATA) << message;
        EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
        EXPECT_NE(message.find("eng.traineddata"), std::string::npos) << message;
    }
}

TEST(GlyphrecInterface, Utf8ResultsSurviveBothCodeModes)
{
    Engine engine;
    ASSERT_TRUE(engine.Start("cht"));
    EXPECT_FALSE(GR_extSetTextEncoding(nullptr, GR_TEXT_UTF8));
    EXPECT_FALSE(GR_extSetTextEncoding(engine.handle, 7));
    // Characters from several scripts, so that no single legacy code page is likely to hold them
    // all. They are separated by spaces.
    const std::string text = "\u20ac \u00a9 \u00e4 \u0142 \ud55c";
    // Without the addition the traditional-Chinese code page loses what it cannot hold.
    {
        std::string gb = "\xA2\xE3"; // GB18030 euro sign
        std::vector<char> buffer(gb.begin(), gb.end());
        buffer.push_back('\0');
        ASSERT_TRUE(GR_CodeConvert(engine.handle, buffer.data(), 2));
        // The whole two-byte character becomes one question mark, so the loss is visible and the
        // text stays terminated.
        EXPECT_STREQ(buffer.data(), "?");
    }
    ASSERT_TRUE(GR_extSetTextEncoding(engine.handle, GR_TEXT_UTF8));
    for (int codeMode : {1, 2}) {
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        ASSERT_TRUE(GR_CodeConvert(engine.handle, buffer.data(), codeMode));
        // With UTF-8 chosen the conversion leaves the bytes alone, whichever direction is asked
        // for.
        EXPECT_EQ(std::string(buffer.data()), text) << codeMode;
    }
    // A restart goes back to the code pages the callers of the plain calls expect.
    ASSERT_TRUE(engine.Start("cht"));
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    ASSERT_TRUE(GR_CodeConvert(engine.handle, buffer.data(), 2));
    // The same bytes are converted again and come out changed, which shows that the choice of
    // UTF-8 does not outlive a start.
    EXPECT_NE(std::string(buffer.data()), text);
}

TEST(GlyphrecInterface, VersionNamesEngineAndTesseract)
{
    char version[256];
    ASSERT_TRUE(GR_GetVersionString(version, sizeof version));
    EXPECT_NE(std::string(version).find("glyphrec"), std::string::npos);
    EXPECT_NE(std::string(version).find("Tesseract 5."), std::string::npos) << version;
    char tiny[5];
    ASSERT_TRUE(GR_GetVersionString(tiny, sizeof tiny));
    // A buffer that is too small gets the first four characters and the terminator, and the call
    // still succeeds. GR_extGetLanguages differs here: it returns 0 when its text does not fit.
    EXPECT_EQ(std::string(tiny), "glyp");
}

TEST(GlyphrecInterface, ExportsOnlyTheEngineCalls)
{
    Dl_info info{};
    // Looks up which loaded file the function comes from, so that the library in actual use is
    // examined and no path has to be configured.
    ASSERT_TRUE(dladdr(reinterpret_cast<void*>(&GR_StartOCR), &info));
    const std::string command =
        std::string("nm -D --defined-only '") + info.dli_fname + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[512];
    std::vector<std::string> exported;
    while (std::fgets(line, sizeof line, pipe)) {
        std::istringstream in(line);
        std::string address, type, name;
        // Capital letters mark global symbols: T for code, D for initialised data and B for zeroed
        // data. Lines that do not have all three parts are skipped.
        if (in >> address >> type >> name && (type == "T" || type == "D" || type == "B"))
            exported.push_back(name);
    }
    pclose(pipe);
    if (exported.empty())
        GTEST_SKIP() << "nm not available";
    // rfind with start position 0 can match only at the very beginning, so a result of 0 means
    // that the name starts with GR_.
    for (const std::string& name : exported)
        EXPECT_EQ(name.rfind("GR_", 0), 0u) << name;
    // A fixed number, so every call added to or removed from the interface has to be entered here
    // too. It also notices a call that is missing altogether, which the prefix check cannot.
    EXPECT_EQ(exported.size(), 23u);
}

int main(int argc, char** argv)
{
    // Qt needs the application object before fonts can be used, and the tests render their pages
    // with them. It is created first and lives until all tests have run.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
