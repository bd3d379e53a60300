// timed_capture_soak [photographs] [back-to-back]
// Timed capture at a 1 s interval with the simulated camera (2592 x 1944) through the live
// view, beside the thumbnail strip as the window shows it, until `photographs` (default 2000)
// are taken; with "back-to-back" each photograph follows the last at once through the same
// path (a 2000-photograph run then takes minutes, not over half an hour). It prints the
// resident memory before the first photograph and at 500, 1000, 1500 and 2000 (and every 100
// between, with the frames painted since the last line), and at the end checks that every
// photograph is on disk, readable and trimmed (smaller than the frame). Prints figures and the
// photographs that fail the check; asserts no speed or memory figure.
// Run it under a display, from a build without the sanitizers:
//   xvfb-run -a build-release/bench/capture/timed_capture_soak 2000 back-to-back

#include "capture/SimulatedDeviceCatalog.h"
#include "capture/VideoView.h"
#include "config/CaptureSettings.h"
#include "config/ConfigFile.h"
#include "document/PictureTypes.h"
#include "document/doc/OrdaneDoc.h"
#include "views/ThumbStrip.h"
#include "views/ThumbView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHBoxLayout>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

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
    const int wanted = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2000;
    const bool backToBack = argc > 2 && std::strcmp(argv[2], "back-to-back") == 0;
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
    // The window's left column and its live pane, at the sizes of a 1600 x 1000 screen.
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* strip = new CThumbView(&doc, [] { return 3; });
    strip->setFixedWidth(230);
    strip->Strip().SetThumbnailCacheFolder(dir.filePath(QStringLiteral("thumbnails")));
    doc.AttachThumbnailStrip(&strip->Strip());
    auto* live = new CVideoView(context);
    layout->addWidget(strip);
    layout->addWidget(live, 1);
    window.resize(1500, 900);
    window.show();
    CVideoView& view = *live;
    if (!view.StartLive()) {
        std::printf("the simulated camera did not start\n");
        return 1;
    }
    // The first photograph is taken at once: wait for the camera's first frame.
    while (!view.Capture().Callback().HasFrame())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QElapsedTimer wall;
    wall.start();
    const auto report = [&](std::size_t photographs, std::uint64_t& last) {
        const std::uint64_t frames = view.Capture().Callback().FrameCount();
        std::printf("%5zu photographs  %8.1f s  RSS %8ld kB  frames since last %llu\n", photographs,
                    double(wall.elapsed()) / 1000.0, ResidentKilobytes(),
                    static_cast<unsigned long long>(frames - last));
        std::fflush(stdout);
        last = frames;
    };
    std::uint64_t lastFrames = 0;
    report(0, lastFrames);
    if (!backToBack)
        doc.OnStartTimedCapture();
    std::size_t reported = 0;
    while (doc.allPictures.size() < std::size_t(wanted)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (backToBack)
            view.TakePhoto(false);
        const std::size_t taken = doc.allPictures.size();
        if (taken >= reported + 100 || (taken == std::size_t(wanted) && taken != reported)) {
            reported = taken - taken % 100;
            report(taken, lastFrames);
        }
    }
    if (!backToBack)
        doc.OnStopTimedCapture();
    // The strip's last thumbnails drawn and handed over, then once more for the figure.
    strip->Strip().WaitForAppend();
    QCoreApplication::processEvents();
    report(doc.allPictures.size(), lastFrames);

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
