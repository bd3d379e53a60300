// simulated_desk_bench [repeats]
// What one look of the simulated camera costs, at each of its frame sizes: drawing the desk
// (page laid out, turned, leaning, lit, curled), the sensor's noise and levels on one frame,
// and the JPEG encoding of one frame, for the plain desk and for a desk with every effect on.
// The camera draws a look once and then hands out its frames in turn, so this is the pause
// when a control changes, not a cost per frame. Prints medians in milliseconds; asserts none.
#include "BenchMedian.h"
#include "capture/SimulatedPage.h"
#include "document/picture/PictureBuffer.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    SimulatedPageLook full;
    full.leanPercent = 12;
    full.lampPercent = 30;
    full.shadowPercent = 40;
    full.curlPercent = 1.5;
    const struct {
        const char* name;
        SimulatedPageLook look;
    } looks[] = {{"plain", SimulatedPageLook{}}, {"lean+lamp+shadow+curl", full}};
    std::printf("%-11s %-22s %8s %8s %8s %8s\n", "size", "look", "draw", "noise", "jpeg", "total");
    for (const auto& size : {std::pair{2592, 1944}, std::pair{2048, 1536}, std::pair{1280, 960}}) {
        for (const auto& look : looks) {
            std::vector<double> draw, noise, jpeg;
            for (int i = 0; i < repeats; ++i) {
                QElapsedTimer timer;
                timer.start();
                SimulatedDeskPicture picture = DrawSimulatedDesk(size.first, size.second, look.look, SimulatedPrint{});
                draw.push_back(timer.nsecsElapsed() / 1e6);
                timer.restart();
                FinishSimulatedFrame(picture.image, look.look, unsigned(i + 1));
                noise.push_back(timer.nsecsElapsed() / 1e6);
                timer.restart();
                CPictureBuffer buffer;
                buffer.Create(picture.image.width(), picture.image.height(), 24);
                for (int y = 0; y < picture.image.height(); ++y)
                    std::memcpy(buffer.Row(y), picture.image.constScanLine(y), size_t(picture.image.width()) * 3);
                std::vector<std::uint8_t> bytes;
                buffer.Encode(bytes, kPictureTypeJpg);
                jpeg.push_back(timer.nsecsElapsed() / 1e6);
            }
            const double d = Median(draw), n = Median(noise), j = Median(jpeg);
            std::printf("%4dx%-6d %-22s %8.1f %8.1f %8.1f %8.1f\n", size.first, size.second, look.name, d, n, j,
                        d + n + j);
        }
    }
    return 0;
}
