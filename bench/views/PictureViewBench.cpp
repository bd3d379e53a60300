// The picture view's costs on a 2592 x 1944 photograph:
//  - one paint of a 1400 x 800 view at fit zoom, 100 % and 400 % (scrolled to the middle),
//    each with the scaled part made afresh, against the floor of drawing an already-scaled
//    image of the view's size onto the same target in the same run, as a ratio; also a
//    repaint that reuses the scaled part (what the lasso timer and the tracker cause);
//  - the lasso cut-out along an 8000-point polygon;
//  - PushUndo of the picture (the ninth and later drop the oldest slot).
// Prints medians, asserts nothing.
//
//   QT_QPA_PLATFORM=offscreen picture_view_bench [rounds]   (default 30)
#include "document/doc/OrdaneDoc.h"
#include "BenchMedian.h"
#include "document/picture/PictureBuffer.h"
#include "views/LassoCutOut.h"
#include "views/OrdaneView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <vector>

namespace {

constexpr int kWidth = 2592;
constexpr int kHeight = 1944;
const QSize kView(1400, 800);

std::unique_ptr<CPictureBuffer> Photograph() {
    auto picture = std::make_unique<CPictureBuffer>();
    picture->Create(kWidth, kHeight, 24);
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = picture->Row(y);
        for (int x = 0; x < kWidth; ++x) {
            row[3 * x] = static_cast<std::uint8_t>(x * 3 + y);
            row[3 * x + 1] = static_cast<std::uint8_t>(y * 5);
            row[3 * x + 2] = static_cast<std::uint8_t>((x ^ y) & 0xFF);
        }
    }
    return picture;
}

// Median milliseconds of `rounds` runs of `work`.
double Median(int rounds, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return ::Median(std::move(times));
}

void BenchPaint(int rounds, COrdaneDoc& doc, COrdaneView& view) {
    QImage target(kView, QImage::Format_RGB32);
    QImage scaled(kView, QImage::Format_RGB32);
    scaled.fill(Qt::darkCyan);
    const double floor = Median(rounds, [&] {
        QPainter painter(&target);
        painter.drawImage(0, 0, scaled);
    });
    std::printf("floor: an already-scaled %dx%d image drawn: %.3f ms\n", kView.width(),
                kView.height(), floor);

    struct Zoom {
        const char* name;
        float zoom; // 0: fit
    } zooms[] = {{"fit", 0.0f}, {"100%", 1.0f}, {"400%", 4.0f}};
    for (const Zoom& z : zooms) {
        if (z.zoom == 0.0f)
            doc.FitZoom();
        else
            doc.zoom = z.zoom;
        view.UpdateScrollLayout();
        QScrollBar* h = view.horizontalScrollBar();
        QScrollBar* v = view.verticalScrollBar();
        h->setValue(h->maximum() / 2);
        v->setValue(v->maximum() / 2);
        const double fresh = Median(rounds, [&] {
            view.Repaint(false); // the picture changed: scaled again
            view.viewport()->render(&target);
        });
        const double reused = Median(rounds, [&] { view.viewport()->render(&target); });
        std::printf("paint at %-4s (zoom %.4f, scroll %d,%d): %.3f ms = %.2fx floor; reusing the "
                    "scaled part %.3f ms "
                    "= %.2fx\n",
                    z.name, static_cast<double>(doc.zoom), h->value(), v->value(), fresh,
                    fresh / floor, reused, reused / floor);
    }
}

void BenchCutOut(int rounds, const CPictureBuffer& picture) {
    // A wobbly closed outline round the middle, 8000 points as a long freehand drag leaves.
    std::vector<QPoint> polygon;
    constexpr int kPoints = 7999;
    for (int i = 0; i < kPoints; ++i) {
        const double a = 2.0 * std::numbers::pi * i / kPoints;
        const double r = 800.0 + 60.0 * std::sin(a * 37.0);
        polygon.emplace_back(kWidth / 2 + static_cast<int>(r * std::cos(a)),
                             kHeight / 2 + static_cast<int>(r * std::sin(a)));
    }
    polygon.push_back(polygon.front());
    CPictureBuffer cut;
    bool ok = true;
    const double ms = Median(rounds, [&] { ok = CutOutAlongPolygon(picture, polygon, cut) && ok; });
    std::printf("lasso cut-out, %zu points: %.3f ms (%dx%d result%s)\n", polygon.size(), ms,
                cut.Width(), cut.Height(), ok ? "" : ", FAILED");
}

void BenchPushUndo(int rounds, COrdaneDoc& doc) {
    const double ms = Median(rounds, [&] { doc.PushUndo(); });
    std::printf("PushUndo of %dx%d: %.3f ms (%d slots in use)\n", kWidth, kHeight, ms,
                doc.undoCount);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    COrdaneDoc doc;
    COrdaneView view(&doc, nullptr);
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.resize(kView);
    view.show();
    doc.AttachImageView(&view);
    doc.currentPicture = Photograph();
    view.Repaint(true);

    BenchPaint(rounds, doc, view);
    BenchCutOut(std::max(1, rounds / 5), *doc.currentPicture);
    BenchPushUndo(rounds, doc);
    doc.AttachImageView(nullptr);
    return 0;
}
