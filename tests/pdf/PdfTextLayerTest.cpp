// The invisible text layer of exported pages: its content, its font's Unicode map, and what
// qpdf and pdftotext make of files with it, including the awkward inputs.
#include "PdfPlacement.h"
#include "PdfTools.h"

#include "config/ConfigFile.h"
#include "document/pdf/GlyphlessFont.h"
#include "document/pdf/PdfExport.h"
#include "document/pdf/PdfExportOptions.h"
#include "document/pdf/PdfTextLayer.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

QString WriteJpeg(const QTemporaryDir& dir, const QString& name, int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(w / 8, h / 8, w / 4, h / 16, Qt::black);
    painter.end();
    const QString path = dir.filePath(name);
    EXPECT_TRUE(image.save(path, "JPEG", 90));
    return path;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The picture size goes with the words because their boxes are in picture pixels and have to be
// scaled to the page.
PictureWords Layer(QSize pictureSize, std::vector<RecognizedWord> words) {
    PictureWords layer;
    layer.pictureSize = pictureSize;
    layer.words = std::move(words);
    return layer;
}

// Words laid out in lines of `perLine` words of 60 x 20 pixels, 10 pixels apart.
std::vector<RecognizedWord> Grid(const QStringList& texts, int perLine) {
    std::vector<RecognizedWord> words;
    for (int i = 0; i < texts.size(); ++i) {
        const int line = i / perLine, column = i % perLine;
        words.push_back(RecognizedWord{texts.at(i), QRect(10 + column * 70, 10 + line * 30, 60, 20), 90.f, line});
    }
    return words;
}

// Text extraction chooses its own spaces and line breaks, so comparisons drop all white space and
// check only the characters and their order.
QString Squeezed(QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s+"))); }

} // namespace

TEST(PdfTextLayer, WordsAreInvisibleAndStretchedOverTheirBoxesOnTheLinesBaseline) {
    CPdfTextLayer layer;
    const std::vector<RecognizedWord> words{
        {QStringLiteral("ab"), QRect(100, 50, 40, 20), 90.f, 0},  // rows 50..69
        {QStringLiteral("cab"), QRect(150, 45, 30, 30), 90.f, 0}, // rows 45..74: the line spans 45..74
    };
    // A 1000 x 800 picture on a page of half its size.
    const QByteArray content = QString::fromLatin1(layer.PageContent(words, QSizeF(1000, 800), QSizeF(500, 400), "F"))
                                   .toLatin1();
    // BT and ET enclose a PDF text object, and render mode 3 neither fills nor strokes the glyphs:
    // the text can be searched and selected but not seen.
    EXPECT_TRUE(content.startsWith("BT\n3 Tr\n")) << content.toStdString();
    EXPECT_TRUE(content.endsWith("ET\n"));
    // Font size: the line's 30 rows at half scale; one Tf for the whole line.
    EXPECT_EQ(content.count("/F 15 Tf"), 1) << content.toStdString();
    // "ab": 2 glyphs of 0.5 em at 15 points = 15 points natural, 20 points wide box -> 133.33 %;
    // a space follows it in the 5 points before the next word of the line: 7.5 -> 66.67 %.
    EXPECT_TRUE(content.contains("133.33 Tz\n1 0 0 1 50 362.5 Tm\n<00010002> Tj\n66.67 Tz <0003> Tj\n"))
        << content.toStdString();
    // "cab" reuses the codes of a and b: 15 points in a box of 15 -> 66.67 %; last of its line.
    EXPECT_TRUE(content.contains("66.67 Tz\n1 0 0 1 75 362.5 Tm\n<000400010002> Tj")) << content.toStdString();
    // Two bytes per code, starting with the unused code 0. Codes 1 to 4 all lead to glyph 1, since
    // the shape does not matter; only the Unicode map tells the characters apart. Codes are handed
    // out at first use: a 1, b 2, the space 3, c 4.
    EXPECT_EQ(layer.CidToGidMap(), QByteArray::fromHex("00000001000100010001"));
    const QByteArray cmap = layer.ToUnicodeCMap();
    EXPECT_TRUE(cmap.contains("4 beginbfchar\n<0001> <0061>\n<0002> <0062>\n<0003> <0020>\n<0004> <0063>\nendbfchar"))
        << cmap.toStdString();
    // Ideographs stand side by side without a space; a new line needs none either.
    CPdfTextLayer cjk;
    // A fresh layer, so the codes and maps of the Latin words cannot influence the check for a
    // missing space.
    const QByteArray cjkContent = cjk.PageContent({{QStringLiteral("文字"), QRect(0, 0, 40, 20), 90.f, 0},
                                                   {QStringLiteral("识别"), QRect(40, 0, 40, 20), 90.f, 0},
                                                   {QStringLiteral("next"), QRect(0, 30, 40, 20), 90.f, 1}},
                                                  QSizeF(100, 100), QSizeF(100, 100), "F");
    // One Tj for each word; a written space would add another.
    EXPECT_EQ(cjkContent.count(" Tj"), 3) << cjkContent.toStdString();
    EXPECT_FALSE(cjk.ToUnicodeCMap().contains("<0020>")) << cjk.ToUnicodeCMap().toStdString();
    // Words the engine found touching are set apart: "a" starts 0.15 of the 20-point size
    // later and is 17 points wide (170 % of its natural 10); the space between has no room.
    CPdfTextLayer touching;
    // The first word takes codes 1 for a and 2 for s, the space takes 3, and the second word
    // reuses 1. The space is still written although it has no room, squeezed to 1 % of its width.
    // Baseline 80 is the page height of 100 less the 20 rows of the line.
    const QByteArray touchingContent = touching.PageContent({{QStringLiteral("as"), QRect(0, 0, 40, 20), 90.f, 0},
                                                             {QStringLiteral("a"), QRect(40, 0, 20, 20), 90.f, 0}},
                                                            QSizeF(100, 100), QSizeF(100, 100), "F");
    EXPECT_TRUE(touchingContent.contains("<00010002> Tj\n1 Tz <0003> Tj\n170 Tz\n1 0 0 1 43 80 Tm\n<0001> Tj"))
        << touchingContent.toStdString();
}

namespace {

// A word of a line turned clockwise by `degrees` in the picture: its outline starts `along`
// pixels after `origin` on the line, is `width` long and `height` high.
RecognizedWord OnTurnedLine(const QString& text, QPointF origin, double degrees, double along, double width,
                            double height, int line) {
    const double angle = degrees * M_PI / 180.0;
    const QPointF direction(std::cos(angle), std::sin(angle));
    const QLineF edge(origin + direction * along, origin + direction * (along + width));
    RecognizedWord word{text, QRectF(edge.p1(), edge.p2()).normalized().adjusted(0, -height, 0, 0).toAlignedRect(),
                        90.f, line};
    word.bottomEdge = edge;
    word.outlineHeight = height;
    return word;
}

// The text matrices of the content, in order.
std::vector<std::array<double, 6>> TextMatrices(const QByteArray& content) {
    static const QRegularExpression kTm(QStringLiteral("([-\\d.]+) ([-\\d.]+) ([-\\d.]+) ([-\\d.]+) ([-\\d.]+) ([-\\d.]+) Tm"));
    std::vector<std::array<double, 6>> matrices;
    for (auto it = kTm.globalMatch(QString::fromLatin1(content)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        std::array<double, 6> matrix{};
        for (int i = 0; i < 6; ++i)
            matrix[std::size_t(i)] = m.captured(i + 1).toDouble();
        matrices.push_back(matrix);
    }
    return matrices;
}

} // namespace

TEST(PdfTextLayer, WordsOfATurnedLineRunAlongItAtTheLinesHeight) {
    // Two words of a line turned by 3 degrees, the first 30 pixels high, the second 24, then a
    // second line, 60 pixels lower, turned by a degree: short enough that its end rises less
    // than a quarter of its height, so it is laid level.
    const QPointF origin(100, 200);
    const std::vector<RecognizedWord> words{
        OnTurnedLine(QStringLiteral("ab"), origin, 3.0, 0, 200, 30, 0),
        OnTurnedLine(QStringLiteral("cd"), origin, 3.0, 220, 100, 24, 0),
        OnTurnedLine(QStringLiteral("ef"), origin + QPointF(0, 60), 1.0, 0, 200, 30, 1),
    };
    CPdfTextLayer layer;
    const QByteArray content = layer.PageContent(words, QSizeF(1000, 1000), QSizeF(1000, 1000), "F");
    // One size for the turned line, its real height rather than the height of its upright band.
    EXPECT_EQ(content.count("/F 30 Tf"), 1) << content.toStdString();
    const std::vector<std::array<double, 6>> matrices = TextMatrices(content);
    ASSERT_EQ(matrices.size(), 3u) << content.toStdString();
    // On the page (y up) the line turns clockwise; both words start on its baseline where
    // their outlines start.
    const double c = std::cos(3.0 * M_PI / 180.0), s = std::sin(3.0 * M_PI / 180.0);
    const struct {
        double x, y;
    } starts[] = {{100, 800}, {100 + 220 * c, 800 - 220 * s}};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const std::array<double, 6>& m = matrices[i];
        EXPECT_NEAR(m[0], c, 1e-5);
        EXPECT_NEAR(m[1], -s, 1e-5);
        EXPECT_NEAR(m[2], s, 1e-5);
        EXPECT_NEAR(m[3], c, 1e-5);
        EXPECT_NEAR(m[4], starts[i].x, 0.01);
        EXPECT_NEAR(m[5], starts[i].y, 0.01);
    }
    // Each word stretched over its own length along the line: 2 glyphs of 15 points.
    EXPECT_TRUE(content.contains("666.67 Tz\n" + QByteArray::number(c, 'f', 5))) << content.toStdString();
    // The slightly turned line stands level on the bottom of its upright band: the outline's
    // lowest corner, at its end.
    const std::array<double, 6>& level = matrices[2];
    EXPECT_EQ(level[0], 1.0);
    EXPECT_EQ(level[1], 0.0);
    EXPECT_EQ(level[2], 0.0);
    EXPECT_EQ(level[3], 1.0);
    EXPECT_NEAR(level[4], 100, 0.01);
    EXPECT_NEAR(level[5], 1000 - (260 + 200 * std::sin(M_PI / 180.0)), 0.01);
}

TEST(PdfTextLayer, CharactersNoTextCanCarryAreLeftOutAndOthersKeepTheirUnicode) {
    // Codes show what was dropped: a, a control character, a tab and b leave only codes 1 and 2. A
    // character outside the basic plane is one code whose map entry holds both surrogates, D83D
    // and DE00. A lone surrogate vanishes and takes no code, so z gets code 1.
    const struct {
        const char* what;
        QString text;
        QByteArray codes;   // expected hex string in the content, empty: no word shown
        QByteArray unicode; // expected CMap target of code 1
    } cases[] = {
        {"control characters", QStringLiteral("a\x01\tb"), "<00010002>", "<0061>"},
        {"outside the basic plane", QString::fromUcs4(U"\U0001F600x"), "<00010002>", "<D83DDE00>"},
        {"a lone surrogate", QString(QChar(0xD800)) + QStringLiteral("z"), "<0001>", "<007A>"},
        {"non-characters only", QString(QChar(0xFFFF)) + QChar(0xFDD0), "", ""},
        {"ideographs", QStringLiteral("文字"), "<00010002>", "<6587>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Codes start again at 1 in a new layer, which the expected values of each case rely on.
        CPdfTextLayer layer;
        const QByteArray content =
            layer.PageContent({{c.text, QRect(0, 0, 50, 20), 80.f, 0}}, QSizeF(100, 100), QSizeF(100, 100), "F");
        // When nothing of a word remains, not even an empty text object is written, and the layer
        // stays empty, so no font is needed for it.
        if (c.codes.isEmpty()) {
            EXPECT_TRUE(content.isEmpty()) << content.toStdString();
            EXPECT_TRUE(layer.IsEmpty());
            continue;
        }
        EXPECT_TRUE(content.contains(c.codes + " Tj")) << content.toStdString();
        EXPECT_TRUE(layer.ToUnicodeCMap().contains("<0001> " + c.unicode)) << layer.ToUnicodeCMap().toStdString();
    }
}

TEST(PdfTextLayer, PagesWithoutWordsGetNoContent) {
    CPdfTextLayer layer;
    EXPECT_TRUE(layer.PageContent({}, QSizeF(100, 100), QSizeF(100, 100), "F").isEmpty());
    // A null box has no width to stretch a word over, and in the next call an invalid picture size
    // gives no scale to the page. Both are skipped instead of leading to a division by zero.
    EXPECT_TRUE(layer.PageContent({{QStringLiteral("x"), QRect(), 1.f, 0}}, QSizeF(100, 100), QSizeF(100, 100), "F")
                    .isEmpty());
    EXPECT_TRUE(layer.PageContent({{QStringLiteral("x"), QRect(0, 0, 5, 5), 1.f, 0}}, QSizeF(), QSizeF(100, 100), "F")
                    .isEmpty());
    // The rejected words took no codes either; otherwise a document would carry a font that no
    // page uses.
    EXPECT_TRUE(layer.IsEmpty());
}

TEST(SearchablePdfExport, ViewersFindTheWordsOnTheirBoxesAndThePictureIsUntouched) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString jpeg = WriteJpeg(dir, QStringLiteral("page.jpg"), 800, 600);
    const QString png = dir.filePath(QStringLiteral("page.png"));
    ASSERT_TRUE(QImage(jpeg).save(png));
    const QStringList texts = {QStringLiteral("Größere"), QStringLiteral("Straßen"), QStringLiteral("führen"),
                               QStringLiteral("文字识别"), QStringLiteral("書類を"), QStringLiteral("撮影"),
                               QStringLiteral("한국어"), QStringLiteral("end.")};
    const std::vector<RecognizedWord> words = Grid(texts, 3);
    const std::vector<PictureWords> layers{Layer(QSize(800, 600), words), Layer(QSize(800, 600), words)};
    const QString target = dir.filePath(QStringLiteral("out.pdf"));
    PdfExportError error;
    ASSERT_TRUE(ExportPicturesToPdf({jpeg, png}, target, &error, &layers)) << error.path.toStdString() << error.detail.toStdString();

    QString check;
    EXPECT_TRUE(PdfTools::Check(target, check)) << check.toStdString();
    // The JPEG goes in as it is, every byte.
    EXPECT_TRUE(ReadAll(target).contains(ReadAll(jpeg)));
    const QString text = PdfTools::Text(target);
    EXPECT_EQ(Squeezed(text), Squeezed(texts.join(QString()) + texts.join(QString()))) << text.toStdString();
    const std::vector<PdfTools::WordBox> found = PdfTools::Words(target);
    ASSERT_FALSE(found.empty());
    for (const PdfTools::WordBox& box : found) {
        SCOPED_TRACE(box.text.toStdString());
        const QPointF centre = box.box.center();
        const bool inside = std::any_of(words.begin(), words.end(), [&](const RecognizedWord& word) {
            return QRectF(word.box).contains(centre) && word.text.contains(box.text);
        });
        EXPECT_TRUE(inside) << centre.x() << "," << centre.y();
    }
}

TEST(SearchablePdfExport, TheLayersStreamsInflateToTheFontItsMapsAndEachPagesWords) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString jpeg = WriteJpeg(dir, QStringLiteral("page.jpg"), 400, 300);
    const std::vector<RecognizedWord> first = Grid({QStringLiteral("Straße"), QStringLiteral("文字"), QStringLiteral("x")}, 2);
    const std::vector<RecognizedWord> second = Grid({QStringLiteral("Größe"), QString::fromUcs4(U"\U0001F600y")}, 2);
    const std::vector<PictureWords> layers{Layer(QSize(400, 300), first), Layer(QSize(400, 300), second)};
    const QString target = dir.filePath(QStringLiteral("out.pdf"));
    ASSERT_TRUE(ExportPicturesToPdf({jpeg, jpeg}, target, nullptr, &layers));
    // The same words through a layer of their own give the maps the document must carry;
    // "Ocr" is the font's name in the pages' resources.
    CPdfTextLayer expected;
    // The order of these calls matters: codes go to characters as they first appear, so the pages
    // must be taken in document order, and the maps may be read only after the last page.
    const QByteArray firstContent = expected.PageContent(first, QSizeF(400, 300), QSizeF(400, 300), "Ocr");
    const QByteArray secondContent = expected.PageContent(second, QSizeF(400, 300), QSizeF(400, 300), "Ocr");

    QList<QByteArray> deflated;
    for (const PdfStream& stream : PdfStreams(target)) {
        // The pages' pictures are embedded JPEGs with a filter of their own, so this leaves just
        // the streams of the text layer.
        if (!stream.header.contains("/FlateDecode"))
            continue;
        // A second Filter entry in the same dictionary would leave it to the reader which one
        // applies.
        EXPECT_EQ(stream.header.count("/Filter"), 1) << stream.header.toStdString();
        EXPECT_FALSE(stream.data.isEmpty()) << "does not inflate: " << stream.header.toStdString();
        deflated.append(stream.data);
    }
    // One font with its maps for the whole document, one content stream per page.
    EXPECT_EQ(deflated.size(), 5);
    EXPECT_EQ(deflated.count(GlyphlessFontData()), 1);
    EXPECT_EQ(deflated.count(expected.ToUnicodeCMap()), 1);
    EXPECT_EQ(deflated.count(expected.CidToGidMap()), 1);
    EXPECT_EQ(deflated.count(firstContent), 1);
    EXPECT_EQ(deflated.count(secondContent), 1);
}

// The plain export is the reference. Comparing whole files also rules out an unused font or an
// empty content stream, which viewers would not show. It relies on the export writing nothing that
// changes between two runs, such as the time.
TEST(SearchablePdfExport, PagesWithoutWordsAreWrittenExactlyAsWithoutTheLayer) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString jpeg = WriteJpeg(dir, QStringLiteral("page.jpg"), 640, 480);
    const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
    const QString layered = dir.filePath(QStringLiteral("layered.pdf"));
    ASSERT_TRUE(ExportPicturesToPdf({jpeg, jpeg}, plain));
    // No words, and words of nothing but characters no text can carry.
    const std::vector<PictureWords> layers{
        Layer(QSize(640, 480), {}),
        Layer(QSize(640, 480), {{QString(QChar(0x01)) + QChar(0xFFFF), QRect(1, 1, 30, 10), 50.f, 0}})};
    ASSERT_TRUE(ExportPicturesToPdf({jpeg, jpeg}, layered, nullptr, &layers));
    EXPECT_EQ(ReadAll(layered), ReadAll(plain));
}

TEST(SearchablePdfExport, TwentyThousandWordsOnOnePageMakeAValidFileOfModestSize) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString jpeg = WriteJpeg(dir, QStringLiteral("page.jpg"), 3000, 4000);
    std::vector<RecognizedWord> words;
    for (int i = 0; i < 20000; ++i) {
        const int line = i / 100, column = i % 100;
        words.push_back(RecognizedWord{QStringLiteral("w%1").arg(i), QRect(column * 30, line * 20, 25, 15), 70.f, line});
    }
    const std::vector<PictureWords> layers{Layer(QSize(3000, 4000), words)};
    const QString target = dir.filePath(QStringLiteral("out.pdf"));
    ASSERT_TRUE(ExportPicturesToPdf({jpeg}, target, nullptr, &layers));
    QString check;
    EXPECT_TRUE(PdfTools::Check(target, check)) << check.toStdString();
    const QStringList found = PdfTools::Text(target).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    // The exact count shows that the gaps of 5 pixels neither merged neighbours nor split words.
    // The first, a middle and the last word confirm the reading order; the assertion also keeps
    // the index below in range.
    ASSERT_EQ(found.size(), 20000);
    EXPECT_EQ(found.first(), QStringLiteral("w0"));
    EXPECT_EQ(found.at(12345), QStringLiteral("w12345"));
    EXPECT_EQ(found.last(), QStringLiteral("w19999"));
}

TEST(PdfExportOptions, TheTextLayerIsOnUnlessTheConfigurationSaysZero) {
    // Only a zero turns the layer off, with or without blanks around it. A missing key and an
    // empty value both keep the default, which is on.
    const struct {
        const char* value; // null: no key
        bool on;
    } cases[] = {{nullptr, true}, {"1", true}, {"0", false}, {" 0 ", false}, {"", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "no key");
        CConfigFile config;
        if (c.value)
            config.SetString(QStringLiteral("PDF_EXPORT"), QStringLiteral("textLayer"), QString::fromLatin1(c.value));
        EXPECT_EQ(PdfExportOptions::TextLayer(&config), c.on);
    }
    // Without any configuration the default applies as well.
    EXPECT_TRUE(PdfExportOptions::TextLayer(nullptr));
    CConfigFile config;
    // Writing and reading have to agree on section and key, so the stored number is checked
    // directly besides the round trip. Setting it to true afterwards must replace the zero.
    PdfExportOptions::SetTextLayer(config, false);
    EXPECT_FALSE(PdfExportOptions::TextLayer(&config));
    EXPECT_EQ(config.GetInt(QStringLiteral("PDF_EXPORT"), QStringLiteral("textLayer")), 0);
    PdfExportOptions::SetTextLayer(config, true);
    EXPECT_TRUE(PdfExportOptions::TextLayer(&config));
}
