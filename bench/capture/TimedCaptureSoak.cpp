// timed_capture_soak [photographs]
// Timed capture at a 1 s interval with the simulated camera (2592 x 1944) through the live
// view until `photographs` (default 300) are taken; every 25 photographs it prints the
// resident memory and the frames painted since the last report, and at the end checks that
// every photograph is on disk, readable and trimmed (smaller than the frame). Prints figures
// and the photographs that fail the check; asserts no speed or memory figure.
// Run it under a display: xvfb-run -a build/bench/capture/timed_capture_soak 300

#include "capture/SimulatedDeviceCatalog.h"
#include "capture/VideoView.h"
#include "config/CaptureSettings.h"
#include "config/ConfigFile.h"
#include "document/PictureTypes.h"
#include "document/doc/OrdaneDoc.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

long ResidentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int wanted = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    QTemporaryDir dir;
    CConfigFile config;
    using namespace CaptureKeys;
    config.SetString(kSection, kFileName, QStringLiteral("Soak"));
    config.SetInt(kSection, kNomenclature, 1);
    config.SetInt(kSection, kIncrement, 1);
    config.SetString(kSection, kPictureFormat, QStringLiteral("jpg"));
    config.SetString(kSection, kSizePicture, QStringLiteral("All"));
    config.SetString(kSection, kSavePath, dir.filePath(QStringLiteral("photos")));
    config.SetString(kSection, kScanTempImg, QStringLiteral("scan.bmp"));
    config.SetInt(kSection, kInterval, 1);
    config.SetString(QStringLiteral("NORMAL"), QStringLiteral("tempPath"), QStringLiteral("temp"));

    CSimulatedDeviceCatalog catalog(2592, 1944);
    COrdaneDoc doc;
    VideoViewContext context;
    context.catalog = &catalog;
    context.profilePath = dir.filePath(QStringLiteral("profile.ini"));
    context.photo.config = &config;
    context.photo.configPath = dir.filePath(QStringLiteral("config.cfg"));
    context.photo.programFolder = dir.path() + u'/';
    context.document = &doc;
    context.cameraModel = [] { return 1; };
    CVideoView view(context);
    view.resize(1200, 900);
    view.show();
    if (!view.StartLive()) {
        std::printf("the simulated camera did not start\n");
        return 1;
    }
    // The first photograph is taken at once: wait for the camera's first frame.
    while (!view.Capture().Callback().HasFrame())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    doc.OnStartTimedCapture();
    QElapsedTimer wall;
    wall.start();
    std::size_t reported = 0;
    std::uint64_t lastFrames = 0;
    while (doc.allPictures.size() < std::size_t(wanted)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (doc.allPictures.size() >= reported + 25) {
            reported = doc.allPictures.size();
            const std::uint64_t frames = view.Capture().Callback().FrameCount();
            std::printf("%4zu photographs  %7.1f s  RSS %8ld kB  frames since last %llu\n", reported,
                        double(wall.elapsed()) / 1000.0, ResidentKilobytes(),
                        static_cast<unsigned long long>(frames - lastFrames));
            std::fflush(stdout);
            lastFrames = frames;
        }
    }
    doc.OnStopTimedCapture();

    int bad = 0;
    for (const PictureEntry& entry : doc.allPictures) {
        CPictureBuffer photo;
        if (!photo.Load(entry.path, kTypeJpg) || photo.Width() >= 2592 || photo.Height() >= 1944) {
            ++bad;
            std::printf("not as expected: %s\n", qPrintable(entry.path));
        }
    }
    std::printf("%zu photographs, %d not on disk, unreadable or untrimmed\n", doc.allPictures.size(), bad);
    return bad == 0 ? 0 : 1;
}
