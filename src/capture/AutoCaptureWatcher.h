#pragma once

#include <cstdint>
#include <optional>
#include <vector>

class CLiveFrame;
class CPictureBuffer;

// A live frame made small and grey for watching: width x height levels, top row first.
struct WatchedFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> grey;

    bool IsEmpty() const { return width <= 0 || height <= 0 || grey.size() != std::size_t(width) * height; }
    std::uint8_t At(int x, int y) const { return grey[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }

    // A 24-bit frame (rows bottom-up, BGR) reduced to `targetWidth` columns, each level the
    // mean of a few samples of its cell, so sensor noise counts little. Empty for any other
    // picture.
    static WatchedFrame Reduce(const CPictureBuffer& frame, int targetWidth);
    // The same from the frame as the decoder left it: only the samples are converted.
    static WatchedFrame Reduce(const CLiveFrame& frame, int targetWidth);
};

// Decides, frame by frame, when a page on the desk is to be photographed: a page is in view,
// it is not the page photographed last, and the picture has not moved for the still time.
// Frames come with the time they were seen, so the decision does not depend on how often they
// come; nothing here reads a clock.
class CAutoCaptureWatcher {
public:
    enum class Waiting {
        ForPage,      // the desk is empty, or what lies there is no page
        ForStillness, // a new page, but the picture still moves (a hand, a page settling)
        ForNextPage,  // the page in view has been photographed
    };

    static constexpr int kDefaultStillMilliseconds = 800;
    // 1 (low: only clear changes count) to 3 (high: small changes count too).
    static constexpr int kMinSensitivity = 1;
    static constexpr int kMaxSensitivity = 3;

    void SetStillMilliseconds(int milliseconds) { stillMilliseconds = milliseconds > 0 ? milliseconds : 0; }
    void SetSensitivity(int value);

    // One frame seen at `atMilliseconds` (any origin, never decreasing). True: photograph now;
    // the page is then counted as taken and is not photographed again.
    bool Feed(const WatchedFrame& frame, std::int64_t atMilliseconds);
    // Forgets the frames and the page photographed last, and the count.
    void Reset();

    Waiting State() const { return state; }
    int Taken() const { return taken; }

    // What the decision is built on, open for the tests and the tuning of the thresholds.
    struct PageLook {
        bool present = false;
        std::vector<float> signature; // the page's box resampled, its mean taken out
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // the page's box, inclusive, rows from the top
    };
    static PageLook LookAtPage(const WatchedFrame& frame);
    // The largest mean change of a block of the frame, in grey levels; 255 for frames that
    // cannot be compared.
    static double Movement(const WatchedFrame& earlier, const WatchedFrame& later);
    // How far two pages' signatures lie apart: the mean change, in grey levels, of the tenth of
    // their cells that changed most; 255 for signatures that cannot be compared.
    static double SignatureDistance(const std::vector<float>& a, const std::vector<float>& b);
    // How far the page seen in `frame` (`look`) lies from the page with the signature `taken`:
    // the least signature distance over the page's box with each edge as found or a level
    // either side; 255 when there is no page or nothing to compare with.
    static double ChangeFrom(const WatchedFrame& frame, const PageLook& look, const std::vector<float>& taken);

private:
    double MovementThreshold() const;
    double ChangeThreshold() const;

    int stillMilliseconds = kDefaultStillMilliseconds;
    int sensitivity = 2;
    WatchedFrame previous;
    std::optional<std::int64_t> stillSince;
    std::vector<float> lastTaken; // empty: nothing taken yet
    Waiting state = Waiting::ForPage;
    int taken = 0;
};
