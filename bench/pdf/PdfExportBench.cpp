// The PDF export's time and memory against plain copies of the same bytes. For 50 and for 500
// camera-sized JPEG pages, each export runs in a child process of its own, which reports its
// peak resident memory; in the same run `cat` copies the same JPEG files into one file, once
// as it is and once followed by an fsync of the copy (the export puts its file on disk before
// it replaces the old one, cat does not), and img2pdf builds the same PDF when it is installed.
// Prints the medians side by side, with the load average. Also times the path through a
// temporary JPEG with 10 PNG pictures.
// Arguments: [rounds = 5] [largest page count = 500].
// A child: --child <list of pictures> <target>, prints "<ms> <peak KiB> <pages>".
#include "document/pdf/PdfExport.h"
#include "BenchMedian.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>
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

long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int RunChild(const QString& listFile, const QString& target) {
    QFile list(listFile);
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return 2;
    const QStringList paths = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QElapsedTimer timer;
    timer.start();
    PdfExportError error;
    if (!paths.isEmpty() && !ExportPicturesToPdf(paths, target, &error)) {
        std::fprintf(stderr, "export failed: %d %s\n", int(error.failure), qPrintable(error.detail));
        return 1;
    }
    std::printf("%.1f %ld %lld\n", double(timer.nsecsElapsed()) / 1e6, PeakKiB(), static_cast<long long>(paths.size()));
    return 0;
}

struct ChildFigures {
    double ms = 0;
    double peakKiB = 0;
};

bool ExportInChild(const QString& listFile, const QString& target, ChildFigures& out) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), listFile, target});
    if (!child.waitForFinished(3600000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "child failed: %s\n", child.readAllStandardError().constData());
        return false;
    }
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 3)
        return false;
    out.ms = fields[0].toDouble();
    out.peakKiB = fields[1].toDouble();
    return true;
}

// Wall time of a shell command line, in milliseconds; negative when it failed.
double TimeShell(const QString& command) {
    QProcess shell;
    QElapsedTimer timer;
    timer.start();
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    if (!shell.waitForFinished(3600000) || shell.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

QString Quoted(const QString& path) { return QLatin1Char('\'') + path + QLatin1Char('\''); }

QString LoadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
                                          : QStringLiteral("?");
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && qstrcmp(argv[1], "--child") == 0) {
        // No window system and no image plugins: the child holds just what an export needs.
        QCoreApplication app(argc, argv);
        return RunChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int most = argc > 2 ? std::max(50, std::atoi(argv[2])) : 500;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    // Ten different pages, repeated: each page file of its own, so every export and every copy
    // reads as many files as it has pages.
    std::vector<QByteArray> pages;
    for (int i = 0; i < 10; ++i) {
        const QString path = dir.filePath(QStringLiteral("source_%1.jpg").arg(i));
        CameraLikePage(i + 1).save(path, "JPEG", 90);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        pages.push_back(file.readAll());
    }
    QStringList all;
    qint64 largest = 0;
    for (int i = 0; i < most; ++i) {
        const QString path = dir.filePath(QStringLiteral("page_%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
        QFile file(path);
        const QByteArray& bytes = pages[static_cast<std::size_t>(i) % pages.size()];
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
        largest = std::max<qint64>(largest, bytes.size());
        all << path;
    }
    const QString startupList = dir.filePath(QStringLiteral("none.txt"));
    QFile(startupList).open(QIODevice::WriteOnly);
    const bool haveImg2pdf = !QStandardPaths::findExecutable(QStringLiteral("img2pdf")).isEmpty();

    std::printf("PDF export of camera-sized JPEG pages (2592x1944, largest page %.2f MiB), median of %d rounds, "
                "load average %s at the start\n",
                double(largest) / 1048576.0, rounds, qPrintable(LoadAverage()));
    std::printf("%6s %9s %11s %11s %11s %9s %9s %13s %13s\n", "pages", "MiB", "export ms", "cat ms", "cat+fsync",
                "x cat", "x fsync", "img2pdf ms", "peak MiB");
    ChildFigures startup;
    if (!ExportInChild(startupList, dir.filePath(QStringLiteral("none.pdf")), startup))
        return 1;
    std::vector<double> peaks;
    for (const int count : {50, most}) {
        const QStringList paths = all.mid(0, count);
        const QString listFile = dir.filePath(QStringLiteral("list_%1.txt").arg(count));
        QFile list(listFile);
        if (!list.open(QIODevice::WriteOnly) || list.write(paths.join(QLatin1Char('\n')).toUtf8()) < 0)
            return 1;
        list.close();
        QStringList quoted;
        for (const QString& path : paths)
            quoted << Quoted(path);
        const QString copy = Quoted(dir.filePath(QStringLiteral("copy.bin")));
        const QString target = dir.filePath(QStringLiteral("ours.pdf"));
        qint64 bytes = 0;
        for (const QString& path : paths)
            bytes += QFileInfo(path).size();
        std::vector<double> ours, cat, catSync, img2pdf, peak;
        for (int r = 0; r < rounds; ++r) {
            ChildFigures figures;
            if (!ExportInChild(listFile, target, figures))
                return 1;
            ours.push_back(figures.ms);
            peak.push_back(figures.peakKiB);
            cat.push_back(TimeShell(QStringLiteral("cat ") + quoted.join(QLatin1Char(' ')) + QStringLiteral(" > ") + copy));
            catSync.push_back(TimeShell(QStringLiteral("cat ") + quoted.join(QLatin1Char(' ')) + QStringLiteral(" > ") +
                                        copy + QStringLiteral(" && sync ") + copy));
            if (haveImg2pdf)
                img2pdf.push_back(TimeShell(QStringLiteral("img2pdf ") + quoted.join(QLatin1Char(' ')) +
                                            QStringLiteral(" -o ") + Quoted(dir.filePath(QStringLiteral("img2pdf.pdf")))));
        }
        const double a = Median(ours), c = Median(cat), s = Median(catSync);
        std::printf("%6d %9.1f %11.1f %11.1f %11.1f %9.2f %9.2f %13s %13.1f\n", count, double(bytes) / 1048576.0, a, c, s,
                    a / c, a / s, haveImg2pdf ? qPrintable(QString::number(Median(img2pdf), 'f', 1)) : "-",
                    Median(peak) / 1024.0);
        peaks.push_back(Median(peak));
    }
    const double base = startup.peakKiB;
    std::printf("peak of a child that exports nothing: %.1f MiB; above it: 50 pages %.1f MiB, %d pages %.1f MiB "
                "(%.2f x the largest page); %d against 50 pages: %+.1f %%\n",
                base / 1024.0, (peaks[0] - base) / 1024.0, most, (peaks[1] - base) / 1024.0,
                (peaks[1] - base) * 1024.0 / double(largest), most, 100.0 * (peaks[1] / peaks[0] - 1.0));

    QStringList pngs;
    for (int i = 0; i < 10; ++i) {
        const QString path = dir.filePath(QStringLiteral("page_%1.png").arg(i));
        QImage::fromData(pages[static_cast<std::size_t>(i)]).save(path, "PNG");
        pngs << path;
    }
    std::vector<double> reencoded;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        if (!ExportPicturesToPdf(pngs, dir.filePath(QStringLiteral("png.pdf"))))
            return 1;
        reencoded.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("PDF export of 10 PNG pictures 2592x1944 through temporary JPEGs: %.1f ms (%.1f ms per page)\n",
                Median(reencoded), Median(reencoded) / 10);
    std::printf("load average %s at the end\n", qPrintable(LoadAverage()));
    return 0;
}
