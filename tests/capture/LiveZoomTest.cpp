/*
 * Checks the arithmetic of zooming the live picture as plain functions of sizes and numbers, with
 * no window. Zoom steps move by tenths between 1 and 10, and a zoom of 1 or below draws the
 * picture fitted to the pane. The drawn size is worked out from frame, pane and zoom, and the
 * origin is then taken from that drawn size. Scroll positions are computed apart from these.
 */
#include "capture/LiveZoom.h"

#include <gtest/gtest.h>

namespace {

TEST(LiveZoomTest, HundredStepsInStopAtTenAndOutFromOneStaysOne) {
    float zoom = 1.0f;
    for (int i = 0; i < 100; ++i)
        zoom = LiveZoom::ZoomedIn(zoom);
    EXPECT_EQ(zoom, 10.0f);
    EXPECT_EQ(LiveZoom::ZoomedIn(10.0f), 10.0f);

    EXPECT_EQ(LiveZoom::ZoomedOut(1.0f), 1.0f);
    EXPECT_EQ(LiveZoom::ZoomedOut(0.4f), 1.0f); // a fitted picture comes back to 1
    EXPECT_FLOAT_EQ(LiveZoom::ZoomedIn(1.0f), 1.1f);
    EXPECT_FLOAT_EQ(LiveZoom::ZoomedOut(2.0f), 1.9f);
}

TEST(LiveZoomTest, TheFirstStepInFromAFittedPictureEnlargesItAndStepsStayOnTenths) {
    // Fitted into a pane 1200 pixels wide, a 2592-pixel frame starts at about 0.46.
    EXPECT_FLOAT_EQ(LiveZoom::ZoomedIn(1200.0f / 2592.0f), 1.1f);
    // Seven steps lead to 1.7 and seven lead back. The exact comparison at the end allows no
    // remainder from adding tenths in floating point.
    float zoom = 1.0f;
    for (int i = 0; i < 7; ++i)
        zoom = LiveZoom::ZoomedIn(zoom);
    for (int i = 0; i < 7; ++i)
        zoom = LiveZoom::ZoomedOut(zoom);
    EXPECT_EQ(zoom, 1.0f);
    EXPECT_FLOAT_EQ(LiveZoom::ZoomedOut(1.05f), 1.0f);
}

// The fitted scale is the smaller of the two side ratios: for 2592 x 1944 in 1300 x 870 it is 870
// / 1944, giving 1160 x 870. A zoom above 1 multiplies that size.
TEST(LiveZoomTest, TheFrameIsDrawnWithItsOwnAspectRatio) {
    struct Case {
        QSize frame;
        QSize client;
        float zoom;
        QSize drawn;
        QPoint origin;
    };
    const Case cases[] = {
        {{2592, 1944}, {1300, 870}, 0.5f, {1160, 870}, {70, 0}},   // wider pane: bars left and right
        {{2592, 1944}, {800, 900}, 1.0f, {800, 600}, {0, 150}},    // taller pane: bars above and below
        {{2048, 1536}, {1024, 768}, 0.5f, {1024, 768}, {0, 0}},    // same shape
        {{2592, 1944}, {1300, 870}, 2.0f, {2320, 1740}, {0, 0}},   // enlarged from the fitted size
        {{2592, 1944}, {1300, 870}, 1.5f, {1740, 1305}, {0, 0}},
        {{0, 0}, {1300, 870}, 1.0f, {0, 0}, {650, 435}},               // no frame yet
    };
    for (const Case& c : cases) {
        const QSize drawn = LiveZoom::DrawnSize(c.frame, c.client, c.zoom);
        EXPECT_EQ(drawn, c.drawn) << c.client.width() << "x" << c.client.height() << " at " << c.zoom;
        // Spare room is halved, (1300 - 1160) / 2 = 70, and a picture larger than the pane starts
        // at 0 instead of a negative origin.
        EXPECT_EQ(LiveZoom::DrawnOrigin(drawn, c.client), c.origin);
    }
}

TEST(LiveZoomTest, FitIsOfferedWheneverThePictureIsNotFitted) {
    struct Case {
        bool actualSize;
        float zoom;
        bool fitEnabled, fitChecked, actualEnabled, actualChecked;
    };
    const Case cases[] = {
        {false, 0.46f, false, true, true, false}, // fitted at the start
        {false, 1.0f, false, true, true, false},
        {false, 1.5f, true, false, true, false},  // zoomed in: not fitted any more
        {false, 2.0f, true, false, true, false},
        {true, 2.2f, true, false, false, true},   // actual size
    };
    for (const Case& c : cases) {
        const LiveZoom::FitCommandStates states = LiveZoom::CommandStates(c.actualSize, c.zoom);
        EXPECT_EQ(states.fitEnabled, c.fitEnabled) << c.actualSize << " " << c.zoom;
        EXPECT_EQ(states.fitChecked, c.fitChecked) << c.actualSize << " " << c.zoom;
        EXPECT_EQ(states.actualEnabled, c.actualEnabled) << c.actualSize << " " << c.zoom;
        EXPECT_EQ(states.actualChecked, c.actualChecked) << c.actualSize << " " << c.zoom;
    }
}

// The point under the pointer lies at scroll + about in the picture. Zooming multiplies that by
// the ratio, and taking about off again puts it back under the pointer.
TEST(LiveZoomTest, ScrollKeepsThePointUnderThePointer) {
    struct Case {
        QPoint scroll;
        QPoint about;
        float ratio;
        QPoint expected;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}, 1.1f, {0, 0}},          // the zoom commands use the corner
        {{100, 50}, {200, 100}, 2.0f, {400, 200}}, // (100 + 200) x 2 - 200
        {{10, 10}, {5, 5}, 0.5f, {2, 2}},          // 15 x 0.5 - 5 = 2.5, truncated
    };
    for (const Case& c : cases)
        EXPECT_EQ(LiveZoom::ScrollAfterZoom(c.scroll, c.about, c.ratio), c.expected);
}

// The picture moves with the pointer: dragging from 300 to 250 adds 50 to the starting scroll of
// 100, and dragging to 350 takes 50 off.
TEST(LiveZoomTest, DragScrollsOnlyWhenThePictureIsWider) {
    EXPECT_EQ(LiveZoom::DragScroll(100, 300, 250, true), 150);
    EXPECT_EQ(LiveZoom::DragScroll(100, 300, 350, true), 50);
    EXPECT_EQ(LiveZoom::DragScroll(100, 300, 250, false), 0);
}

} // namespace
