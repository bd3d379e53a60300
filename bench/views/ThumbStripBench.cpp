// Lists a folder of 100 camera-sized JPEG photographs (2592 x 1944) in the thumbnail strip and
// times it until the last thumbnail is drawn, with the time to the first visible thumbnail and
// the peak memory of the listing process. In the same run, over copies of the same files:
// GraphicsMagick `gm mogrify -size 400x300 -thumbnail 200x150`, `vipsthumbnail` and the floor,
// `djpeg -scale 1/8` over the files in two processes. A tool that is not installed is skipped.
//
//   thumb_strip_bench [rounds]          the whole comparison (default 3 rounds, medians)
//   thumb_strip_bench --strip FOLDER [CACHE]   one listing, as the child process the comparison
//                                              runs; with CACHE through that thumbnail cache
//
// It also lists the folder twice through an empty desktop thumbnail cache: the first listing
// fills the cache, the second draws from it.
#include "document/doc/OrdaneDoc.h"
#include "BenchMedian.h"
#include "views/ThumbStrip.h"
#include "views/ThumbView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kPictures = 100;
constexpr int kStripWidth = 300; // 0.7 of the viewport gives boxes of about 200 x 150

QImage CameraPhoto(int seed) {
    QImage image(2592, 1944, QImage::Format_RGB32);
    image.fill(QColor(60, 55, 50));
    QPainter p(&image);
    p.fillRect(300, 150, 1990, 1650, QColor(235, 233, 228));
    QRandomGenerator rng(static_cast<quint32>(seed));
    for (int y = 230; y < 1750; y += 26) {
        for (int x = 360; x < 2200; x += int(rng.bounded(30, 90))) {
            p.fillRect(x, y, int(rng.bounded(10, 60)), 14, QColor(20, 20, 20));
        }
    }
    p.end();
    return image;
}

// One listing in this process: prints "first last peakKiB".
int RunStrip(int argc, char** argv, const QString& folderPath, const QString& cacheFolder) {
    QApplication app(argc, argv);
    COrdaneDoc doc;
    CThumbView view(&doc, [] { return 3; });
    view.resize(kStripWidth + view.verticalScrollBar()->sizeHint().width(), 700);
    view.show();
    QCoreApplication::processEvents();
    doc.AttachThumbnailStrip(&view.Strip());
    CThumbStrip& strip = view.Strip();
    strip.SetThumbnailCacheFolder(cacheFolder);

    QElapsedTimer timer;
    double firstVisible = -1;
    QObject::connect(&strip.List(), &QAbstractItemModel::dataChanged, [&](const QModelIndex& topLeft) {
        if (firstVisible < 0 && topLeft.row() == 0 && strip.List().HasThumbnail(0))
            firstVisible = double(timer.nsecsElapsed()) / 1e6;
    });
    bool finished = false;
    QObject::connect(&strip, &CThumbStrip::LoadingFinished, [&] { finished = true; });
    timer.start();
    doc.ListFolder(folderPath);
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents(); // the last thumbnails queued before the end
    const double last = double(timer.nsecsElapsed()) / 1e6;
    int drawn = 0;
    for (int i = 0; i < strip.ItemCount(); ++i)
        drawn += strip.List().HasThumbnail(i) ? 1 : 0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%f %f %ld %d\n", firstVisible, last, usage.ru_maxrss, drawn);
    doc.AttachThumbnailStrip(nullptr);
    return drawn == strip.ItemCount() ? 0 : 1;
}

QStringList Copies(const QStringList& files, const QString& folder) {
    QDir().mkpath(folder);
    QStringList copies;
    for (const QString& file : files) {
        const QString copy = folder + u'/' + QFileInfo(file).fileName();
        QFile::remove(copy);
        QFile::copy(file, copy);
        copies.append(copy);
    }
    return copies;
}

// Milliseconds the command took, or -1 when it failed.
double TimeProcess(const QString& program, const QStringList& arguments) {
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return -1;
    return double(timer.nsecsElapsed()) / 1e6;
}

double TimeDjpegFloor(const QString& djpeg, const QStringList& files) {
    // Two workers, each decoding its half of the files one after the other.
    QElapsedTimer timer;
    timer.start();
    QProcess workers[2];
    for (int w = 0; w < 2; ++w) {
        QString script;
        for (int i = w; i < files.size(); i += 2)
            script += QStringLiteral("'%1' -scale 1/8 -outfile /dev/null '%2' || exit 1\n").arg(djpeg, files[i]);
        workers[w].start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    }
    bool ok = true;
    for (QProcess& worker : workers)
        ok = worker.waitForFinished(-1) && worker.exitCode() == 0 && ok;
    return ok ? double(timer.nsecsElapsed()) / 1e6 : -1;
}

} // namespace

int main(int argc, char** argv) {
    if ((argc == 3 || argc == 4) && QString::fromLocal8Bit(argv[1]) == QStringLiteral("--strip")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return RunStrip(argc, argv, QString::fromLocal8Bit(argv[2]),
                        argc == 4 ? QString::fromLocal8Bit(argv[3]) : QString());
    }
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;

    QTemporaryDir work;
    const QString photos = work.filePath(QStringLiteral("photos"));
    QDir().mkpath(photos);
    QStringList files;
    for (int i = 0; i < kPictures; ++i) {
        const QString path = photos + QStringLiteral("/IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        CameraPhoto(i).save(path, "JPEG", 90);
        files.append(path);
    }

    // One listing in a child process: first visible, last drawn (ms), peak memory (MiB).
    auto listOnce = [&photos](const QString& cache, double& f, double& l, double& p) {
        QProcess child;
        QStringList arguments = {QStringLiteral("--strip"), photos};
        if (!cache.isEmpty())
            arguments.append(cache);
        child.start(QCoreApplication::applicationFilePath(), arguments);
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            std::fprintf(stderr, "the strip listing failed: %s\n", child.readAllStandardError().constData());
            return false;
        }
        int drawn = 0;
        if (std::sscanf(child.readAllStandardOutput().constData(), "%lf %lf %lf %d", &f, &l, &p, &drawn) != 4)
            return false;
        p /= 1024.0;
        return true;
    };
    std::vector<double> first, last, peak, gm, vips, floor, cold, warm;
    const QString gmPath = QStandardPaths::findExecutable(QStringLiteral("gm"));
    const QString vipsPath = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));
    const QString djpegPath = QStandardPaths::findExecutable(QStringLiteral("djpeg"));
    for (int round = 0; round < rounds; ++round) {
        double f = 0, l = 0, p = 0;
        if (!listOnce(QString(), f, l, p))
            return 1;
        first.push_back(f);
        last.push_back(l);
        peak.push_back(p);
        const QString cache = work.filePath(QStringLiteral("cache%1").arg(round));
        if (!listOnce(cache, f, l, p))
            return 1;
        cold.push_back(l);
        if (!listOnce(cache, f, l, p))
            return 1;
        warm.push_back(l);

        if (!gmPath.isEmpty()) {
            QStringList arguments = {QStringLiteral("mogrify"), QStringLiteral("-size"), QStringLiteral("400x300"),
                                     QStringLiteral("-thumbnail"), QStringLiteral("200x150")};
            arguments += Copies(files, work.filePath(QStringLiteral("gm")));
            gm.push_back(TimeProcess(gmPath, arguments));
        }
        if (!vipsPath.isEmpty()) {
            QStringList arguments = {QStringLiteral("--size"), QStringLiteral("200x150"), QStringLiteral("-o"),
                                     QStringLiteral("tn_%s.jpg")};
            arguments += Copies(files, work.filePath(QStringLiteral("vips")));
            vips.push_back(TimeProcess(vipsPath, arguments));
        }
        if (!djpegPath.isEmpty())
            floor.push_back(TimeDjpegFloor(djpegPath, files));
    }

    const double strip = Median(last);
    std::printf("Listing %d JPEG photographs 2592x1944 into 200x150 thumbnails (median of %d):\n", kPictures, rounds);
    std::printf("  Tessel strip, first visible thumbnail %9.1f ms\n", Median(first));
    std::printf("  Tessel strip, last thumbnail drawn    %9.1f ms   peak memory %.1f MiB\n", strip, Median(peak));
    std::printf("  through an empty thumbnail cache      %9.1f ms, drawn from the filled cache %.1f ms\n", Median(cold),
                Median(warm));
    auto report = [strip](const char* name, const std::vector<double>& times, const char* goal) {
        if (times.empty()) {
            std::printf("  %-36s skipped (not installed)\n", name);
            return;
        }
        const double t = Median(times);
        if (t < 0) {
            std::printf("  %-36s failed\n", name);
            return;
        }
        std::printf("  %-36s %9.1f ms   strip / tool = %.2f (goal %s)\n", name, t, strip / t, goal);
    };
    report("gm mogrify -thumbnail", gm, "< 1");
    report("vipsthumbnail", vips, "< 1");
    report("djpeg -scale 1/8, two processes", floor, "<= 1.3");
    return 0;
}
