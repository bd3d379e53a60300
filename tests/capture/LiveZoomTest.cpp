/*
 * Checks the zoom arithmetic of the live picture without a view: the step of 0.1 and its limits,
 * the scroll offset that belongs to a new scale, and the offset while dragging.
 */
#include "capture/LiveZoom.h"

#include <gtest/gtest.h>

namespace {

TEST(LiveZoomTest, HundredStepsInStopAtTenAndOutFromOneStaysOne) {
    float zoom = 1.0f;
    for (int i = 0; i < 100; ++i)
        zoom = LiveZoom::ZoomedIn(zoom);
    // About 90 steps of 0.1 lead from 1 to 10, so the last steps press against the limit; the
    // exact comparison leaves no room for accumulated rounding.
    EXPECT_EQ(zoom, 10.0f);
    EXPECT_EQ(LiveZoom::ZoomedIn(10.0f), 10.0f);

    EXPECT_EQ(LiveZoom::ZoomedOut(1.0f), 1.0f);
    EXPECT_EQ(LiveZoom::ZoomedOut(0.4f), 1.0f); // a fitted picture comes back to 1
    EXPECT_FLOAT_EQ(LiveZoom::ZoomedIn(1.0f), 1.1f);
    EXPECT_FLOAT_EQ(LiveZoom::ZoomedOut(2.0f), 1.9f);
}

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

TEST(LiveZoomTest, DragScrollsOnlyWhenThePictureIsWider) {
    // 100 + 300 - 250 = 150: the picture follows the pointer, so moving left raises the offset.
    EXPECT_EQ(LiveZoom::DragScroll(100, 300, 250, true), 150);
    EXPECT_EQ(LiveZoom::DragScroll(100, 300, 350, true), 50);
    EXPECT_EQ(LiveZoom::DragScroll(100, 300, 250, false), 0);
}

} // namespace
