// Run from a Release build: picture_bench [google benchmark flags]
// First prints our JPEG decode/encode times next to djpeg/cjpeg on the same 2592 x 1944
// picture (best of several runs each, file to file on both sides), then runs the Google
// Benchmark cases, where the memcpy case is the memory-speed yardstick for the turns.
#include "document/picture/PictureBuffer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>

namespace {

constexpr int kWidth = 2592;
constexpr int kHeight = 1944;

// Something like a photographed page: smooth lighting, paper noise and dark strokes.
CPictureBuffer MakePhoto()
{
    CPictureBuffer picture;
    picture.Create(kWidth, kHeight, 24);
    // The fixed seed gives the same picture on every call, so the tool comparison and the
    // benchmarks work on equal data.
    std::mt19937 random(7);
    for (int y = 0; y < kHeight; ++y) {
        std::uint8_t* row = picture.Row(y);
        for (int x = 0; x < kWidth; ++x) {
            // The product of sine and cosine stays within -1 and 1, so the light runs from 160 to
            // 240.
            const double light = 200 + 40 * std::sin(x * 0.002) * std::cos(y * 0.003);
            // The first part makes upright bars 9 pixels wide every 63 pixels, left out in every
            // third band of 30 rows. The second makes lines two rows thick every 37 rows, broken
            // into stretches of 200 pixels.
            const bool stroke = ((x / 9) % 7 == 0 && (y / 30) % 3 != 0) || ((y % 37) < 2 && (x / 200) % 2 == 0);
            const int noise = int(random() % 9) - 4;
            const int base = stroke ? 40 : int(light);
            // Bytes are stored blue, green, red. Less blue and more red give the paper a warm
            // tint, and one noise value per pixel keeps the noise grey.
            row[3 * x + 0] = std::uint8_t(std::clamp(base - 10 + noise, 0, 255));
            row[3 * x + 1] = std::uint8_t(std::clamp(base + noise, 0, 255));
            row[3 * x + 2] = std::uint8_t(std::clamp(base + 8 + noise, 0, 255));
        }
    }
    return picture;
}

// Keeps the shortest run, since other load on the machine can only add time. The first failed run
// ends the series with -1.
double BestSeconds(int runs, const std::function<bool()>& work)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!work()) {
            std::fprintf(stderr, "run failed\n");
            return -1;
        }
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Writes the picture as PPM, lets cjpeg turn it into the JPEG that both decoders then read, and
// times both sides. Without the tools it returns early and the benchmarks in main still run.
void CompareWithLibjpegTools()
{
    QTemporaryDir dir;
    const QString ppm = dir.filePath(QStringLiteral("page.ppm"));
    const QString jpg = dir.filePath(QStringLiteral("page.jpg"));
    const QString ours = dir.filePath(QStringLiteral("ours.jpg"));
    CPictureBuffer photo = MakePhoto();
    {
        // The file object lives only in this block, so the picture is flushed and closed before
        // cjpeg opens it.
        QFile file(ppm);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(QByteArray("P6\n") + QByteArray::number(kWidth) + ' ' + QByteArray::number(kHeight) + "\n255\n");
        std::vector<char> row(std::size_t(kWidth) * 3);
        // PPM wants the top row first, while row 0 of the buffer is the bottom one, so the rows
        // are written from the highest index down. Red and blue are swapped on the way.
        for (int y = kHeight - 1; y >= 0; --y) {
            const std::uint8_t* src = photo.Row(y);
            for (int x = 0; x < kWidth; ++x) {
                row[3 * x] = char(src[3 * x + 2]);
                row[3 * x + 1] = char(src[3 * x + 1]);
                row[3 * x + 2] = char(src[3 * x]);
            }
            file.write(row.data(), qint64(row.size()));
        }
    }
    // The quotes keep a temporary path with spaces in one piece when the shell reads the command.
    const std::string quotedPpm = "'" + ppm.toStdString() + "'";
    const std::string quotedJpg = "'" + jpg.toStdString() + "'";
    // This untimed run checks that the tool is there and also creates the JPEG needed for
    // decoding.
    if (std::system(("cjpeg -quality 90 -outfile " + quotedJpg + " " + quotedPpm).c_str()) != 0) {
        std::printf("cjpeg not found (package libjpeg-turbo-progs): no side-by-side figures\n");
        return;
    }
    constexpr int kRuns = 7;
    const double cjpeg = BestSeconds(kRuns, [&] {
        return std::system(("cjpeg -quality 90 -outfile " + quotedJpg + " " + quotedPpm).c_str()) == 0;
    });
    const double djpeg = BestSeconds(kRuns, [&] {
        // The decoded picture goes to /dev/null, so djpeg's time holds no disk writing, but it
        // does hold the start of a shell and a process.
        return std::system(("djpeg -ppm -outfile /dev/null " + quotedJpg).c_str()) == 0;
    });
    const double decode = BestSeconds(kRuns, [&] {
        CPictureBuffer picture;
        return picture.Load(jpg, kPictureTypeJpg);
    });
    const double encode = BestSeconds(kRuns, [&] { return photo.Save(ours, kPictureTypeJpg); });
    std::printf("JPEG %d x %d, quality 90, best of %d, file to file\n", kWidth, kHeight, kRuns);
    std::printf("  decode: ours %7.1f ms   djpeg %7.1f ms   ratio %.2f (goal <= 1.30)\n", decode * 1e3, djpeg * 1e3,
                decode / djpeg);
    std::printf("  encode: ours %7.1f ms   cjpeg %7.1f ms   ratio %.2f (goal <= 1.30)\n", encode * 1e3, cjpeg * 1e3,
                encode / cjpeg);
    std::printf("  sizes: cjpeg %lld bytes, ours %lld bytes\n\n", QFile(jpg).size(), QFile(ours).size());
}

// Built on first use and then shared by the benchmarks. It is const, so a case that changes the
// picture has to work on a copy.
const CPictureBuffer& Photo()
{
    static const CPictureBuffer photo = MakePhoto();
    return photo;
}

void BM_JpegDecode(benchmark::State& state)
{
    std::vector<std::uint8_t> bytes;
    // Encoded once from a temporary copy before the loop, so only decoding is timed.
    CPictureBuffer(Photo()).Encode(bytes, kPictureTypeJpg);
    for (auto _ : state) {
        CPictureBuffer picture;
        benchmark::DoNotOptimize(picture.Decode(bytes.data(), bytes.size(), kPictureTypeJpg));
    }
    // Counts the bytes of the unpacked picture, not of the JPEG, so the decode and encode rates
    // can be compared.
    state.SetBytesProcessed(state.iterations() * std::int64_t(Photo().MemorySize()));
}
BENCHMARK(BM_JpegDecode)->Unit(benchmark::kMillisecond);

void BM_JpegEncode(benchmark::State& state)
{
    CPictureBuffer picture = Photo();
    std::vector<std::uint8_t> bytes;
    for (auto _ : state)
        benchmark::DoNotOptimize(picture.Encode(bytes, kPictureTypeJpg));
    state.SetBytesProcessed(state.iterations() * std::int64_t(Photo().MemorySize()));
}
BENCHMARK(BM_JpegEncode)->Unit(benchmark::kMillisecond);

// The yardstick: reading and writing every pixel byte once.
void BM_MemcpyPicture(benchmark::State& state)
{
    const CPictureBuffer& source = Photo();
    std::vector<std::uint8_t> target(source.MemorySize());
    for (auto _ : state) {
        std::memcpy(target.data(), source.Bits(), std::size_t(source.EffWidth()) * kHeight);
        // Makes the compiler assume the target is read, so it cannot drop the copy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(source.EffWidth()) * kHeight);
}
BENCHMARK(BM_MemcpyPicture)->Unit(benchmark::kMillisecond);

// The operation is a template argument, so each one gets its own benchmark function. It works in
// place on one copy, and each pass starts from the result of the pass before.
template <bool (CPictureBuffer::*Operation)()>
void BM_Geometry(benchmark::State& state)
{
    CPictureBuffer picture = Photo();
    for (auto _ : state)
        benchmark::DoNotOptimize((picture.*Operation)());
    // A quarter turn swaps the sides but not the product: 7776 x 1944 bytes equals 5832 x 2592, so
    // the size read after the last pass fits every pass.
    state.SetBytesProcessed(state.iterations() * std::int64_t(picture.EffWidth()) * picture.Height());
}
BENCHMARK(BM_Geometry<&CPictureBuffer::Mirror>)->Name("BM_Mirror")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Geometry<&CPictureBuffer::Flip>)->Name("BM_Flip")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Geometry<&CPictureBuffer::RotateRight>)->Name("BM_RotateRight")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Geometry<&CPictureBuffer::RotateLeft>)->Name("BM_RotateLeft")->Unit(benchmark::kMillisecond);

} // namespace

// The comparison runs before the benchmark flags are read, so a filter on the benchmarks does not
// skip it.
int main(int argc, char** argv)
{
    CompareWithLibjpegTools();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
