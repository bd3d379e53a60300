// present_fullscreen_bench [seconds]
// The live picture full screen against the windowed live view, side by side in one run, on the
// simulated camera (2592 x 1944 MJPG, 15 frames a second):
//   windowed:    the live view in a 1400 x 900 window, refreshed as the program does;
//   full screen: the same window and the presenter window at 1920 x 1080 painting each new
//                frame, as full screen on a projector runs.
// For each: the process's CPU seconds per second (all threads), the camera's frames; for full
// screen also the frames the painting let go by (camera frames never painted), and the paint
// time per frame (mean and worst). Goals: no frame dropped by the painting, paint under 10 ms
// a frame, CPU at most 1.2 times the windowed live view. Prints figures, asserts none.
// Run it on a display with a 1920 x 1080 screen (the presenter window is put on the last
// screen, at 1920 x 1080 whatever that screen's size), e.g.
//   xvfb-run -a -s "-screen 0 1920x1080x24" present_fullscreen_bench 20
// or with QT_QPA_PLATFORM=offscreen to leave the display server out.

#include "capture/LiveShownPicture.h"
#include "capture/SimulatedDeviceCatalog.h"
#include "capture/VideoView.h"
#include "views/PresenterWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace {

double RusageSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void RunEvents(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

struct Figures {
    double cpuPerSecond = -1;
    std::uint64_t cameraFrames = 0;
    std::uint64_t painted = 0;
    std::uint64_t skipped = 0;
    std::uint64_t paints = 0;
    double paintMean = 0;
    double paintWorst = 0;
};

Figures Run(double seconds, const QString& profile, bool fullScreen) {
    Figures figures;
    CSimulatedDeviceCatalog catalog(2592, 1944);
    VideoViewContext context;
    context.catalog = &catalog;
    context.profilePath = profile;
    CVideoView view(std::move(context));
    view.resize(1400, 900);
    view.show();
    if (!view.StartLive())
        return figures;
    QElapsedTimer warmUp;
    warmUp.start();
    while (!view.Capture().Callback().HasFrame() && warmUp.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::unique_ptr<CPresenterWindow> presenter;
    if (fullScreen) {
        presenter = std::make_unique<CPresenterWindow>([&view] { return view.Presented(); });
        const QList<QScreen*> screens = QGuiApplication::screens();
        const QRect place(screens.isEmpty() ? QPoint(0, 0) : screens.back()->geometry().topLeft(), QSize(1920, 1080));
        presenter->winId();
        if (!screens.isEmpty() && presenter->windowHandle())
            presenter->windowHandle()->setScreen(screens.back());
        presenter->setGeometry(place);
        presenter->show();
    }
    RunEvents(1.0); // settle
    if (presenter)
        presenter->ResetFigures();
    const CLiveShownPicture::PresentedFrames before = view.Shown().Presented();
    const std::uint64_t framesBefore = view.Capture().Callback().FrameCount();
    const double cpuStart = RusageSeconds();
    QElapsedTimer wall;
    wall.start();
    RunEvents(seconds);
    figures.cpuPerSecond = (RusageSeconds() - cpuStart) / (double(wall.elapsed()) / 1000.0);
    figures.cameraFrames = view.Capture().Callback().FrameCount() - framesBefore;
    figures.painted = view.Shown().Presented().painted - before.painted;
    figures.skipped = view.Shown().Presented().skipped - before.skipped;
    if (presenter) {
        const CPresenterWindow::PaintFigures& paint = presenter->Figures();
        figures.paints = paint.paints;
        figures.paintMean = paint.paints ? paint.totalMilliseconds / double(paint.paints) : 0;
        figures.paintWorst = paint.worstMilliseconds;
    }
    presenter.reset();
    view.Capture().CloseCamera();
    return figures;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    double seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 20.0;
    if (seconds < 5.0)
        seconds = 5.0;
    QTemporaryDir dir;
    const QString profile = dir.filePath(QStringLiteral("Tessel.ini"));
    QSettings(profile, QSettings::IniFormat).setValue(QStringLiteral("vanto/FrameRate"), QStringLiteral("666666"));

    const Figures windowed = Run(seconds, profile, false);
    const Figures full = Run(seconds, profile, true);
    std::printf("platform                      %s, %.1f s each, 2592 x 1944 MJPG at 15 frames a second\n",
                qPrintable(QGuiApplication::platformName()), seconds);
    std::printf("windowed live view            %.3f CPU s per s, %llu camera frames\n", windowed.cpuPerSecond,
                static_cast<unsigned long long>(windowed.cameraFrames));
    std::printf("full screen 1920 x 1080       %.3f CPU s per s, %llu camera frames\n", full.cpuPerSecond,
                static_cast<unsigned long long>(full.cameraFrames));
    std::printf("ratio full screen / windowed  %.2f (goal: 1.2 or less)\n",
                windowed.cpuPerSecond > 0 ? full.cpuPerSecond / windowed.cpuPerSecond : 0.0);
    std::printf("frames painted full screen    %llu, dropped by the painting %llu (goal: 0)\n",
                static_cast<unsigned long long>(full.painted), static_cast<unsigned long long>(full.skipped));
    std::printf("paint per frame, full screen  %.2f ms mean, %.2f ms worst of %llu paints (goal: under 10 ms)\n",
                full.paintMean, full.paintWorst, static_cast<unsigned long long>(full.paints));
    return windowed.cpuPerSecond < 0 || full.cpuPerSecond < 0 ? 1 : 0;
}
