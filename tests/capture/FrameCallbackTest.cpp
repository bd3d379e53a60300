/*
 * Checks the path of a frame from the streaming side to a reader or a BMP file: painting the page
 * marker, copying into the latest frame, locking between threads, and writing the file. The input
 * is a synthetic frame whose bytes give their own column and row, so one byte shows which source
 * pixel landed where. The callback tests set the frame size first, then the page rectangle where
 * one is needed, then deliver frames and read the latest one back. Global operator new and delete
 * are replaced for the whole program to count allocations on a thread that switches counting on.
 */
#include "capture/BmpFrameFile.h"
#include "capture/FrameGrabberCallback.h"
#include "capture/FrameMarker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

// Allocations made while a test counts them on this thread.
namespace {
// Per thread, so allocations on another thread do not disturb the count.
thread_local bool counting = false;
thread_local int allocations = 0;
} // namespace

// Array new is counted too, since its default form calls this one. Memory taken straight from
// malloc is not.
void* operator new(std::size_t size) {
    if (counting)
        ++allocations;
    // malloc(0) may return null, which would look like a failure here, so at least one byte is
    // asked for.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Has to match the malloc above; both delete forms are replaced so that the sized one frees the
// same way.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// A synthetic bottom-up BGR frame whose pixel bytes encode their position.
struct SyntheticFrame {
    int width;
    int height;
    std::size_t stride;
    std::vector<std::uint8_t> bytes;
    // Rounds the row up to a multiple of 4: width 5 gives 15 bytes and a stride of 16. The resize
    // zeroes the padding, which the loops leave alone.
    SyntheticFrame(int w, int h)
        : width(w), height(h), stride((std::size_t(w) * 3 + 3) & ~std::size_t(3)) {
        bytes.resize(stride * std::size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = &bytes[std::size_t(y) * stride + std::size_t(x) * 3];
                // Blue holds the column and green the row, both modulo 256: column 300 is stored
                // as 44. The constant red of 7 keeps an unpainted pixel from passing as a marker
                // pixel.
                p[0] = std::uint8_t(x);
                p[1] = std::uint8_t(y);
                p[2] = 7;
            }
    }
    // The view points into bytes and is valid only while this object lives.
    CaptureFrame View() const { return {bytes.data(), std::ptrdiff_t(stride), width, height}; }
    // The same rows seen top-down in memory: the last buffer row first.
    CaptureFrame Reversed(std::vector<std::uint8_t>& storage) const {
        // The caller owns the storage and must keep it as long as the returned frame is in use.
        storage.resize(bytes.size());
        for (int y = 0; y < height; ++y)
            std::copy_n(&bytes[std::size_t(height - 1 - y) * stride], stride,
                        &storage[std::size_t(y) * stride]);
        // Starts at the last stored row and steps backwards, so row 0 of the returned frame is
        // again the row with green 0.
        return {storage.data() + std::size_t(height - 1) * stride, -std::ptrdiff_t(stride), width,
                height};
    }
};

// In BGR order: pure red has its 255 in the third byte.
bool IsRed(const std::uint8_t* p) {
    return p[0] == 0 && p[1] == 0 && p[2] == 255;
}

TEST(FrameMarkerTest, FourBarsFourPixelsThickInsideTheRectangle) {
    SyntheticFrame frame(40, 30);
    // Right and bottom are exclusive: the rectangle covers columns 5 to 24 and rows 6 to 19, with
    // bars on rows 6 to 9 and 16 to 19 and columns 5 to 8 and 21 to 24.
    const PageRect rect{5, 6, 25, 20};
    PaintPageMarker(frame.bytes.data(), std::ptrdiff_t(frame.stride), frame.width, frame.height,
                    rect);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const bool inside =
                x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
            const bool bar = inside && (y < rect.top + 4 || y >= rect.bottom - 4 ||
                                        x < rect.left + 4 || x >= rect.right - 4);
            EXPECT_EQ(IsRed(&frame.bytes[std::size_t(y) * frame.stride + std::size_t(x) * 3]), bar)
                << x << "," << y;
        }
    }
}

TEST(FrameMarkerTest, PixelsOutsideTheFrameAreSkippedAndEmptyRectanglesPaintNothing) {
    SyntheticFrame frame(16, 12);
    const std::vector<std::uint8_t> before = frame.bytes;
    PaintPageMarker(frame.bytes.data(), std::ptrdiff_t(frame.stride), 16, 12, PageRect{});
    EXPECT_EQ(frame.bytes, before);
    // All four bars miss the 16 x 12 frame: they lie at columns -10 to -7 and 26 to 29 and at rows
    // -10 to -7 and 36 to 39.
    PaintPageMarker(frame.bytes.data(), std::ptrdiff_t(frame.stride), 16, 12,
                    PageRect{-10, -10, 30, 40});
    EXPECT_FALSE(IsRed(&frame.bytes[5 * frame.stride + 5 * 3])); // the middle stays as it was
    EXPECT_EQ(frame.bytes.size(), before.size());
}

TEST(FrameGrabberCallbackTest, CopiesTheFrameAndPaintsTheMarkerIntoTheLatestFrame) {
    CFrameGrabberCallback callback;
    // Before the first frame the reader must not be called at all, and the result is false.
    EXPECT_FALSE(callback.ReadLatestFrame([](const CPictureBuffer&) { ADD_FAILURE(); }));
    SyntheticFrame frame(64, 48);
    callback.SetFrameSize(64, 48);
    callback.SetPageRect({10, 8, 50, 40});
    std::vector<std::uint8_t> storage;
    // A top-down frame in memory presented bottom-up: buffer row 0 is still the picture's bottom.
    callback.OnFrame(frame.Reversed(storage));
    bool seen = false;
    ASSERT_TRUE(callback.ReadLatestFrame([&](const CPictureBuffer& latest) {
        seen = true;
        ASSERT_EQ(latest.Width(), 64);
        ASSERT_EQ(latest.Height(), 48);
        EXPECT_EQ(latest.Bpp(), 24);
        // Green of column 2 in row 3 is 3; had the negative stride been ignored, the rows would
        // not match.
        EXPECT_EQ(latest.Row(3)[3 * 2 + 1], 3); // untouched pixel keeps its row number
        EXPECT_EQ(latest.Row(47)[3 * 63], 63);
        EXPECT_TRUE(IsRed(latest.Row(8) + 3 * 20));   // top bar, first buffer row of the marker
        EXPECT_TRUE(IsRed(latest.Row(39) + 3 * 20));  // bottom bar
        // Bottom is 40 and exclusive, so row 39 is the last red one.
        EXPECT_FALSE(IsRed(latest.Row(40) + 3 * 20)); // below the rectangle
        EXPECT_TRUE(IsRed(latest.Row(20) + 3 * 49));  // right bar
    }));
    EXPECT_TRUE(seen);
    // The frame it came from keeps no marker.
    EXPECT_FALSE(IsRed(&frame.bytes[8 * frame.stride + 20 * 3]));
}

TEST(FrameGrabberCallbackTest, NothingIsAllocatedAfterTheFirstFrame) {
    CFrameGrabberCallback callback;
    SyntheticFrame frame(320, 240);
    callback.SetFrameSize(320, 240);
    callback.SetPageRect({20, 20, 300, 200});
    // Delivered before counting starts, because the first frame is the one that sets up the
    // buffers.
    callback.OnFrame(frame.View());
    counting = true;
    allocations = 0;
    for (int i = 0; i < 20; ++i)
        callback.OnFrame(frame.View());
    // Switched off before the check, as GoogleTest may allocate on this same thread.
    counting = false;
    EXPECT_EQ(allocations, 0);
    // The first frame does allocate: the counter sees it.
    CFrameGrabberCallback fresh;
    fresh.SetFrameSize(320, 240);
    counting = true;
    allocations = 0;
    // Without this a counter that never counts would pass the test above.
    fresh.OnFrame(frame.View());
    counting = false;
    EXPECT_GT(allocations, 0);
}

TEST(FrameGrabberCallbackTest, ALargerFrameIsCutToThePictureAndAFrameBeforeTheSizeIsIgnored) {
    CFrameGrabberCallback callback;
    SyntheticFrame frame(80, 60);
    callback.OnFrame(frame.View()); // no graph size yet
    EXPECT_FALSE(callback.HasFrame());
    callback.SetFrameSize(40, 30);
    callback.OnFrame(frame.View());
    ASSERT_TRUE(callback.ReadLatestFrame([](const CPictureBuffer& latest) {
        EXPECT_EQ(latest.Width(), 40);
        // Pixel (39, 29) still has green 29, so the frame was cropped from its first row; scaling
        // 80 x 60 down would bring a row near 59 here.
        EXPECT_EQ(latest.Row(29)[3 * 39 + 1], 29);
    }));
    callback.Reset();
    EXPECT_FALSE(callback.HasFrame());
}

TEST(FrameGrabberCallbackTest, ReadersAndTheStreamingThreadDoNotOverlap) {
    CFrameGrabberCallback callback;
    SyntheticFrame frame(128, 96);
    callback.SetFrameSize(128, 96);
    callback.SetPageRect({10, 10, 100, 80});
    std::atomic<bool> stop{false};
    // Stands in for the streaming thread and delivers frames without a pause, to make overlaps
    // with the reader likely.
    std::thread streaming([&] {
        while (!stop)
            callback.OnFrame(frame.View());
    });
    int seen = 0;
    int complete = 0;
    for (int i = 0; i < 200; ++i) {
        callback.ReadLatestFrame([&](const CPictureBuffer& latest) {
            // Can end below 200, since reads before the first frame do not call the reader; so
            // complete is compared with seen, not with the loop count.
            ++seen;
            // A frame seen by a reader is whole: every marker bar and every copied row.
            if (IsRed(latest.Row(10) + 30) && IsRed(latest.Row(79) + 30) &&
                latest.Row(95)[3 * 127] == 127)
                ++complete;
        });
    }
    // The thread uses the callback and frame by reference, so it has to be joined before they go
    // out of scope.
    stop = true;
    streaming.join();
    EXPECT_EQ(complete, seen);
}

TEST(BmpFrameFileTest, HeaderAndSizeOfAFullFrame) {
    const auto header = BmpHeader(BmpFrameLayout(2592, 1944));
    // Only the first 30 bytes are spelled out; the other 24 are zero by initialisation and are
    // compared too. The height is positive, which in a BMP means bottom-up rows.
    const std::uint8_t expected[54] = {'B', 'M', 0x36, 0xa9, 0xe6, 0x00, 0, 0, 0,    0,
                                       54,  0,   0,    0,    40,   0,    0, 0, 0x20, 0x0a,
                                       0,   0,   0x98, 0x07, 0,    0,    1, 0, 24,   0};
    EXPECT_TRUE(std::equal(header.begin(), header.end(), expected));
    // 2592 pixels make 7776 bytes a row, already a multiple of 4; 7776 x 1944 + 54 = 15116598.
    EXPECT_EQ(header[2] | header[3] << 8 | header[4] << 16 | header[5] << 24, 15116598);

    QTemporaryDir dir;
    SyntheticFrame frame(2592, 1944);
    const QString path = dir.filePath(QStringLiteral("frame.bmp"));
    ASSERT_TRUE(SaveFrameAsBmp(path, frame.View()));
    QFile file(path);
    EXPECT_EQ(file.size(), 15116598);
}

TEST(BmpFrameFileTest, RowsArePaddedAndWrittenBottomUpAndFailuresReported) {
    QTemporaryDir dir;
    SyntheticFrame frame(5, 3); // 15 bytes a row, padded to 16
    std::vector<std::uint8_t> storage;
    const QString path = dir.filePath(QStringLiteral("small.bmp"));
    ASSERT_TRUE(SaveFrameAsBmp(path, frame.Reversed(storage)));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 54 + 3 * 16);
    // Offset 99: past the header and two rows of 16, then green of column 4, which holds the row
    // number 2.
    EXPECT_EQ(std::uint8_t(bytes[54 + 16 * 2 + 3 * 4 + 1]), 2); // third stored row is row 2
    EXPECT_EQ(std::uint8_t(bytes[54 + 15]), 0);                 // padding
    EXPECT_FALSE(
        SaveFrameAsBmp(dir.filePath(QStringLiteral("no/such/folder/x.bmp")), frame.View()));
    // A default frame has no pixels to write and is reported as a failure, even though the path
    // itself can be written.
    EXPECT_FALSE(SaveFrameAsBmp(path, CaptureFrame{}));
}

TEST(BmpFrameFileTest, LinkPlantedAtThePathIsReplacedNotFollowed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SyntheticFrame frame(5, 3);
    const QString victim = dir.filePath(QStringLiteral("victim.txt"));
    QFile original(victim);
    ASSERT_TRUE(original.open(QIODevice::WriteOnly));
    original.write("keep me");
    original.close();
    const struct {
        const char* what;
        QString target;
    } cases[] = {
        {"link to a file", victim},
        {"dangling link", dir.filePath(QStringLiteral("created-elsewhere.bmp"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("scan.bmp"));
        // QFile::link fails when the name exists, and the first case leaves a scan.bmp behind. On
        // the first pass there is nothing to remove, so the result is not checked.
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(c.target, path));
        ASSERT_TRUE(SaveFrameAsBmp(path, frame.View()));
        const QFileInfo written(path);
        EXPECT_FALSE(written.isSymLink());
        // The full size of the small frame shows that the file at the path itself holds the
        // picture.
        EXPECT_EQ(written.size(), 54 + 3 * 16);
    }
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), QByteArray("keep me"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("created-elsewhere.bmp"))));
    // The exact list also rules out leftover temporary files; Hidden and System bring in dot files
    // and broken links, which would otherwise go unlisted.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              (QStringList{QStringLiteral("scan.bmp"), QStringLiteral("victim.txt")}));
}

} // namespace
