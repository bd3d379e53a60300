// Benchmarks of page straightening on a 2592 x 1944 photograph.
//   straighten_bench [--photo=in.bmp] [benchmark flags]   time on that picture (else a synthetic one)
//   straighten_bench --write-photo=out.bmp                 write the synthetic photograph and stop
// BM_DeskewAndTrim is the straightening a photograph went through before pages were
// flattened; BM_PhotographSteps is the whole step now (the page found as a quadrilateral and
// flattened when seen with a lean, else turned and trimmed as before); when OpenCV was found at configure
// time, BM_OpenCvDetectAndWarp times the OpenCV floor for it in the same run.
#include "StraightenBenchPhoto.h"
#include "SyntheticPhoto.h"

#include "capture/PageStraightening.h"
#include "capture/PhotographSteps.h"
#include "document/picture/PictureBuffer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

CPictureBuffer& Photo()
{
    static CPictureBuffer photo; // set once in main before the benchmarks run
    return photo;
}

CPictureBuffer MakePhoto()
{
    PagePhoto photo;
    photo.width = 2592;
    photo.height = 1944;
    photo.pageWidth = 1700;
    photo.pageHeight = 1450;
    photo.lines = 24;
    photo.turnDegrees = 4.0;
    return ToPicture(DrawPagePhoto(photo));
}

void BM_DeskewThenTrim(benchmark::State& state)
{
    CPictureBuffer picture;
    for (auto _ : state) {
        state.PauseTiming();
        picture = BenchPhoto();
        state.ResumeTiming();
        Deskew(picture);
        TrimToPaper(picture);
        benchmark::DoNotOptimize(picture.Bits());
    }
    state.counters["width"] = picture.Width();
    state.counters["height"] = picture.Height();
}
BENCHMARK(BM_DeskewThenTrim)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same result as BM_DeskewThenTrim, turning only the part the trim keeps.
void BM_DeskewAndTrim(benchmark::State& state)
{
    CPictureBuffer picture;
    for (auto _ : state) {
        state.PauseTiming();
        picture = BenchPhoto();
        state.ResumeTiming();
        DeskewAndTrim(picture);
        benchmark::DoNotOptimize(picture.Bits());
    }
    state.counters["width"] = picture.Width();
    state.counters["height"] = picture.Height();
    state.counters["degrees"] = SkewCorrection(EstimatePictureSkew(BenchPhoto()));
}
BENCHMARK(BM_DeskewAndTrim)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PhotographSteps(benchmark::State& state)
{
    CPictureBuffer picture;
    for (auto _ : state) {
        state.PauseTiming();
        picture = BenchPhoto();
        state.ResumeTiming();
        ApplyPhotographSteps(picture, PhotographStepSettings {});
        benchmark::DoNotOptimize(picture.Bits());
    }
    state.counters["width"] = picture.Width();
    state.counters["height"] = picture.Height();
}
BENCHMARK(BM_PhotographSteps)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EstimateSkew(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(EstimatePictureSkew(BenchPhoto()));
}
BENCHMARK(BM_EstimateSkew)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Deskew(benchmark::State& state)
{
    CPictureBuffer picture;
    for (auto _ : state) {
        state.PauseTiming();
        picture = BenchPhoto();
        state.ResumeTiming();
        Deskew(picture);
        benchmark::DoNotOptimize(picture.Bits());
    }
}
BENCHMARK(BM_Deskew)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TrimToPaper(benchmark::State& state)
{
    CPictureBuffer level = BenchPhoto();
    Deskew(level);
    CPictureBuffer picture;
    for (auto _ : state) {
        state.PauseTiming();
        picture = level;
        state.ResumeTiming();
        TrimToPaper(picture);
        benchmark::DoNotOptimize(picture.Bits());
    }
}
BENCHMARK(BM_TrimToPaper)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

const CPictureBuffer& BenchPhoto()
{
    return Photo();
}

int main(int argc, char** argv)
{
    std::vector<char*> rest;
    std::string photoPath;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--write-photo=", 14) == 0) {
            CPictureBuffer photo = MakePhoto();
            if (!photo.Save(QString::fromLocal8Bit(argv[i] + 14), kPictureTypeBmp)) {
                std::fprintf(stderr, "cannot write %s: %s\n", argv[i] + 14, qPrintable(photo.LastError()));
                return 1;
            }
            return 0;
        }
        if (std::strncmp(argv[i], "--photo=", 8) == 0)
            photoPath = argv[i] + 8;
        else
            rest.push_back(argv[i]);
    }
    if (photoPath.empty()) {
        Photo() = MakePhoto();
    } else if (!Photo().Load(QString::fromLocal8Bit(photoPath.c_str()), kPictureTypeBmp)) {
        std::fprintf(stderr, "cannot read %s: %s\n", photoPath.c_str(), qPrintable(Photo().LastError()));
        return 1;
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
