// drawing_bench [seconds]
// The live view over the simulated camera (2592 x 1944 MJPG, 15 frames a second) in a
// 1280 x 720 pane, drawing on. Two figures, each side by side in this one run:
//  - a stroke following the pointer: the time from a pointer move to the end of the paint that
//    shows it, over 400 moves, on an empty drawing and on one of 200 strokes (median, 95th
//    percentile, worst); beside it the paint of the whole pane, which a move does not need;
//  - the live picture's CPU: the process's CPU seconds per second over `seconds` (default 10,
//    at least 4) without a drawing and with 200 strokes, alternating twice (A B A B), and the
//    paint of one refresh of the whole pane without and with them.
// Prints figures, asserts none. QT_QPA_PLATFORM=offscreen unless set.

#include "BenchCpu.h"
#include "capture/SimulatedDeviceCatalog.h"
#include "capture/VideoView.h"
#include "config/CaptureSettings.h"
#include "config/ConfigFile.h"
#include "views/DrawingSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

namespace {

constexpr QSize kPane(1280, 720);
constexpr int kMoves = 400;
constexpr int kStrokes = 200;

struct Spread {
    double median = 0, p95 = 0, worst = 0;
};

Spread Summary(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    Spread s;
    if (ms.empty())
        return s;
    s.median = ms[ms.size() / 2];
    s.p95 = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
    s.worst = ms.back();
    return s;
}

// Counts the pane's paints: the filter sees each paint event just before it is painted.
class CPaintWatch : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

void Send(QWidget* target, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, target->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// A freehand stroke of kMoves moves across the pane; each move's time until its paint is done.
std::vector<double> FollowPointer(CVideoView& view, CPaintWatch& watch) {
    QWidget* pane = view.viewport();
    std::vector<double> ms;
    Send(pane, QEvent::MouseButtonPress, {100, 360}, Qt::LeftButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    for (int i = 1; i <= kMoves; ++i) {
        const QPointF at(100 + i * 2.5, 360 + 200 * std::sin(i / 25.0));
        QElapsedTimer clock;
        clock.start();
        const int before = watch.paints;
        Send(pane, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
        // The paint runs inside the event loop; once processEvents returns after it, it is done.
        while (watch.paints == before && clock.elapsed() < 1000)
            QCoreApplication::processEvents();
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    Send(pane, QEvent::MouseButtonRelease, {100 + kMoves * 2.5, 360}, Qt::LeftButton, Qt::NoButton);
    QCoreApplication::processEvents();
    return ms;
}

Spread WholePanePaint(CVideoView& view, int times) {
    std::vector<double> ms;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer clock;
        clock.start();
        view.viewport()->repaint();
        ms.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    return Summary(ms);
}

CDrawing TwoHundredStrokes() {
    CDrawing drawing;
    std::mt19937 random(200);
    std::uniform_real_distribution<qreal> x(0, kPane.width()), y(0, kPane.height()), step(-12, 12);
    for (int i = 0; i < kStrokes; ++i) {
        DrawingStroke stroke;
        stroke.kind = StrokeKind(i % kStrokeKindCount);
        if (stroke.kind == StrokeKind::Text)
            stroke.text = QStringLiteral("note %1").arg(i);
        stroke.colour = CDrawingSession::Colour(i % CDrawingSession::kColourCount);
        stroke.width = CDrawingSession::Width(i % CDrawingSession::kWidthCount);
        QPointF at(x(random), y(random));
        stroke.points = {at};
        const int points = stroke.IsFreehand() ? 30 : 2;
        for (int p = 1; p < points; ++p) {
            at += QPointF(step(random) * (stroke.IsFreehand() ? 1 : 8), step(random) * (stroke.IsFreehand() ? 1 : 8));
            stroke.points.push_back(at);
        }
        drawing.Add(std::move(stroke));
    }
    return drawing;
}

void PrintSpread(const char* what, const Spread& s) {
    std::printf("  %-44s median %6.2f ms   95%% %6.2f ms   worst %6.2f ms\n", what, s.median, s.p95, s.worst);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double seconds = std::max(4.0, argc > 1 ? std::atof(argv[1]) : 10.0);

    QTemporaryDir dir;
    CConfigFile config;
    config.SetString(CaptureKeys::kSection, CaptureKeys::kSizePicture, QStringLiteral("A4"));
    config.SetString(CaptureKeys::kPageSizeSection, QStringLiteral("A4"), QStringLiteral("210,297"));
    CSimulatedDeviceCatalog catalog(2592, 1944);
    CDrawingSession session;
    VideoViewContext context;
    context.catalog = &catalog;
    context.profilePath = dir.filePath(QStringLiteral("profile.ini"));
    context.photo.config = &config;
    context.cameraModel = [] { return 1; };
    context.drawing = &session;
    CVideoView view(std::move(context));
    view.resize(kPane);
    view.show();
    if (!view.StartLive()) {
        std::fprintf(stderr, "the simulated camera did not start\n");
        return 1;
    }
    QElapsedTimer warmUp;
    warmUp.start();
    while (!view.Capture().Callback().HasFrame() && warmUp.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    CpuPerSecond(1.0);

    CPaintWatch watch;
    view.viewport()->installEventFilter(&watch);
    session.SetOn(true);
    session.SetKind(StrokeKind::Pen);
    const CDrawing many = TwoHundredStrokes();

    std::printf("drawing_bench: live view 1280 x 720 over the simulated camera 2592 x 1944 MJPG\n");
    std::printf("Stroke following the pointer (%d moves, event to end of paint):\n", kMoves);
    session.LiveDrawing() = CDrawing();
    const Spread emptyFollow = Summary(FollowPointer(view, watch));
    PrintSpread("drawing of 0 strokes", emptyFollow);
    session.LiveDrawing() = many;
    view.viewport()->repaint(); // the layer of the 200 strokes is made once, as after they were drawn
    const Spread manyFollow = Summary(FollowPointer(view, watch));
    PrintSpread("drawing of 200 strokes", manyFollow);
    PrintSpread("(reference) whole-pane paint, 200 strokes", WholePanePaint(view, 100));

    std::printf("Live picture, CPU seconds per second (%.0f s each, alternating):\n", seconds / 2);
    double without = 0, with = 0;
    Spread paintWithout, paintWith;
    for (int round = 0; round < 2; ++round) {
        session.LiveDrawing() = CDrawing();
        view.viewport()->repaint();
        const double a = CpuPerSecond(seconds / 2);
        paintWithout = WholePanePaint(view, 50);
        session.LiveDrawing() = many;
        view.viewport()->repaint();
        const double b = CpuPerSecond(seconds / 2);
        paintWith = WholePanePaint(view, 50);
        std::printf("  round %d: without %.3f   with 200 strokes %.3f\n", round + 1, a, b);
        without += a;
        with += b;
    }
    std::printf("  mean: without %.3f   with 200 strokes %.3f   ratio %.3f (target at most 1.100)\n", without / 2,
                with / 2, without > 0 ? with / without : 0.0);
    std::printf("One refresh's paint of the whole pane:\n");
    PrintSpread("without a drawing", paintWithout);
    PrintSpread("with 200 strokes", paintWith);
    std::printf("Pointer target: median and 95%% under 16 ms: %s\n",
                manyFollow.p95 < 16.0 && emptyFollow.p95 < 16.0 ? "met" : "NOT met");
    view.Capture().CloseCamera();
    return 0;
}
