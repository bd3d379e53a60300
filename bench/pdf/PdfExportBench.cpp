// Exports 50 camera-sized JPEG pictures into one PDF and, in the same run, lets img2pdf do the
// same with the same files; prints both times and their ratio. Also times the path through a
// temporary JPEG with 10 PNG pictures.
#include "document/pdf/PdfExport.h"
#include "BenchMedian.h"

#include <QGuiApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The fixed seed makes the page repeatable. Text lines stand at y = 230, 282 and so on to 1738,
// which makes 30 lines.
QImage CameraLikePage(int seed) {
    QImage image(2592, 1944, QImage::Format_RGB32);
    image.fill(QColor(40, 38, 36));
    QPainter p(&image);
    p.fillRect(300, 150, 1990, 1650, QColor(235, 233, 228));
    QRandomGenerator rng(static_cast<quint32>(seed));
    p.setPen(QColor(20, 20, 20));
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(34);
    p.setFont(font);
    for (int y = 230; y < 1750; y += 52) {
        QString line;
        // A space follows letters 0, 7, 14 and so on: the first letter stands alone and the rest
        // come in groups of seven.
        for (int i = 0; i < 60; ++i)
            line += QChar(u'a' + static_cast<char16_t>(rng.bounded(26))) + QString((i % 7) ? QString() : QStringLiteral(" "));
        p.drawText(360, y, line);
    }
    // The painter refers to this image, so it has to finish before the image is handed back.
    p.end();
    return image;
}

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform when the application object is built, so the default must be set
    // before that. A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    QStringList jpegs;
    QStringList pngs;
    // One page is saved under all the names, so every picture within a format costs the same to
    // export.
    const QImage page = CameraLikePage(1);
    for (int i = 0; i < 50; ++i) {
        const QString path = dir.filePath(QStringLiteral("page_%1.jpg").arg(i, 2, 10, QLatin1Char('0')));
        page.save(path, "JPEG", 90);
        jpegs << path;
    }
    for (int i = 0; i < 10; ++i) {
        const QString path = dir.filePath(QStringLiteral("page_%1.png").arg(i));
        page.save(path, "PNG");
        pngs << path;
    }

    const int rounds = 5;
    std::vector<double> ours;
    std::vector<double> theirs;
    std::vector<double> reencoded;
    // Each round runs all three exports in turn, so a slow spell of the machine does not fall on
    // one side alone. The output files are overwritten every round.
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        if (!ExportPicturesToPdf(jpegs, dir.filePath(QStringLiteral("ours.pdf")))) {
            std::fprintf(stderr, "export failed\n");
            return 1;
        }
        ours.push_back(t.nsecsElapsed() / 1e6);

        QProcess img2pdf;
        t.restart();
        // The clock covers starting the external process as well as its work.
        img2pdf.start(QStringLiteral("img2pdf"),
                      QStringList(jpegs) << QStringLiteral("-o") << dir.filePath(QStringLiteral("img2pdf.pdf")));
        // The wait also returns false when the program could not be started; the limit is ten
        // minutes.
        if (!img2pdf.waitForFinished(600000) || img2pdf.exitCode() != 0) {
            std::fprintf(stderr, "img2pdf failed (is it installed?)\n");
            return 1;
        }
        theirs.push_back(t.nsecsElapsed() / 1e6);

        t.restart();
        ExportPicturesToPdf(pngs, dir.filePath(QStringLiteral("png.pdf")));
        reencoded.push_back(t.nsecsElapsed() / 1e6);
    }
    const double a = Median(ours);
    const double b = Median(theirs);
    std::printf("PDF export of 50 JPEG pictures 2592x1944 (median of %d):\n", rounds);
    // A ratio below 1 means our export was faster: 500 ms against 1000 ms prints 0.50.
    std::printf("  Tessel  %8.1f ms\n  img2pdf %8.1f ms\n  ratio   %8.2f\n", a, b, a / b);
    std::printf("PDF export of 10 PNG pictures 2592x1944 through temporary JPEGs: %.1f ms (%.1f ms per page)\n",
                Median(reencoded), Median(reencoded) / 10);
    return 0;
}
