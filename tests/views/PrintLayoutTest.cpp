// Laying a picture out on the printed page, and printing it to a PDF file.
#include "views/PrintLayout.h"
#include "views/PicturePrinter.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace PrintLayout;

// Fit mode compares whole inches but scales the full picture. For 1920 x 1080 at 96 px per inch
// that is 20 x 11 inches, the ratio is min(8/20, 11/11) = 0.4, and the result is 4800 x 2700,
// centred at (150, 1950).
TEST(PrintLayout, PictureRectangles) {
    struct Case {
        const char* what;
        // Each row lists the arguments in the order PictureRect takes them: page size in device
        // pixels, dots per inch across and down, picture size in pixels, mode.
        int pw, ph, dx, dy, w, h, mode;
        QRect expected;
    };
    // A letter page at 600 dpi: 5100 x 6600 device pixels, 8 x 11 whole inches.
    const Case cases[] = {
        {"screen scale: 960 px is 10 inches, centred", 5100, 6600, 600, 600, 960, 480, kScreenScale,
         QRect(-450, 1800, 6000, 3000)},
        {"fit, the width ratio is smaller (8/20 < 11/11)", 5100, 6600, 600, 600, 1920, 1080,
         kFitToPage, QRect(150, 1950, 4800, 2700)},
        {"fit, the height ratio is smaller (8/5 > 11/15)", 5100, 6600, 600, 600, 500, 1500,
         kFitToPage, QRect(1404, -137, 2291, 6875)},
        {"fit, equal ratios use the width's", 4800, 4800, 600, 600, 768, 768, kFitToPage,
         QRect(0, 0, 4800, 4800)},
        {"fit, under 96 px counts as one inch", 5100, 6600, 600, 600, 50, 50, kFitToPage,
         QRect(1302, 2052, 2496, 2496)},
        {"fit on a 300 x 600 dpi device", 2550, 6600, 300, 600, 960, 960, kFitToPage,
         QRect(75, 900, 2400, 4800)},
    };
    // Rounding down shows in the results. A height of 1500 px is 15.6 inches but counts as 15, so
    // 11/15 gives 6875 device pixels, more than the page's 6600, and a top of -137. For 50 px,
    // 312.5 device pixels are cut to 312 before the ratio of 8 makes 2496.
    for (const Case& c : cases)
        EXPECT_EQ(PictureRect(c.pw, c.ph, c.dx, c.dy, c.w, c.h, c.mode), c.expected) << c.what;
    // An empty picture gives a null rectangle rather than a division by zero.
    EXPECT_TRUE(PictureRect(5100, 6600, 600, 600, 0, 10, kFitToPage).isNull());
}

TEST(PrintLayout, TransparentPicturePrintsOnWhite) {
    QImage picture(4, 2, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    picture.setPixel(0, 0, qRgba(255, 0, 0, 255));
    const QImage flat = FlattenOntoWhite(picture);
    EXPECT_FALSE(flat.hasAlphaChannel());
    EXPECT_EQ(flat.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(flat.pixel(3, 1), qRgb(255, 255, 255));

    // A palette picture whose transparent entry is black underneath.
    QImage indexed(2, 1, QImage::Format_Indexed8);
    // Dropping the alpha without blending would turn entry 0 black, so the white pixel below
    // proves the palette's alpha is honoured.
    indexed.setColorTable({qRgba(0, 0, 0, 0), qRgb(0, 0, 255)});
    indexed.setPixel(0, 0, 0);
    indexed.setPixel(1, 0, 1);
    const QImage flatIndexed = FlattenOntoWhite(indexed);
    EXPECT_EQ(flatIndexed.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(flatIndexed.pixel(1, 0), qRgb(0, 0, 255));
}

TEST(PrintLayout, DrawPageFillsTheCentredRectangle) {
    // A 4 x 3 inch page at 100 dpi and a 2 x 1 inch transparent picture: fit by min(2, 3) = 2.
    QImage page(400, 300, QImage::Format_RGB32);
    // Black paper makes the white that DrawPage puts under a transparent picture visible.
    page.fill(Qt::black);
    QImage picture(192, 96, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&page);
    DrawPage(painter, page.size(), 100, 100, picture, kFitToPage);
    DrawPage(painter, page.size(), 100, 100, QImage(), kFitToPage); // nothing without a picture
    painter.end();
    // The ratio of 2 gives 400 x 200 pixels, leaving (300 - 200) / 2 = 50 rows above and below.
    const QRect expected = PictureRect(400, 300, 100, 100, 192, 96, kFitToPage);
    EXPECT_EQ(expected, QRect(0, 50, 400, 200));
    EXPECT_EQ(page.pixel(expected.topLeft()), qRgb(255, 255, 255));
    // QRect's bottomRight() is the last pixel inside, here (399, 249), so rows 49 and 250 are the
    // nearest ones outside.
    EXPECT_EQ(page.pixel(expected.bottomRight()), qRgb(255, 255, 255));
    EXPECT_EQ(page.pixel(200, 49), qRgb(0, 0, 0));
    EXPECT_EQ(page.pixel(200, 250), qRgb(0, 0, 0));
}

TEST(PicturePrinter, PrintsOnePdfPage) {
    QTemporaryDir dir;
    const QString path = dir.filePath("page.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(CPicturePrinter::Print(printer, picture, kFitToPage));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // The trailing character keeps the "/Type /Pages" tree node out of the count.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "),
              1)
        << "exactly one page";
    // The picture is embedded as an image object, so the page is not just blank.
    EXPECT_TRUE(pdf.contains("/Subtype /Image"));
}

} // namespace

int main(int argc, char** argv) {
    // Must exist before any test runs, since the printing and painting classes rely on it. It also
    // takes Qt's own arguments out of argv before GoogleTest reads the rest.
    QApplication qtApp(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
