// Benchmarks of page straightening on a 2592 x 1944 photograph.
//   straighten_bench [--photo=in.bmp] [benchmark flags]   time on that picture (else a synthetic one)
//   straighten_bench --write-photo=out.bmp|out.jpg         write the synthetic photograph and stop
//   straighten_bench --jpeg=in.jpg [benchmark flags]       the JPEG benchmarks on that file (else
//                                                          the photograph encoded at quality 92)
//   straighten_bench --jpeg=in.jpg --once=out.jpg          one JPEG photograph step and stop (for
//                                                          instruction counts and profiles)
// BM_DeskewAndTrim is the straightening a photograph went through before pages were
// flattened; BM_PhotographSteps is the whole step now (the page found as a quadrilateral and
// flattened when seen with a lean, else turned and trimmed as before); when OpenCV was found at configure
// time, BM_OpenCvDetectAndWarp times the OpenCV floor for it in the same run.
#include "StraightenBenchPhoto.h"
#include "SyntheticPhoto.h"

#include "capture/PageFinish.h"
#include "capture/PageStraightening.h"
#include "pagegeometry/LineBow.h"
#include "base/ReplacingFile.h"
#include "capture/PhotoTaker.h"
#include "capture/PhotographSteps.h"
#include "document/picture/PictureBuffer.h"
#include "document/picture/PictureCodecs.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Read in main from --photo=, else drawn the first time a benchmark asks for it (BenchPhoto).
CPictureBuffer& Photo()
{
    static CPictureBuffer photo;
    return photo;
}

// The bytes of a camera JPEG, read or made once before the benchmarks run.
std::vector<std::uint8_t>& JpegBytes()
{
    static std::vector<std::uint8_t> bytes;
    return bytes;
}

// Turned by 4 degrees, the 1700 x 1450 page spans about 1797 x 1565 pixels, less than the frame in
// both directions.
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

// Times `step` on a fresh copy of `source` each round (the copy is not timed) and gives the
// size of the last result as the benchmark's counters.
template <class Step>
void TimeOnCopies(benchmark::State& state, const CPictureBuffer& source, Step step)
{
    CPictureBuffer picture;
    for (auto _ : state) {
        state.PauseTiming();
        picture = source;
        state.ResumeTiming();
        step(picture);
        benchmark::DoNotOptimize(picture.Bits());
    }
    state.counters["width"] = picture.Width();
    state.counters["height"] = picture.Height();
}

void BM_DeskewThenTrim(benchmark::State& state)
{
    TimeOnCopies(state, BenchPhoto(), [&](CPictureBuffer& picture) {
        Deskew(picture);
        TrimToPaper(picture);
    });
}
BENCHMARK(BM_DeskewThenTrim)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same result as BM_DeskewThenTrim, turning only the part the trim keeps.
void BM_DeskewAndTrim(benchmark::State& state)
{
    TimeOnCopies(state, BenchPhoto(), [&](CPictureBuffer& picture) {
        DeskewAndTrim(picture);
    });
    state.counters["degrees"] = SkewCorrection(EstimatePictureSkew(BenchPhoto()));
}
BENCHMARK(BM_DeskewAndTrim)->Unit(benchmark::kMillisecond)->UseRealTime();

// The page's finish after the trim, in each look (0 original: only the look for bowed lines,
// 1 document, 2 black and white); the photograph has straight lines, so nothing is flattened.
void BM_FinishPage(benchmark::State& state)
{
    CPictureBuffer trimmed = BenchPhoto();
    DeskewAndTrim(trimmed);
    TimeOnCopies(state, trimmed, [&](CPictureBuffer& picture) {
        FinishPage(picture, static_cast<PageGeom::PageLook>(state.range(0)));
    });
}
BENCHMARK(BM_FinishPage)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole photograph step as the capture runs it by default: straighten, trim, document look.
void BM_DeskewTrimAndFinish(benchmark::State& state)
{
    TimeOnCopies(state, BenchPhoto(), [&](CPictureBuffer& picture) {
        DeskewAndTrim(picture);
        FinishPage(picture, PageGeom::PageLook::Document);
    });
}
BENCHMARK(BM_DeskewTrimAndFinish)->Unit(benchmark::kMillisecond)->UseRealTime();

// Moving the columns of a curled page once its bow is known (three bands, a bow of 2 % of the
// height), the part of flattening that only a curled page pays.
void BM_FlattenLineBow(benchmark::State& state)
{
    CPictureBuffer source = BenchPhoto();
    CPictureBuffer target = BenchPhoto();
    const int w = source.Width(), h = source.Height();
    PageGeom::LineBow bow;
    bow.found = true;
    bow.width = w;
    bow.height = h;
    for (int band = 0; band < 3; ++band) {
        bow.bandCentre.push_back((band + 0.5) * h / 3);
        std::vector<float> shift(static_cast<std::size_t>(w));
        for (int x = 0; x < w; ++x) {
            const double u = (x + 0.5) / w;
            shift[std::size_t(x)] = float(0.02 * h * (4 * u * (1 - u) - 2.0 / 3.0));
        }
        bow.shift.push_back(std::move(shift));
    }
    const auto from = PageGeom::RgbPlane::FromBottomUp(source.Bits(), w, h, source.EffWidth());
    const auto to = PageGeom::RgbPlane::FromBottomUp(target.Bits(), w, h, target.EffWidth());
    for (auto _ : state) {
        PageGeom::FlattenLineBow(from, bow, to);
        benchmark::DoNotOptimize(target.Bits());
    }
}
BENCHMARK(BM_FlattenLineBow)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole photograph step as a photograph goes through it by default: the page found and
// flattened (or turned and trimmed), then finished in the document look.
void BM_PhotographSteps(benchmark::State& state)
{
    TimeOnCopies(state, BenchPhoto(), [&](CPictureBuffer& picture) {
        ApplyPhotographSteps(picture, PhotographStepSettings {});
    });
}
BENCHMARK(BM_PhotographSteps)->Unit(benchmark::kMillisecond)->UseRealTime();

// A camera JPEG to a JPEG of its page, as tessel-batch and the capture do it: decode, the
// photograph steps, the resolution stamped as for a camera frame, the JPEG encoded at the
// default quality. This is the figure to set beside `convert in.jpg -deskew 40% -trim out.jpg`.
bool JpegPhotographStep(std::vector<std::uint8_t>& out, int& width, int& height)
{
    CPictureBuffer picture;
    if (!picture.Decode(JpegBytes().data(), JpegBytes().size(), kPictureTypeJpg))
        return false;
    const int dpi = CPhotoTaker::ResolutionForWidth(picture.Width());
    ApplyPhotographSteps(picture, PhotographStepSettings {});
    picture.SetResolution(dpi, dpi);
    width = picture.Width();
    height = picture.Height();
    return picture.Encode(out, kPictureTypeJpg);
}

void BM_JpegPhotographStep(benchmark::State& state)
{
    std::vector<std::uint8_t> out;
    int width = 0, height = 0;
    for (auto _ : state) {
        if (!JpegPhotographStep(out, width, height)) {
            state.SkipWithError("cannot decode or encode the JPEG");
            return;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["width"] = width;
    state.counters["height"] = height;
    state.counters["bytes"] = double(out.size());
}
BENCHMARK(BM_JpegPhotographStep)->Unit(benchmark::kMillisecond)->UseRealTime();

// The decoding alone, then the encoding alone of the step's result: the codec's share of
// BM_JpegPhotographStep.
void BM_JpegDecode(benchmark::State& state)
{
    for (auto _ : state) {
        CPictureBuffer picture;
        picture.Decode(JpegBytes().data(), JpegBytes().size(), kPictureTypeJpg);
        benchmark::DoNotOptimize(picture.Bits());
    }
}
BENCHMARK(BM_JpegDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_JpegEncode(benchmark::State& state)
{
    CPictureBuffer picture;
    picture.Decode(JpegBytes().data(), JpegBytes().size(), kPictureTypeJpg);
    ApplyPhotographSteps(picture, PhotographStepSettings {});
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        picture.Encode(out, kPictureTypeJpg);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_JpegEncode)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    // Levelled once, outside the loop, so that only the trim is measured.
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
    if (!Photo().IsValid())
        Photo() = MakePhoto();
    return Photo();
}

int main(int argc, char** argv)
{
    std::vector<char*> rest;
    std::string photoPath;
    std::string jpegPath;
    std::string oncePath;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--write-photo=", 14) == 0) {
            CPictureBuffer photo = MakePhoto();
            const QString path = QString::fromLocal8Bit(argv[i] + 14);
            // A name ending in .jpg gets a camera JPEG (quality 92, one strip: no restart
            // markers, as a camera writes it), any other a BMP.
            const bool jpeg = path.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive);
            std::vector<std::uint8_t> bytes;
            QString error;
            CReplacingFile file(path);
            const bool encoded = jpeg ? picture_codecs::EncodeJpeg(photo, bytes, error, 92, 1) : photo.Encode(bytes, kPictureTypeBmp);
            if (!encoded || !file.Open()
                || !file.Write(bytes.data(), qint64(bytes.size())) || !file.Commit()) {
                std::fprintf(stderr, "cannot write %s: %s\n", argv[i] + 14, qPrintable(photo.LastError()));
                return 1;
            }
            return 0;
        }
        if (std::strncmp(argv[i], "--photo=", 8) == 0)
            photoPath = argv[i] + 8;
        else if (std::strncmp(argv[i], "--jpeg=", 7) == 0)
            jpegPath = argv[i] + 7;
        else if (std::strncmp(argv[i], "--once=", 7) == 0)
            oncePath = argv[i] + 7;
        else
            rest.push_back(argv[i]);
    }
    if (!photoPath.empty() && !Photo().Load(QString::fromLocal8Bit(photoPath.c_str()), kPictureTypeBmp)) {
        std::fprintf(stderr, "cannot read %s: %s\n", photoPath.c_str(), qPrintable(Photo().LastError()));
        return 1;
    }
    if (jpegPath.empty()) {
        QString error;
        if (!picture_codecs::EncodeJpeg(BenchPhoto(), JpegBytes(), error, 92, 1)) {
            std::fprintf(stderr, "cannot encode the photograph\n");
            return 1;
        }
    } else {
        QFile file(QString::fromLocal8Bit(jpegPath.c_str()));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", jpegPath.c_str());
            return 1;
        }
        const QByteArray bytes = file.readAll();
        JpegBytes().assign(bytes.begin(), bytes.end());
    }
    if (!oncePath.empty()) {
        std::vector<std::uint8_t> out;
        int width = 0, height = 0;
        CReplacingFile file(QString::fromLocal8Bit(oncePath.c_str()));
        if (!JpegPhotographStep(out, width, height) || !file.Open() || !file.Write(out.data(), qint64(out.size())) || !file.Commit()) {
            std::fprintf(stderr, "cannot make %s\n", oncePath.c_str());
            return 1;
        }
        std::printf("%s: %d x %d, %zu bytes\n", oncePath.c_str(), width, height, out.size());
        return 0;
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
