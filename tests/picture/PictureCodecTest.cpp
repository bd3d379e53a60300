/*
 * Checks that CPictureBuffer and the codecs behind it read and write BMP, PNG, JPEG and TIFF
 * pictures correctly and refuse damaged ones. Stored sample files and freshly encoded pictures are
 * decoded and compared pixel by pixel with the pattern they were made from. Other tests look at
 * the written bytes themselves, at saving to awkward places and at paths that are not regular
 * files. The bad-input tests encode a valid picture, overwrite single header fields at fixed
 * offsets and expect the decoder to fail with an error text. The sample files are read from the
 * source tree, and random data comes from fixed seeds, so a failure can be repeated.
 */
#include "PictureTestSupport.h"
#include "LockedFolder.h"

#include "document/picture/BmpWriter.h"
#include "document/picture/PictureBuffer.h"
#include "document/picture/PictureCodecs.h"
#include "document/picture/ReducedPictureLoad.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>
#include <random>
#include <zlib.h>

using namespace picture_test;

namespace {

// An unreadable file and an empty one both give an empty vector, so a caller that needs contents
// has to check for that.
std::vector<std::uint8_t> ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// What a sample file must look like once loaded, which is not always how it is stored: the 16-bit
// PNG is expected at 24 bits per pixel, and a picture with alpha counts as 24 bits plus the alpha
// flag.
struct Fixture {
    const char* file;
    int type;
    Pattern pattern;
    int bpp;
    bool alpha;
    int maxError;     // largest channel difference allowed
    double meanError; // mean channel difference allowed
};

// googletest prints the parameter with this; without it a failing case would show up as raw bytes
// instead of its file name.
std::ostream& operator<<(std::ostream& os, const Fixture& f) { return os << f.file; }

class FixtureTest : public ::testing::TestWithParam<Fixture> {};

TEST_P(FixtureTest, DecodesPixelsDepthAndResolution)
{
    const Fixture& f = GetParam();
    CPictureBuffer picture;
    ASSERT_TRUE(picture.Load(SourcePath(QStringLiteral("data/formats/") + QLatin1String(f.file)), f.type))
        << picture.LastError().toStdString();
    EXPECT_EQ(picture.Type(), f.type);
    EXPECT_EQ(picture.Width(), kFixtureWidth);
    EXPECT_EQ(picture.Height(), kFixtureHeight);
    EXPECT_EQ(picture.Bpp(), f.bpp);
    EXPECT_EQ(picture.HasAlpha(), f.alpha);
    if (std::strcmp(f.file, "bmp_565.bmp") != 0) { // ImageMagick writes no resolution there
        EXPECT_EQ(picture.XDpi(), 150);
        EXPECT_EQ(picture.YDpi(), 150);
    }
    // The expected colour is computed from the pattern for each position, so no reference picture
    // is stored. Both limits apply: the largest difference catches a single wrong pixel, the mean
    // catches a slight shift of the whole picture.
    const Difference d = Compare(picture, [&](int x, int y) { return PatternColour(f.pattern, x, y); }, f.alpha);
    EXPECT_LE(d.max, f.maxError);
    EXPECT_LE(d.mean, f.meanError);
    // The loaded picture is also what a type-less load finds.
    CPictureBuffer sniffed;
    ASSERT_TRUE(sniffed.Load(SourcePath(QStringLiteral("data/formats/") + QLatin1String(f.file)), kPictureTypeUnknown));
    EXPECT_EQ(sniffed.Type(), f.type);
}

// No two 8-bit channel values differ by more than 255, so with this limit the check of the largest
// difference cannot fail.
constexpr int kLossy = 255; // JPEG: judged by the mean only
// Lossless files must match exactly. The 565 bitmap may be off by 8 because five bits leave 32
// levels, about 8 apart. Grey is not loaded alike everywhere: the 16-bit grey TIFF comes out at 24
// bits, the 16-bit grey PNG at 8.
INSTANTIATE_TEST_SUITE_P(Formats, FixtureTest, ::testing::Values(
    Fixture{"bmp_24.bmp", kPictureTypeBmp, Pattern::Colour, 24, false, 0, 0},
    Fixture{"bmp_topdown.bmp", kPictureTypeBmp, Pattern::Colour, 24, false, 0, 0},
    Fixture{"bmp_32_alpha.bmp", kPictureTypeBmp, Pattern::ColourAlpha, 24, true, 0, 0},
    Fixture{"bmp_565.bmp", kPictureTypeBmp, Pattern::Colour, 24, false, 8, 4},
    Fixture{"bmp_pal8.bmp", kPictureTypeBmp, Pattern::Pal64, 8, false, 0, 0},
    Fixture{"bmp_pal4.bmp", kPictureTypeBmp, Pattern::Pal16, 4, false, 0, 0},
    Fixture{"bmp_mono.bmp", kPictureTypeBmp, Pattern::Mono, 1, false, 0, 0},
    Fixture{"bmp_rle8.bmp", kPictureTypeBmp, Pattern::Pal64, 8, false, 0, 0},
    Fixture{"png_rgb.png", kPictureTypePng, Pattern::Colour, 24, false, 0, 0},
    Fixture{"png_rgb16.png", kPictureTypePng, Pattern::Colour, 24, false, 0, 0},
    Fixture{"png_rgb_interlaced.png", kPictureTypePng, Pattern::Colour, 24, false, 0, 0},
    Fixture{"png_rgba.png", kPictureTypePng, Pattern::ColourAlpha, 24, true, 0, 0},
    Fixture{"png_rgba_interlaced.png", kPictureTypePng, Pattern::ColourAlpha, 24, true, 0, 0},
    Fixture{"png_pal.png", kPictureTypePng, Pattern::Pal64, 8, false, 0, 0},
    Fixture{"png_grey8.png", kPictureTypePng, Pattern::Grey, 8, false, 0, 0},
    Fixture{"png_grey16.png", kPictureTypePng, Pattern::Grey, 8, false, 0, 0},
    Fixture{"png_mono.png", kPictureTypePng, Pattern::Mono, 1, false, 0, 0},
    Fixture{"jpeg_colour.jpg", kPictureTypeJpg, Pattern::Colour, 24, false, kLossy, 6},
    Fixture{"jpeg_progressive.jpg", kPictureTypeJpg, Pattern::Colour, 24, false, kLossy, 6},
    Fixture{"jpeg_grey.jpg", kPictureTypeJpg, Pattern::Grey, 8, false, kLossy, 3},
    Fixture{"jpeg_cmyk.jpg", kPictureTypeJpg, Pattern::Colour, 24, false, kLossy, 6},
    Fixture{"tiff_none.tif", kPictureTypeTif, Pattern::Colour, 24, false, 0, 0},
    Fixture{"tiff_lzw.tif", kPictureTypeTif, Pattern::Colour, 24, false, 0, 0},
    Fixture{"tiff_zip.tif", kPictureTypeTif, Pattern::Colour, 24, false, 0, 0},
    Fixture{"tiff_packbits.tif", kPictureTypeTif, Pattern::Colour, 24, false, 0, 0},
    Fixture{"tiff_jpeg.tif", kPictureTypeTif, Pattern::Colour, 24, false, kLossy, 6},
    Fixture{"tiff_tiled.tif", kPictureTypeTif, Pattern::Colour, 24, false, 0, 0},
    Fixture{"tiff_rgba.tif", kPictureTypeTif, Pattern::ColourAlpha, 24, true, 0, 0},
    Fixture{"tiff_grey16.tif", kPictureTypeTif, Pattern::Grey, 24, false, 0, 0},
    Fixture{"tiff_grey8_tiled.tif", kPictureTypeTif, Pattern::Grey, 8, false, 0, 0},
    Fixture{"tiff_pal8.tif", kPictureTypeTif, Pattern::Pal64, 8, false, 0, 0},
    Fixture{"tiff_pal4.tif", kPictureTypeTif, Pattern::Pal16, 4, false, 0, 0},
    Fixture{"tiff_g3.tif", kPictureTypeTif, Pattern::Mono, 1, false, 0, 0},
    Fixture{"tiff_g4.tif", kPictureTypeTif, Pattern::Mono, 1, false, 0, 0},
    Fixture{"tiff_g4_tiled.tif", kPictureTypeTif, Pattern::Mono, 1, false, 0, 0}));

// One picture sent through an encoder and back. The depth put in and the depth expected out are
// separate because JPEG has neither palettes nor 1-bit pixels.
struct RoundTrip {
    int type;
    Pattern pattern;
    int bpp;
    int expectedBpp;
    bool expectAlpha;
    double meanError; // 0: lossless
};

std::ostream& operator<<(std::ostream& os, const RoundTrip& r) { return os << "type " << r.type << " bpp " << r.bpp; }

class RoundTripTest : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(RoundTripTest, KeepsPixelsDepthAlphaAndResolution)
{
    const RoundTrip& r = GetParam();
    CPictureBuffer original = MakePicture(r.pattern, r.bpp);
    // Two different values, so that swapped axes are noticed. BMP and PNG store whole pixels per
    // metre: 300 dpi becomes 11811, which is 299.9994 dpi on the way back, so the decoder has to
    // round and not cut off.
    original.SetResolution(300, 200);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(original.Encode(bytes, r.type)) << original.LastError().toStdString();
    CPictureBuffer decoded;
    ASSERT_TRUE(decoded.Decode(bytes.data(), bytes.size(), r.type)) << decoded.LastError().toStdString();
    EXPECT_EQ(decoded.Type(), r.type);
    EXPECT_EQ(decoded.Width(), original.Width());
    EXPECT_EQ(decoded.Height(), original.Height());
    EXPECT_EQ(decoded.Bpp(), r.expectedBpp);
    EXPECT_EQ(decoded.HasAlpha(), r.expectAlpha);
    EXPECT_EQ(decoded.XDpi(), 300);
    EXPECT_EQ(decoded.YDpi(), 200);
    // Compare and PixelColor count rows from opposite ends, hence the flip: in a picture 48 rows
    // high, y 0 asks the original for row 47.
    const Difference d = Compare(decoded, [&](int x, int y) { return original.PixelColor(x, original.Height() - 1 - y); },
                                 r.expectAlpha);
    // A lossy type is held to its mean difference only; the value 0 selects the strict branch,
    // where not one channel may differ.
    if (r.meanError > 0) {
        EXPECT_LE(d.mean, r.meanError);
    } else {
        EXPECT_EQ(d.max, 0);
    }
}

// BMP, PNG and TIFF give back the depth and alpha they were given. JPEG drops the alpha, keeps
// grey at 8 bits and turns palette and 1-bit pictures into 24 bits; the many-coloured palette
// picture gets the widest limit, 20.
INSTANTIATE_TEST_SUITE_P(AllTypes, RoundTripTest, ::testing::Values(
    RoundTrip{kPictureTypeBmp, Pattern::Colour, 24, 24, false, 0},
    RoundTrip{kPictureTypeBmp, Pattern::ColourAlpha, 24, 24, true, 0},
    RoundTrip{kPictureTypeBmp, Pattern::Pal64, 8, 8, false, 0},
    RoundTrip{kPictureTypeBmp, Pattern::Grey, 8, 8, false, 0},
    RoundTrip{kPictureTypeBmp, Pattern::Pal16, 4, 4, false, 0},
    RoundTrip{kPictureTypeBmp, Pattern::Mono, 1, 1, false, 0},
    RoundTrip{kPictureTypePng, Pattern::Colour, 24, 24, false, 0},
    RoundTrip{kPictureTypePng, Pattern::ColourAlpha, 24, 24, true, 0},
    RoundTrip{kPictureTypePng, Pattern::Pal64, 8, 8, false, 0},
    RoundTrip{kPictureTypePng, Pattern::Grey, 8, 8, false, 0},
    RoundTrip{kPictureTypePng, Pattern::Pal16, 4, 4, false, 0},
    RoundTrip{kPictureTypePng, Pattern::Mono, 1, 1, false, 0},
    RoundTrip{kPictureTypeTif, Pattern::Colour, 24, 24, false, 0},
    RoundTrip{kPictureTypeTif, Pattern::ColourAlpha, 24, 24, true, 0},
    RoundTrip{kPictureTypeTif, Pattern::Pal64, 8, 8, false, 0},
    RoundTrip{kPictureTypeTif, Pattern::Grey, 8, 8, false, 0},
    RoundTrip{kPictureTypeTif, Pattern::Pal16, 4, 4, false, 0},
    RoundTrip{kPictureTypeTif, Pattern::Mono, 1, 1, false, 0},
    RoundTrip{kPictureTypeJpg, Pattern::Colour, 24, 24, false, 6},
    RoundTrip{kPictureTypeJpg, Pattern::ColourAlpha, 24, 24, false, 6},
    RoundTrip{kPictureTypeJpg, Pattern::Grey, 8, 8, false, 6},
    RoundTrip{kPictureTypeJpg, Pattern::Pal64, 8, 24, false, 20},
    RoundTrip{kPictureTypeJpg, Pattern::Mono, 1, 24, false, 6}));

TEST(PictureCodec, JpegIsWrittenAtQuality90)
{
    // Quality 90 scales the standard luminance table's first entry (16) to 3.
    CPictureBuffer picture = MakePicture(Pattern::Colour, 24);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(picture.Encode(bytes, kPictureTypeJpg));
    const std::uint8_t dqt[] = {0xFF, 0xDB};
    // Finds the first quantization table of the file, which is taken to be the luminance one.
    auto it = std::search(bytes.begin(), bytes.end(), std::begin(dqt), std::end(dqt));
    ASSERT_NE(it, bytes.end());
    ASSERT_LT(std::distance(bytes.begin(), it) + 5, std::ptrdiff_t(bytes.size()));
    // Two marker bytes, two length bytes and one byte of precision and table number come before
    // the first entry, so it stands at index 5. Quality 90 gives a scale of 200 - 2 * 90 = 20
    // percent, and (16 * 20 + 50) / 100 is 3 in whole numbers.
    EXPECT_EQ(it[5], 3);
}

// A picture compressed in strips side by side decodes to the very pixels of the one-strip
// file: full strips, a short last strip, sizes off the 16-pixel blocks, grey, and a picture so
// wide that the restart interval's limit makes more strips than asked for.
TEST(PictureCodec, JpegInStripsDecodesToTheSamePixels)
{
    // The strips asked for and the strips that must come out differ where the block rows do not
    // divide that way. 75 rows of a colour picture make 5 rows of 16-pixel blocks, so 7 strips
    // become 5; 16 rows make a single one.
    struct Case {
        int width, height;
        bool grey;
        int strips;
        int expectedStrips;
    };
    // The wide grey case has 1125 blocks of 8 pixels in a row, and a restart interval holds at
    // most 65535 blocks, which is 58 block rows. Its 125 block rows therefore need 3 strips
    // although 2 are asked for.
    const Case cases[] = {
        {320, 256, false, 2, 2}, {320, 256, false, 4, 4}, {333, 250, false, 3, 3}, {37, 75, false, 7, 5},
        {200, 123, true, 5, 4},  {9000, 1000, true, 2, 3}, {64, 16, false, 4, 1},
    };
    // The fixed seed gives the same noise on each run.
    std::mt19937 random(7);
    for (const Case& c : cases) {
        CPictureBuffer picture;
        ASSERT_TRUE(picture.Create(c.width, c.height, c.grey ? 8 : 24));
        // Smooth shapes under noise, so every block has detail and the DC terms differ.
        for (int y = 0; y < c.height; ++y) {
            std::uint8_t* row = picture.Row(y);
            const int bytes = c.width * (c.grey ? 1 : 3);
            // The shape stays below 200 and the noise below 50, so the sum is at most 248 and
            // never wraps in a byte.
            for (int i = 0; i < bytes; ++i)
                row[i] = std::uint8_t((i * 7 + y * 3) % 200 + int(random() % 50));
        }
        const std::string name = std::to_string(c.width) + "x" + std::to_string(c.height) + (c.grey ? " grey" : "") + " in "
                                 + std::to_string(c.strips);
        std::vector<std::uint8_t> plain, striped;
        QString error;
        // The same encoder with a single strip gives the reference file; quality and pixels are
        // equal, so only the splitting can cause a difference.
        ASSERT_TRUE(picture_codecs::EncodeJpeg(picture, plain, error, 90, 1)) << name;
        ASSERT_TRUE(picture_codecs::EncodeJpeg(picture, striped, error, 90, c.strips)) << name;
        // Counts marker bytes in a range. Inside the compressed data JPEG follows each 0xFF value
        // with a zero byte, so pixel data cannot be mistaken for a marker.
        auto count = [](const std::vector<std::uint8_t>& file, std::uint8_t first, std::uint8_t last) {
            int n = 0;
            for (std::size_t i = 0; i + 1 < file.size(); ++i)
                n += file[i] == 0xFF && file[i + 1] >= first && file[i + 1] <= last;
            return n;
        };
        EXPECT_EQ(count(plain, 0xD0, 0xD7), 0) << name;
        EXPECT_EQ(count(plain, 0xDD, 0xDD), 0) << name;
        // Restart markers stand between strips, so 5 strips have 4 of them. Their numbers run from
        // 0xD0 to 0xD7 and then start over, which is why the whole range is counted. The interval
        // itself (0xDD) is declared once, and only when there is something to split.
        EXPECT_EQ(count(striped, 0xD0, 0xD7), c.expectedStrips - 1) << name;
        EXPECT_EQ(count(striped, 0xDD, 0xDD), c.expectedStrips > 1 ? 1 : 0) << name;
        CPictureBuffer a, b;
        ASSERT_TRUE(a.Decode(plain.data(), plain.size(), kPictureTypeJpg)) << name;
        ASSERT_TRUE(b.Decode(striped.data(), striped.size(), kPictureTypeJpg)) << name << ": " << b.LastError().toStdString();
        ASSERT_EQ(b.Width(), c.width) << name;
        ASSERT_EQ(b.Height(), c.height) << name;
        ASSERT_EQ(a.Bpp(), b.Bpp()) << name;
        int differing = 0;
        // Compares just the bytes that hold pixels, leaving out any padding at the end of a row.
        // Differing rows are counted rather than stopping at the first, so the message shows how
        // far the damage reaches.
        for (int y = 0; y < c.height; ++y)
            differing += std::memcmp(a.Row(y), b.Row(y), std::size_t(c.width) * std::size_t(a.Bpp() / 8)) != 0;
        EXPECT_EQ(differing, 0) << name << ": rows that differ";
    }
}

TEST(PictureCodec, SaveAndLoadThroughFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CPictureBuffer picture = MakePicture(Pattern::Colour, 24);
    picture.SetResolution(400, 400);
    const QString path = dir.filePath(QStringLiteral("page.png"));
    ASSERT_TRUE(picture.Save(path, kPictureTypePng)) << picture.LastError().toStdString();
    CPictureBuffer loaded;
    ASSERT_TRUE(loaded.Load(path, kPictureTypePng));
    EXPECT_EQ(Compare(loaded, [&](int x, int y) { return PatternColour(Pattern::Colour, x, y); }).max, 0);
    EXPECT_EQ(loaded.XDpi(), 400);

    // A type that does not match the contents is a failure, not a guess.
    CPictureBuffer wrong;
    EXPECT_FALSE(wrong.Load(path, kPictureTypeJpg));
    EXPECT_FALSE(wrong.IsValid());
    EXPECT_FALSE(wrong.LastError().isEmpty());

    CPictureBuffer missing;
    EXPECT_FALSE(missing.Load(dir.filePath(QStringLiteral("none.bmp")), kPictureTypeBmp));
    EXPECT_FALSE(missing.LastError().isEmpty());

    // Save does not create the missing folders; it fails and leaves a text.
    EXPECT_FALSE(picture.Save(dir.filePath(QStringLiteral("no/such/folder/x.bmp")), kPictureTypeBmp));
    EXPECT_FALSE(picture.LastError().isEmpty());
    EXPECT_FALSE(picture.Save(dir.filePath(QStringLiteral("x.gif")), 2));
    EXPECT_TRUE(picture.IsValid()); // a failed save leaves the picture alone
}

TEST(PictureCodec, SaveInAFolderThatTakesNoNewFilesOverwritesInPlace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/page.png");
    // The old file is grey with 8 bits and the new picture is colour with 24, so loading the file
    // afterwards shows which of the two it holds.
    CPictureBuffer old = MakePicture(Pattern::Grey, 8);
    ASSERT_TRUE(old.Save(path, kPictureTypePng));
    const QString readOnly = folder + QStringLiteral("/kept.png");
    ASSERT_TRUE(old.Save(readOnly, kPictureTypePng));
    // This has to happen before the folder is locked: both files must already exist, one writable
    // and one not.
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner));

    CPictureBuffer picture = MakePicture(Pattern::Colour, 24);
    // Declared after the temporary folder and so destroyed before it, while the locked folder
    // still exists.
    const LockedFolder lock(folder);
    // Permission bits do not bind the root user, for instance; the new file further down could
    // then be created and the test would fail for no reason in the code.
    if (!lock.IsLocked())
        GTEST_SKIP() << "the system does not let the test take away its right to create files";

    EXPECT_TRUE(picture.Save(path, kPictureTypePng)) << picture.LastError().toStdString();
    CPictureBuffer loaded;
    ASSERT_TRUE(loaded.Load(path, kPictureTypePng));
    EXPECT_EQ(loaded.Bpp(), 24);
    EXPECT_EQ(Compare(loaded, [&](int x, int y) { return PatternColour(Pattern::Colour, x, y); }).max, 0);

    // Not writable, or not there yet: the save fails and says why.
    EXPECT_FALSE(picture.Save(readOnly, kPictureTypePng));
    EXPECT_FALSE(picture.LastError().isEmpty());
    EXPECT_FALSE(picture.Save(folder + QStringLiteral("/new.png"), kPictureTypePng));
    // Hidden files are listed too, so a temporary file left behind by a failed save would be
    // noticed. The names come sorted, which fixes the order expected here.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("kept.png"), QStringLiteral("page.png")}));
}

TEST(PictureCodec, OnlyRegularFilesAreOpened)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("fifo.png"));
    // A FIFO with a picture's name: the extension must not be what decides whether the file is
    // opened.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0) << std::strerror(errno);
    const QString folder = dir.filePath(QStringLiteral("folder.jpg"));
    ASSERT_TRUE(QDir().mkpath(folder));

    struct Case {
        const char* what;
        QString path;
        int type;
        bool reduced;
    };
    const Case cases[] = {
        {"FIFO", fifo, kPictureTypePng, false},
        {"FIFO, reduced", fifo, kPictureTypeJpg, true},
        {"folder", folder, kPictureTypeJpg, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opening a FIFO used to wait for a writer for ever: the load runs aside so that a
        // blocked one can be released (by a writer) and reported instead of hanging the test.
        auto load = std::async(std::launch::async, [&c] {
            // The picture lives inside the task and only the result and its text leave it, so the
            // two threads share no picture.
            CPictureBuffer picture;
            const bool loaded = c.reduced ? LoadReducedPicture(c.path, c.type, QSize(64, 48), picture)
                                          : picture.Load(c.path, c.type);
            return std::make_pair(loaded, picture.LastError());
        });
        const bool returned = load.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        if (!returned) {
            // Opening the other end lets a reader that waits in open() go on, and closing it gives
            // that reader the end of the file. Without O_NONBLOCK this call would itself wait when
            // there is no reader. The release is needed because the future's destructor waits for
            // the task, so a failed assertion alone would still hang.
            const int writer = ::open(QFile::encodeName(c.path).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
        ASSERT_TRUE(returned) << "the load blocked";
        const auto [loaded, error] = load.get();
        EXPECT_FALSE(loaded);
        // The text is asked of the plain load only; for the reduced load the result is what
        // counts.
        if (!c.reduced) {
            EXPECT_TRUE(error.contains(QStringLiteral("regular"))) << error.toStdString();
        }
    }
}

TEST(PictureCodec, FailedDecodeLeavesAnInvalidPictureWithText)
{
    // Starts from a valid picture, so the test also shows that a failed decode drops the earlier
    // contents, unlike a failed save, which keeps them.
    CPictureBuffer picture = MakePicture(Pattern::Colour, 24);
    const std::uint8_t junk[] = {'B', 'M', 1, 2, 3};
    EXPECT_FALSE(picture.Decode(junk, sizeof junk, kPictureTypeBmp));
    EXPECT_FALSE(picture.IsValid());
    EXPECT_FALSE(picture.LastError().isEmpty());
    // No data at all has to end as an ordinary failure with a text too.
    EXPECT_FALSE(picture.Decode(nullptr, 0, kPictureTypePng));
    EXPECT_FALSE(picture.LastError().isEmpty());
}

TEST(PictureCodec, EncodingNothingFails)
{
    CPictureBuffer empty;
    std::vector<std::uint8_t> bytes;
    for (int type : {kPictureTypeBmp, kPictureTypeJpg, kPictureTypePng, kPictureTypeTif}) {
        EXPECT_FALSE(empty.Encode(bytes, type));
        EXPECT_FALSE(empty.LastError().isEmpty());
    }
}

TEST(PictureCodec, BitmapHeaderRecordsPaletteSizeAndResolution)
{
    // The pixels start after 14 bytes of file header, 40 of picture header and 4 for each palette
    // entry: 54 without a palette, 1078 with 256 colours.
    struct Case {
        int bpp;
        std::uint32_t offset, colours;
    } cases[] = {
        {24, 54, 0},
        {8, 54 + 4 * 256, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpp);
        CPictureBuffer picture;
        ASSERT_TRUE(picture.Create(5, 3, c.bpp));
        if (c.bpp == 8) {
            // The three channels of colour 1 are all different (1, 254, 7), so a wrong byte order
            // in the file cannot go unnoticed.
            std::vector<QRgb> palette(256);
            for (int i = 0; i < 256; ++i)
                palette[std::size_t(i)] = qRgb(i, 255 - i, 7);
            picture.SetPalette(palette);
        }
        picture.SetResolution(300, 150);
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(picture.Encode(bytes, kPictureTypeBmp));
        // Reads four bytes, lowest first, as BMP stores its numbers.
        const auto u32 = [&](std::size_t at) {
            return std::uint32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
        };
        // 5 pixels of 3 bytes are 15, padded to 16; 5 pixels of one byte are padded to 8.
        const std::uint32_t rowBytes = c.bpp == 24 ? 16 : 8; // 5 pixels, padded to 4 bytes
        ASSERT_EQ(bytes.size(), c.offset + 3 * rowBytes);
        // The fixed offsets are those of the BMP header: 2 file size, 10 start of the pixels, 28
        // bits per pixel, 34 size of the pixel data, 38 and 42 resolution across and down, 46
        // number of colours.
        EXPECT_EQ(u32(2), bytes.size());
        EXPECT_EQ(u32(10), c.offset);
        EXPECT_EQ(bytes[28], c.bpp);
        EXPECT_EQ(u32(34), 3 * rowBytes);
        // Resolution is stored in pixels per metre, dpi / 0.0254 rounded: 300 gives 11811.02 and
        // 150 gives 5905.51, so the second value would be 5905 if it were cut off.
        EXPECT_EQ(u32(38), 11811u); // 300 dpi
        EXPECT_EQ(u32(42), 5906u);  // 150 dpi
        EXPECT_EQ(u32(46), c.colours);
        if (c.bpp == 8) { // B, G, R, 0 of colour 1
            // The palette begins at 54 with four bytes per colour, so colour 1 takes bytes 58 to
            // 61.
            EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 58, bytes.begin() + 62),
                      (std::vector<std::uint8_t>{7, 254, 1, 0}));
        }
    }
}

TEST(PictureCodec, BitmapWriterStopsAtTheFirstRefusedPieceAndRefusesHugeLayouts)
{
    BmpLayout layout;
    layout.width = 5;
    layout.height = 3;
    layout.bitCount = 8;
    layout.paletteEntries = 2;
    const QRgb palette[2] = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    // Hands back the scratch row as it is; only the number and size of the pieces matter here, not
    // the pixels.
    const auto rows = [](int, std::uint8_t* scratch) -> const std::uint8_t* { return scratch; };
    // Header, palette and three rows: five pieces; refusing any one of them fails the write.
    for (int refused = 0; refused < 5; ++refused) {
        SCOPED_TRACE(refused);
        int pieces = 0;
        // The sink counts its calls and refuses the one with the chosen number. A count of exactly
        // one more than that number shows that the writer did not call it again after the refusal.
        const bool written = WriteBmp(layout, palette, rows, [&](const std::uint8_t*, std::size_t) {
            return pieces++ != refused;
        });
        EXPECT_FALSE(written);
        EXPECT_EQ(pieces, refused + 1);
    }
    std::size_t total = 0;
    EXPECT_TRUE(WriteBmp(layout, palette, rows, [&](const std::uint8_t*, std::size_t size) {
        total += size;
        return true;
    }));
    // The headers, two palette entries of 4 bytes and three rows of 5 pixels padded to 8 make 86
    // bytes.
    EXPECT_EQ(total, 54u + 8u + 3u * 8u);

    BmpLayout huge;
    huge.width = 40000;
    huge.height = 40000; // 4.8 GB of pixels: the header's sizes cannot hold it
    // Stays false only if the writer refuses the layout before it hands out the first piece, so no
    // half-written file can result.
    bool called = false;
    EXPECT_FALSE(huge.Fits());
    EXPECT_FALSE(WriteBmp(huge, nullptr, rows, [&](const std::uint8_t*, std::size_t) { return called = true; }));
    EXPECT_FALSE(called);
}

// ---- Bad input -------------------------------------------------------------------------

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v, bool bigEndian = false)
{
    // Writes the four bytes in the order the format uses: 100000 is 0x000186A0, stored as A0 86 01
    // 00 for BMP or 00 01 86 A0 for PNG. The caller makes sure that the four bytes lie inside the
    // vector.
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = std::uint8_t(bigEndian ? v >> (24 - 8 * i) : v >> (8 * i));
}

// The 16-bit counterpart, with the same byte order switch: 60000 is 0xEA60, stored as EA 60 in a
// JPEG.
void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v, bool bigEndian = false)
{
    b[at] = std::uint8_t(bigEndian ? v >> 8 : v);
    b[at + 1] = std::uint8_t(bigEndian ? v : v >> 8);
}

// A well-formed file as the starting point for damage, so that a later refusal comes from the
// field the test has changed.
std::vector<std::uint8_t> Encoded(int type, Pattern pattern = Pattern::Colour, int bpp = 24)
{
    std::vector<std::uint8_t> bytes;
    MakePicture(pattern, bpp).Encode(bytes, type);
    return bytes;
}

// A refusal has three parts: the decode fails, no usable picture is left, and there is a text to
// show. The last argument names the case in the message.
void ExpectRejected(const std::vector<std::uint8_t>& bytes, int type, const char* what)
{
    CPictureBuffer picture;
    EXPECT_FALSE(picture.Decode(bytes.data(), bytes.size(), type)) << what;
    EXPECT_FALSE(picture.IsValid()) << what;
    EXPECT_FALSE(picture.LastError().isEmpty()) << what;
}

TEST(PictureBadInput, HugeDeclaredSizesAreRefusedBeforeAllocating)
{
    // Each header claims 100000 x 100000 in a file of a few kilobytes.
    auto bmp = Encoded(kPictureTypeBmp);
    // Width is at offset 18 and height at 22 in a BMP.
    Put32(bmp, 18, 100000);
    Put32(bmp, 22, 100000);
    ExpectRejected(bmp, kPictureTypeBmp, "bmp");
    // Within the pixel cap but far more than the file holds: 20000 x 10000 uncompressed.
    Put32(bmp, 18, 20000);
    Put32(bmp, 22, 10000);
    // These sizes would need 600 million bytes of pixels, so the decoder has to compare the claim
    // with the length of the data it was given.
    ExpectRejected(bmp, kPictureTypeBmp, "bmp beyond file");

    auto png = Encoded(kPictureTypePng);
    // After the 8-byte signature and the length and name of the first chunk, a PNG has its width
    // at 16 and its height at 20, highest byte first.
    Put32(png, 16, 100000, true);
    Put32(png, 20, 100000, true);
    // The checksum covers the chunk's name and its 13 data bytes, 17 in all from offset 12. It has
    // to be renewed, or the file could be refused for a wrong checksum and the size would never be
    // looked at.
    Put32(png, 29, std::uint32_t(crc32(0, png.data() + 12, 17)), true);
    ExpectRejected(png, kPictureTypePng, "png");

    auto jpeg = Encoded(kPictureTypeJpg);
    const std::uint8_t sof[] = {0xFF, 0xC0};
    // The frame header holds the sizes: marker, length and precision take 5 bytes, then come
    // height and width with 2 bytes each.
    const auto at = std::size_t(std::search(jpeg.begin(), jpeg.end(), std::begin(sof), std::end(sof)) - jpeg.begin());
    ASSERT_LT(at + 9, jpeg.size());
    // JPEG has only 16 bits for each side, so 100000 does not fit; 60000 x 60000 is still 3.6
    // billion pixels.
    Put16(jpeg, at + 5, 60000, true);
    Put16(jpeg, at + 7, 60000, true);
    ExpectRejected(jpeg, kPictureTypeJpg, "jpeg");

    // TIFF: rewrite the width and length entries of the first directory.
    auto tiff = Encoded(kPictureTypeTif);
    // "I" marks a file with the lowest byte first, which the reads and writes below rely on.
    ASSERT_EQ(tiff[0], 'I');
    // The directory's position is at byte 4. It starts with a 2-byte count, followed by entries of
    // 12 bytes: tag, type, number of values, value.
    const std::uint32_t ifd = std::uint32_t(tiff[4]) | std::uint32_t(tiff[5]) << 8 | std::uint32_t(tiff[6]) << 16 | std::uint32_t(tiff[7]) << 24;
    const int entries = tiff[ifd] | tiff[ifd + 1] << 8;
    for (int i = 0; i < entries; ++i) {
        const std::size_t e = ifd + 2 + std::size_t(i) * 12;
        const int tag = tiff[e] | tiff[e + 1] << 8;
        // 256 is the width and 257 the length. The entry's type is rewritten along with the value
        // because a 16-bit type could not hold 100000; a single 32-bit value fits in the entry
        // itself.
        if (tag == 256 || tag == 257) {
            Put16(tiff, e + 2, 4); // LONG
            Put32(tiff, e + 4, 1);
            Put32(tiff, e + 8, 100000);
        }
    }
    ExpectRejected(tiff, kPictureTypeTif, "tiff");
}

TEST(PictureBadInput, BitmapPalettesThatDoNotFit)
{
    auto bmp = Encoded(kPictureTypeBmp, Pattern::Pal16, 4);
    Put32(bmp, 46, 5000); // colours used, far more than 4 bits can index
    ExpectRejected(bmp, kPictureTypeBmp, "palette larger than the depth");

    auto small = Encoded(kPictureTypeBmp, Pattern::Pal64, 8);
    // 100 bytes hold only 25 palette entries of 4 bytes.
    small.resize(54 + 100); // the palette runs past the end of the file
    ExpectRejected(small, kPictureTypeBmp, "palette past the end");

    auto header = Encoded(kPictureTypeBmp);
    // Just below the largest signed 32-bit number: adding 16 or more to it in that type would
    // overflow, so a bounds check that adds carelessly would let it through.
    Put32(header, 14, 0x7FFFFFF0); // header size beyond the file
    ExpectRejected(header, kPictureTypeBmp, "header size");
}

TEST(PictureBadInput, BitmapRleRunsStayInsideThePicture)
{
    // 4 x 2 RLE8 bitmap whose runs and deltas aim far beyond the picture.
    std::vector<std::uint8_t> b(54 + 8, 0);
    // A header written by hand: pixels at 62, 4 x 2 pixels of 8 bits, compression 1 for RLE8 and
    // two palette entries. Both entries stay zero, so the two colours look the same.
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 10, 54 + 8);
    Put32(b, 14, 40);
    Put32(b, 18, 4);
    Put32(b, 22, 2);
    Put16(b, 26, 1);
    Put16(b, 28, 8);
    Put32(b, 30, 1);
    Put32(b, 46, 2);
    // In order: 255 pixels of colour 1, a jump of 255 to the right and 255 up, an end of line, 200
    // more pixels of colour 1, and the end of the bitmap.
    const std::uint8_t runs[] = {255, 1, 0, 2, 255, 255, 0, 0, 200, 1, 0, 1};
    b.insert(b.end(), std::begin(runs), std::end(runs));
    // The first run is cut at the row's end, not wrapped into the next row; the delta then
    // leaves the picture, which ends the bitmap: the 200-pixel run is never drawn.
    CPictureBuffer picture;
    ASSERT_TRUE(picture.Decode(b.data(), b.size(), kPictureTypeBmp)) << picture.LastError().toStdString();
    ASSERT_EQ(picture.Width(), 4);
    ASSERT_EQ(picture.Height(), 2);
    // Row 0 is the bottom row, which the file stores first. Indexes are compared because the
    // colours are equal; a wrapped run would show up as 1 in the second row.
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(picture.PixelIndex(x, 0), 1) << x;
        EXPECT_EQ(picture.PixelIndex(x, 1), 0) << x;
    }
}

// Every fixture cut short at many points, and with bytes overwritten at random: never a
// crash (the sanitizer build watches memory), and a failure always carries its text.
TEST(PictureBadInput, TruncatedAndCorruptedFixtures)
{
    const QDir dir(SourcePath(QStringLiteral("data/formats")));
    const QStringList files = dir.entryList(QDir::Files);
    // With no files found the loop would not run and the test would pass without having checked
    // anything.
    ASSERT_FALSE(files.isEmpty());
    std::mt19937 random(12345);
    for (const QString& name : files) {
        const auto bytes = ReadFile(dir.filePath(name));
        ASSERT_FALSE(bytes.empty());
        // The type is found by trying each decoder on the undamaged file, so new sample files need
        // no entry here; the assertion below fails for one that none of the four can read.
        int type = kPictureTypeUnknown;
        for (int t : {kPictureTypeBmp, kPictureTypeJpg, kPictureTypePng, kPictureTypeTif}) {
            CPictureBuffer probe;
            if (probe.Decode(bytes.data(), bytes.size(), t))
                type = t;
        }
        ASSERT_NE(type, kPictureTypeUnknown) << name.toStdString();
        int refusedTruncations = 0;
        for (std::size_t keep : {std::size_t(0), std::size_t(1), std::size_t(8), std::size_t(20), bytes.size() / 4,
                                 bytes.size() / 2, bytes.size() * 3 / 4, bytes.size() - 40}) {
            // This also catches files shorter than 40 bytes: the unsigned subtraction in the last
            // cut then wraps to a huge number.
            if (keep >= bytes.size())
                continue;
            CPictureBuffer picture;
            if (!picture.Decode(bytes.data(), keep, type)) {
                ++refusedTruncations;
                EXPECT_FALSE(picture.LastError().isEmpty()) << name.toStdString();
                EXPECT_FALSE(picture.IsValid());
            }
        }
        // Half the file is never enough for a picture of these formats.
        EXPECT_GE(refusedTruncations, 5) << name.toStdString();
        for (int round = 0; round < 200; ++round) {
            auto damaged = bytes;
            // One to eight bytes are overwritten. The same byte can be hit twice or get its old
            // value back, so the damaged data may still be a good file.
            const int changes = 1 + int(random() % 8);
            for (int c = 0; c < changes; ++c)
                damaged[random() % damaged.size()] = std::uint8_t(random());
            CPictureBuffer picture;
            // Either outcome is accepted, but it has to be consistent: a failure has a text, a
            // success has a valid picture.
            if (!picture.Decode(damaged.data(), damaged.size(), type)) {
                EXPECT_FALSE(picture.LastError().isEmpty()) << name.toStdString();
            } else {
                EXPECT_TRUE(picture.IsValid());
            }
        }
    }
}

// Inputs the fuzzers found; each file is named after the fault it once caused.
TEST(PictureBadInput, FuzzerRegressions)
{
    const QDir dir(SourcePath(QStringLiteral("data/regressions")));
    const QStringList files = dir.entryList(QDir::Files);
    // Guards against a missing or empty folder, which would otherwise count as a pass.
    ASSERT_FALSE(files.isEmpty()) << dir.path().toStdString();
    for (const QString& name : files) {
        const auto bytes = ReadFile(dir.filePath(name));
        // Each input goes through the four decoders whatever its own format is, so it also serves
        // as foreign data for the others. A successful decode is accepted as well.
        for (int type : {kPictureTypeBmp, kPictureTypeJpg, kPictureTypePng, kPictureTypeTif}) {
            CPictureBuffer picture;
            if (!picture.Decode(bytes.data(), bytes.size(), type)) {
                EXPECT_FALSE(picture.LastError().isEmpty()) << name.toStdString();
            }
        }
    }
}

} // namespace
