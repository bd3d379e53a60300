// Speed of the picture operations on a camera-sized picture (2592 x 1944, 24 bits).
// `--write-ppm=FILE` writes the same picture for compare_imagemagick.py and exits.
#include "document/picture/ops/AdaptiveThreshold.h"
#include "document/picture/ops/ColorAdjust.h"
#include "document/picture/ops/FreeRotation.h"
#include "document/picture/ops/GreyConversion.h"
#include "document/picture/ops/PictureResize.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>

using namespace PictureOps;

namespace {

constexpr int kWidth = 2592;
constexpr int kHeight = 1944;

// A photographed page: paper lit unevenly, lines of dark "text", a coloured picture block
// and sensor noise. Deterministic, so every run and the reference tool see the same picture.
const CPictureBuffer& CameraPicture()
{
    // The function-local static is filled once, on first use. The standard fixes the number
    // sequence of mt19937, so the noise is the same on every platform.
    static const CPictureBuffer picture = [] {
        CPictureBuffer p;
        p.Create(kWidth, kHeight, 24);
        std::mt19937 noise(1234);
        for (int y = 0; y < kHeight; ++y) {
            // y counts from the top of the page, while row 0 of the buffer is the bottom row.
            std::uint8_t* row = p.Row(kHeight - 1 - y);
            for (int x = 0; x < kWidth; ++x) {
                // Integer arithmetic: 150 at the top left, 150 + 89 + 19 = 258 at the bottom
                // right. Values beyond 255 are cut by the clamp below.
                int level = 150 + 90 * x / kWidth + 20 * y / kHeight;
                // Every second band of 40 rows carries text, in its rows 9 to 39 and from column
                // 201 to 2399.
                const bool textLine = (y / 40) % 2 == 1 && y % 40 > 8 && x > 200 && x < 2400;
                // Slanting strokes: of every five steps along the slope two are dark, so about two
                // fifths of a text line is ink.
                if (textLine && ((x * 7 + y * 3) / 11) % 5 < 2)
                    level -= 140;
                int r = level, g = level - 5, b = level - 12;
                // The coloured block replaces paper and text alike; its colours run up and wrap
                // round at 256.
                if (x > 1500 && x < 2300 && y > 1100 && y < 1700) {
                    r = (x * 3) % 256;
                    g = (y * 2) % 256;
                    b = (x + y) % 256;
                }
                const int n = int(noise() % 9) - 4;
                row[x * 3 + 0] = std::uint8_t(std::clamp(b + n, 0, 255));
                row[x * 3 + 1] = std::uint8_t(std::clamp(g + n, 0, 255));
                row[x * 3 + 2] = std::uint8_t(std::clamp(r + n, 0, 255));
            }
        }
        return p;
    }();
    return picture;
}

bool WritePpm(const char* path)
{
    const CPictureBuffer& p = CameraPicture();
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return false;
    std::fprintf(file, "P6\n%d %d\n255\n", p.Width(), p.Height());
    std::vector<std::uint8_t> line(std::size_t(p.Width()) * 3);
    // Starts at the highest row, which is the top of the page, and turns blue, green, red into the
    // red, green, blue that PPM expects.
    for (int y = p.Height() - 1; y >= 0; --y) {
        const std::uint8_t* s = p.Row(y);
        for (int x = 0; x < p.Width(); ++x) {
            line[std::size_t(x) * 3 + 0] = s[x * 3 + 2];
            line[std::size_t(x) * 3 + 1] = s[x * 3 + 1];
            line[std::size_t(x) * 3 + 2] = s[x * 3 + 0];
        }
        std::fwrite(line.data(), 1, line.size(), file);
    }
    // Closing writes out what is still buffered, so its result counts as well.
    return std::fclose(file) == 0;
}

// Times `operation` on a fresh copy of the camera picture; the copying is not timed.
void RunOn(benchmark::State& state, const std::function<bool(CPictureBuffer&)>& operation)
{
    for (auto _ : state) {
        state.PauseTiming();
        // The operations change the picture in place, so each pass needs its own copy; otherwise a
        // second Light would start from an already lightened picture.
        CPictureBuffer picture = CameraPicture();
        state.ResumeTiming();
        // Marks the benchmark as failed; the rest of this pass still runs, then the loop ends.
        if (!operation(picture))
            state.SkipWithError("operation failed");
        benchmark::DoNotOptimize(picture.Bits());
        state.PauseTiming();
        // Released while the clock is stopped, so that freeing the result is not timed.
        picture.Destroy();
        state.ResumeTiming();
    }
    // Items are source pixels, 5,038,848 per pass, also for the operations that change the
    // picture's size.
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_Light(benchmark::State& s) { RunOn(s, [](CPictureBuffer& p) { return Light(p, 10, 0); }); }
void BM_Negative(benchmark::State& s) { RunOn(s, [](CPictureBuffer& p) { return Negative(p); }); }
void BM_Grey(benchmark::State& s) { RunOn(s, [](CPictureBuffer& p) { return ConvertToGrey(p); }); }
void BM_SaturateHsl(benchmark::State& s)
{
    RunOn(s, [](CPictureBuffer& p) { return Saturate(p, 25, SaturationSpace::Hsl); });
}
void BM_SaturateYuv(benchmark::State& s)
{
    RunOn(s, [](CPictureBuffer& p) { return Saturate(p, -20, SaturationSpace::Yuv); });
}
void BM_AdaptiveThreshold(benchmark::State& s) { RunOn(s, [](CPictureBuffer& p) { return AdaptiveThreshold(p); }); }
void BM_Rotate7(benchmark::State& s) { RunOn(s, [](CPictureBuffer& p) { return RotateFree(p, 7, false); }); }
// Takes the same free rotation call as the 7 degree case, not the buffer's own RotateRight.
void BM_Rotate90(benchmark::State& s) { RunOn(s, [](CPictureBuffer& p) { return RotateFree(p, 90, false); }); }
void BM_ShrinkHalf(benchmark::State& s)
{
    // 1296 x 972, a quarter of the pixels.
    RunOn(s, [](CPictureBuffer& p) { return Resize(p, kWidth / 2, kHeight / 2); });
}
void BM_EnlargeDouble(benchmark::State& s)
{
    // 5184 x 3888, four times the pixels, so this case writes far more than its item count shows.
    RunOn(s, [](CPictureBuffer& p) { return Resize(p, kWidth * 2, kHeight * 2); });
}

} // namespace

// Wall-clock time decides the rates here and below, so work that an operation gives to other
// threads is counted too.
BENCHMARK(BM_Light)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Negative)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Grey)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaturateHsl)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaturateYuv)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AdaptiveThreshold)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Rotate7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Rotate90)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShrinkHalf)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EnlargeDouble)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    // This has to come before the benchmark library sees the arguments, as the check below would
    // reject the option. The first match decides the exit code, and no benchmark runs.
    for (int i = 1; i < argc; ++i) {
        const char* prefix = "--write-ppm=";
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0)
            return WritePpm(argv[i] + std::strlen(prefix)) ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    // A mistyped flag ends the program before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
