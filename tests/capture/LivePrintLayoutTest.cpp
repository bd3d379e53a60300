#include "capture/LivePrintLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(LivePrintLayoutTest, FittedByWholeInchesOrAtScreenScaleAndCentred) {
    struct Case {
        const char* name;
        int frameWidth;
        int frameHeight;
        int mode;
        QRect expected;
    };
    // A4 at 600 dpi: 4960 x 7016 dots, 8 x 11 whole inches.
    const Case cases[] = {
        // 2592 x 1944 is 27 x 20 whole 96-dpi inches: scale min(8/27, 11/20) = 8/27.
        {"fit", 2592, 1944, 94, QRect((4960 - 4800) / 2, (7016 - 3600) / 2, 4800, 3600)},
        {"screen scale", 960, 480, 96, QRect((4960 - 6000) / 2, (7016 - 3000) / 2, 6000, 3000)},
        {"frame under an inch", 50, 50, 94, QRect((4960 - 312) / 2, (7016 - 312) / 2, 312, 312)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LivePrintRect(c.frameWidth, c.frameHeight, 4960, 7016, 600, 600, c.mode), c.expected);
    }
}

} // namespace
