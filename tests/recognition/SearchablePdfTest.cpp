// Searchable PDF files from real recognitions: text pages drawn with Qt in four languages are
// recognised by the glyphrec engine as a batch picture is, kept with their words, exported,
// and read back with qpdf and pdftotext.
#include "PdfTools.h"
#include "RenderedText.h"

#include "config/ConfigFile.h"
#include "document/pdf/PdfExport.h"
#include "recognition/PictureFileRecognition.h"
#include "recognition/RecognitionSession.h"
#include "recognition/RecognizedTexts.h"
#include "recognition/TextLayerWords.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPolygonF>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>

namespace {

const QString kFailure = QStringLiteral("The text could not be recognised.");

QString ProgramFolder() {
    const QByteArray dir = qgetenv("TESSEL_PROGRAM_DIR");
    // The slash at the end lets callers append relative paths directly. With the variable unset
    // the result is empty, and those paths count from the working directory.
    return dir.isEmpty() ? QString() : QString::fromLocal8Bit(dir) + QLatin1Char('/');
}

// A page of text and the boxes its words (characters, for scripts without spaces) were drawn
// in: from where the word starts to where it ends, over the whole height of its line.
struct DrawnPage {
    QImage image;
    std::vector<QRectF> boxes;
};

// Lays the text out once and uses that layout both to paint the page and to compute the boxes, so
// the boxes match the painted glyph positions. The picture is created after the layout because its
// height follows from the number of lines.
DrawnPage Draw(const QString& text, const QString& family, int pixelSize, int width, bool perCharacter) {
    QFont font(family);
    font.setPixelSize(pixelSize);
    const int margin = pixelSize * 2;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = margin;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width - 2 * margin);
        line.setPosition(QPointF(margin, y));
        // Advancing by 1.3 line heights leaves a gap between lines, so boxes of neighbouring lines
        // do not overlap and a word placed on the wrong height can miss them all.
        y += line.height() * 1.3;
    }
    layout.endLayout();
    DrawnPage page;
    page.image = QImage(width, int(y) + margin, QImage::Format_RGB32);
    page.image.fill(Qt::white);
    {
        QPainter painter(&page.image);
        painter.setPen(Qt::black);
        // The origin is zero because the line positions already include the margin.
        layout.draw(&painter, QPointF(0, 0));
    }
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        int start = -1;
        const int end = line.textStart() + line.textLength();
        // Runs one step past the last character so that a word touching the line's end is closed
        // too. The test for k == end comes first, which keeps text.at(k) from reading beyond the
        // text.
        for (int k = line.textStart(); k <= end; ++k) {
            const bool space = k == end || text.at(k).isSpace();
            // For "ab c" in word mode, boxes close at k = 2 and at the end, covering 0 to 2 and 3
            // to 4. In character mode a box closes at the very next position, giving 0 to 1, 1 to
            // 2 and 3 to 4.
            if (start >= 0 && (space || perCharacter)) {
                const qreal x0 = line.cursorToX(start), x1 = line.cursorToX(k);
                page.boxes.emplace_back(QPointF(x0, line.y()), QPointF(x1, line.y() + line.height()));
                // Must be reset before the check below: in character mode the character that
                // closes one box also opens the next.
                start = -1;
            }
            if (!space && start < 0)
                start = k;
        }
    }
    return page;
}

QStringList Words(const QString& text) {
    static const QRegularExpression kSpace(QStringLiteral("\\s+"));
    return text.split(kSpace, Qt::SkipEmptyParts);
}

// The share of the neighbouring word pairs of `reference` that also stand next to each other,
// in that order, in `found`: lines read into each other or words run together break pairs.
double PairsInOrder(const QStringList& reference, const QStringList& found) {
    // With fewer than two words there is no pair to judge. Returning 0 avoids a division by zero
    // and fails the caller's threshold instead of passing by accident.
    if (reference.size() < 2)
        return 0.0;
    // Counts how often a pair occurs, because common word pairs may repeat in a text.
    std::map<std::pair<QString, QString>, int> pairs;
    for (qsizetype i = 0; i + 1 < found.size(); ++i)
        ++pairs[{found.at(i), found.at(i + 1)}];
    int kept = 0;
    for (qsizetype i = 0; i + 1 < reference.size(); ++i) {
        auto it = pairs.find({reference.at(i), reference.at(i + 1)});
        if (it != pairs.end() && it->second > 0) {
            // Uses up one occurrence, so a repeated pair cannot be credited more often than it was
            // found. For the reference "a b a b" and the found text "a b", one of three pairs is
            // kept.
            --it->second;
            ++kept;
        }
    }
    return double(kept) / double(reference.size() - 1);
}

// Builds a fresh session for one picture, with data paths given relative to the program folder.
// `ui` is the interface language, which is the one language setting the test makes.
PictureFileRecognition::Result Recognise(const QString& picture, const char* ui) {
    CConfigFile config;
    config.SetString(QStringLiteral("OCR_INDENTIFY"), QStringLiteral("DataPath"), QStringLiteral("ocr/tessdata"));
    config.SetString(QStringLiteral("OCR_INDENTIFY"), QStringLiteral("ConfigPath"), QStringLiteral("ocr"));
    CRecognitionSession session(config, ProgramFolder());
    session.SetUiLanguage(QLatin1String(ui));
    return PictureFileRecognition::RecognizeFile(session, picture, 1, 1, kFailure);
}

// One language to try. `ui` is the program's own language code and `data` the name of the engine's
// data file, and the two can differ, as "ger" and "deu" do. `format` becomes the picture's file
// suffix, and `perCharacter` selects both how boxes are cut and how accuracy is counted.
struct LanguageCase {
    const char* ui;
    const char* data;
    const char* family;
    const char* format;
    bool perCharacter;
    QString text;
};

} // namespace

TEST(SearchablePdf, RecognisedPagesInFourLanguagesAreFoundWhereTheWordsStand) {
    const LanguageCase cases[] = {
        {"en", "eng", "DejaVu Serif", "jpg", false,
         QStringLiteral("The quick brown fox jumps over the lazy dog. A document camera looks down on the page "
                        "lying on the desk and takes a photograph of it. Later the text of each page is "
                        "recognised and can be searched, edited and saved as a file.")},
        {"ger", "deu", "DejaVu Sans", "png", false,
         QStringLiteral("Die Dokumentenkamera liegt über dem Schreibtisch und fotografiert jede Seite. Größere "
                        "Bücher werden Blatt für Blatt aufgenommen und gespeichert. Äpfel, Öfen und Übungen "
                        "gehören zur Straße.")},
        {"ch", "chi_sim", "Noto Sans CJK SC", "jpg", true,
         QStringLiteral("文档摄像头放在桌子上方，拍摄每一页文件。程序会把图片摆正，裁剪到纸张大小，并保存到选定的文件夹。"
                        "之后可以识别每一页的文字，进行搜索、编辑并保存为文本文件。")},
        {"jp", "jpn", "Noto Sans CJK JP", "png", true,
         QStringLiteral("書画カメラは机の上に置かれた書類を撮影します。プログラムは写真をまっすぐに直し、"
                        "用紙の大きさに切り取って、選んだフォルダーに保存します。その後、各ページの文字を認識して、"
                        "検索や編集をしたり、ファイルとして保存したりできます。")},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.ui);
        // A failed ASSERT leaves the whole test, so the remaining languages are not tried; the
        // trace above names the language that stopped it.
        ASSERT_TRUE(QFile::exists(ProgramFolder() + QStringLiteral("ocr/tessdata/") + QLatin1String(c.data) +
                                  QStringLiteral(".traineddata")));
        // Qt silently substitutes another font for a missing family, which could lack the glyphs
        // of this script.
        ASSERT_TRUE(RenderedText::HasFont(QLatin1String(c.family)));
        const DrawnPage page = Draw(c.text, QLatin1String(c.family), c.perCharacter ? 44 : 36, 1600, c.perCharacter);
        const QString picture = dir.filePath(QLatin1String(c.ui) + QLatin1Char('.') + QLatin1String(c.format));
        // With no format named, Qt chooses it from the file suffix, so the cases cover both JPEG
        // and PNG input.
        ASSERT_TRUE(page.image.save(picture, nullptr, 92));

        CConfigFile config;
        config.SetString(QStringLiteral("OCR_INDENTIFY"), QStringLiteral("DataPath"), QStringLiteral("ocr/tessdata"));
        config.SetString(QStringLiteral("OCR_INDENTIFY"), QStringLiteral("ConfigPath"), QStringLiteral("ocr"));
        CRecognitionSession session(config, ProgramFolder());
        session.SetUiLanguage(QLatin1String(c.ui));
        PictureFileRecognition::Result result = PictureFileRecognition::RecognizeFile(session, picture, 1, 1, kFailure);
        ASSERT_FALSE(result.words.words.empty()) << result.text.toStdString();
        // The drawn boxes are in pixels of this picture, so the recognised words must refer to the
        // same size for the positions below to be comparable.
        EXPECT_EQ(result.words.pictureSize, page.image.size());
        CRecognizedTexts texts;
        // Text and words are stored under the picture's path, the same key that ForExport is asked
        // for next.
        texts.Set(picture, result.text);
        texts.SetWords(picture, result.words);
        const std::vector<PictureWords> layers{TextLayerWords::ForExport(texts, picture)};
        // There is one layer per exported picture, in the same order, and no recognised word may
        // be lost on the way into it.
        ASSERT_EQ(layers[0].words.size(), result.words.words.size());

        const QString target = dir.filePath(QLatin1String(c.ui) + QStringLiteral(".pdf"));
        PdfExportError error;
        ASSERT_TRUE(ExportPicturesToPdf({picture}, target, &error, &layers)) << error.path.toStdString() << error.detail.toStdString();
        QString check;
        EXPECT_TRUE(PdfTools::Check(target, check)) << check.toStdString();

        QStringList recognised;
        for (const RecognizedWord& word : result.words.words)
            recognised << word.text;
        const QString found = PdfTools::Text(target);
        // Compares with what the engine read, not with the drawn text, so misreadings do not count
        // here, only losses in the export. The limit is tight for short pages: one word lost out
        // of 45 gives about 0.978 and fails.
        EXPECT_GE(RenderedText::Accuracy(recognised.join(QLatin1Char(' ')), found, c.perCharacter), 0.98)
            << found.toStdString();

        const std::vector<PdfTools::WordBox> boxes = PdfTools::Words(target);
        ASSERT_FALSE(boxes.empty());
        int inside = 0;
        for (const PdfTools::WordBox& box : boxes) {
            // Testing the centre tolerates boxes somewhat larger or smaller than the drawn ones.
            // It also works when several characters come back as one word, since neighbouring
            // character boxes on a line touch.
            const QPointF centre = box.box.center();
            const bool hit = std::any_of(page.boxes.begin(), page.boxes.end(),
                                         [&](const QRectF& drawn) { return drawn.contains(centre); });
            // EXPECT keeps the loop going, so a failure lists every misplaced word with its
            // position.
            EXPECT_TRUE(hit) << box.text.toStdString() << " at " << centre.x() << "," << centre.y();
            inside += hit ? 1 : 0;
        }
        EXPECT_EQ(inside, int(boxes.size()));
    }
}

TEST(SearchablePdf, ATurnedPhotographReadsLineByLineAndItsWordsLieOnThePrintedOnes) {
    // A page photographed turned by 3 degrees: the engine straightens it before reading, and
    // the layer lays every word along its line's slant, so that extraction in content order
    // (as selection and search go) reads the page line by line.
    const QString text = QStringLiteral(
        "The quick brown fox jumps over the lazy dog. A document camera looks down on the page lying on "
        "the desk and takes a photograph of it. The program straightens the picture, trims it to the "
        "paper and stores it in the chosen folder. Later the text of each page is recognised and can be "
        "searched, edited and saved as a file. Copies of the pages go out by mail or to the printer, "
        "and several pages together make one searchable document that any viewer opens.");
    ASSERT_TRUE(QFile::exists(ProgramFolder() + QStringLiteral("ocr/tessdata/eng.traineddata")));
    ASSERT_TRUE(RenderedText::HasFont(QStringLiteral("DejaVu Serif")));
    const double degrees = 3.0;
    const DrawnPage page = Draw(text, QStringLiteral("DejaVu Serif"), 36, 1800, false);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picture = dir.filePath(QStringLiteral("turned.jpg"));
    // The photo is larger than the page by the dark border and the page is turned inside it, so
    // page.boxes cannot be compared with it directly; they are mapped further down.
    ASSERT_TRUE(RenderedText::Photograph(page.image, degrees).save(picture, nullptr, 92));

    const PictureFileRecognition::Result result = Recognise(picture, "en");
    ASSERT_FALSE(result.words.words.empty()) << result.text.toStdString();
    QStringList recognised;
    for (const RecognizedWord& word : result.words.words)
        recognised << word.text;
    // A precondition for the rest: the later checks compare the PDF with the recognised words,
    // which would prove little if the reading itself had failed.
    ASSERT_GE(RenderedText::Accuracy(text, recognised.join(QLatin1Char(' ')), false), 0.9)
        << recognised.join(QLatin1Char(' ')).toStdString();
    CRecognizedTexts texts;
    texts.Set(picture, result.text);
    texts.SetWords(picture, result.words);
    const std::vector<PictureWords> layers{TextLayerWords::ForExport(texts, picture)};
    const QString target = dir.filePath(QStringLiteral("turned.pdf"));
    PdfExportError error;
    ASSERT_TRUE(ExportPicturesToPdf({picture}, target, &error, &layers)) << error.path.toStdString() << error.detail.toStdString();
    QString check;
    EXPECT_TRUE(PdfTools::Check(target, check)) << check.toStdString();

    const QString raw = PdfTools::RawText(target);
    // Raw text keeps the order of the page's content, unlike the text used in the other test. If
    // two slanted lines were mixed, neighbouring words would be separated and the share of kept
    // pairs would drop.
    EXPECT_GE(PairsInOrder(recognised, Words(raw)), 0.9) << raw.toStdString();

    // Every word pdftotext finds stands on a word as it was printed and photographed.
    const QTransform placement = RenderedText::PhotographPlacement(page.image, degrees);
    std::vector<QPolygonF> printed;
    for (const QRectF& box : page.boxes)
        printed.push_back(placement.map(QPolygonF(box)));
    const std::vector<PdfTools::WordBox> boxes = PdfTools::Words(target);
    // Extraction may split a word but should not return fewer than were recognised. This also
    // keeps the loop below from passing on an empty list.
    ASSERT_GE(boxes.size(), std::size_t(recognised.size()));
    int inside = 0;
    for (const PdfTools::WordBox& box : boxes) {
        const QPointF centre = box.box.center();
        const bool hit = std::any_of(printed.begin(), printed.end(), [&](const QPolygonF& drawn) {
            return drawn.containsPoint(centre, Qt::OddEvenFill);
        });
        EXPECT_TRUE(hit) << box.text.toStdString() << " at " << centre.x() << "," << centre.y();
        inside += hit ? 1 : 0;
    }
    EXPECT_EQ(inside, int(boxes.size()));
}

int main(int argc, char** argv) {
    // Fonts and text painting need a QGuiApplication, so it must exist before a test runs and
    // outlive them all.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
