// The main frame's pane arithmetic, the splitter's sharing of room by ideal sizes, the left
// column toggle and the guarded mode switch, apart from any widget.
#include "shell/CentreModeSwitch.h"
#include "shell/LeftColumnToggle.h"
#include "shell/PaneLayout.h"
#include "shell/SplitterLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each division truncates on its own, and the expected values depend on that. Rearranging the
// terms or switching to floating point can move a pane by a pixel, which the worked rows below
// would show.
TEST(PaneLayout, InitialSizesUseIntegerDivisions) {
    struct Case {
        QSize client;
        int leftColumn;
        int stripRow;
    };
    const Case cases[] = {
        // 2000/3 = 666, 1000/30 = 33: 10 + (4 * 623) / 9 = 286; 466 + 53 + 175 = 694.
        {{1000, 700}, 286, 694},
        // 3200/3 = 1066, 1600/30 = 53: 10 + 4012 / 9 = 455; 666 + 76 + 250 = 992.
        {{1600, 1000}, 455, 992},
        // 800 - 40 = 760: 10 + 3000 / 9 = 343; 500 + 57 + 187 = 744.
        {{1200, 750}, 343, 744},
        // A sliver of a client: 20 - 1 = 19, 10 + 36 / 9 = 14; 20 + 2 + 7 = 29.
        {{30, 30}, 14, 29},
        // No client at all: -40 / 9 truncates toward zero to -4.
        {{0, 0}, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.client.width()) + "x" + std::to_string(c.client.height()));
        const PaneLayout::InitialPanes panes = PaneLayout::InitialPaneSizes(c.client);
        EXPECT_EQ(panes.leftColumn, c.leftColumn);
        // The right column and the panel row take what is left, so each pair adds up to the
        // client: 286 + 714 = 1000 and 694 + 6 = 700. For an empty client the remainder is 0 - 6 =
        // -6 and is not clamped.
        EXPECT_EQ(panes.rightColumn, c.client.width() - c.leftColumn);
        EXPECT_EQ(panes.stripRow, c.stripRow);
        EXPECT_EQ(panes.panelRow, c.client.height() - c.stripRow);
        // The recognition pane starts closed: the picture's row asks for twice the height.
        EXPECT_EQ(panes.pictureRow, 2 * c.client.height());
        EXPECT_EQ(panes.recognitionRow, 0);
    }
}

TEST(PaneLayout, LeftColumnForAStripOfAGivenHeight) {
    // The adjusting form: the strip's own height instead of the estimate from the width.
    struct Case {
        int stripHeight;
        int width;
    };
    // The width is 10 + 4 * (height - 10) / 9, truncated. Height 19 gives 36 / 9 = 4 and so 14; 18
    // gives 32 / 9 = 3 and so 13; 1 gives -36 / 9 = -4 and so 6.
    for (const Case c : {Case{694, 314}, Case{10, 10}, Case{19, 14}, Case{18, 13}, Case{1, 6}}) {
        SCOPED_TRACE(c.stripHeight);
        EXPECT_EQ(PaneLayout::LeftColumnWidthForStrip(c.stripHeight), c.width);
    }
}

// An open pane leaves the picture half the client height, so 701 gives 350. A closed one is pushed
// out by asking for double: 700 gives 1400. Both results are held at 10 or more, so 19 / 2 = 9
// becomes 10.
TEST(PaneLayout, PictureRowOpensOrClosesTheRecognitionPane) {
    struct Case {
        bool open;
        int clientHeight;
        int row;
    };
    const Case cases[] = {
        {true, 700, 350}, {false, 700, 1400}, {true, 701, 350},
        {true, 19, 10}, // never below the smallest pane
        {false, 0, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.clientHeight) + (c.open ? " open" : " closed"));
        EXPECT_EQ(PaneLayout::PictureRowHeight(c.open, c.clientHeight), c.row);
    }
}

TEST(SplitterLayout, PanesGetTheirIdealSizesAndTheLastOneTheRest) {
    struct Case {
        const char* name;
        // Each pane is given as its ideal size followed by its minimum. The last pane's ideal
        // plays no part in the expected sizes, since it receives the rest.
        std::vector<PaneSize> panes;
        int available;
        std::vector<int> sizes;
    };
    const Case cases[] = {
        {"room for both", {{694, 10}, {0, 10}}, 800, {694, 106}},
        {"first pane clipped, last gets nothing", {{694, 10}, {0, 10}}, 600, {600, 0}},
        {"rest below the last one's minimum goes to the first", {{694, 10}, {0, 10}}, 700, {700, 0}},
        {"rest exactly the minimum is shown", {{694, 10}, {0, 10}}, 704, {694, 10}},
        {"recognition pane closed by a tall picture row", {{1400, 10}, {0, 10}}, 650, {650, 0}},
        {"recognition pane opened by half the height", {{350, 10}, {0, 10}}, 650, {350, 300}},
        {"hidden column", {{0, 0}, {714, 10}}, 1000, {0, 1000}},
        {"ideal below its minimum is not shown", {{5, 10}, {0, 10}}, 1000, {0, 1000}},
        {"first pane shown under its minimum when that is all there is", {{286, 10}, {0, 10}}, 4, {4, 0}},
        {"no room", {{286, 10}, {0, 10}}, 0, {0, 0}},
        {"less than no room", {{286, 10}, {0, 10}}, -7, {0, 0}},
        {"three panes", {{100, 10}, {200, 10}, {0, 10}}, 250, {100, 150, 0}},
        {"one pane takes everything", {{40, 10}}, 250, {250}},
        {"no panes", {}, 250, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows to keep in mind: at 700 the rest is 700 - 694 = 6, below the minimum of 10, so the
        // first pane takes it; at 704 the rest is exactly 10 and is shown. Where there are panes
        // and room, the sizes add up to the room available.
        EXPECT_EQ(LayOutSplitterPanes(c.panes, c.available), c.sizes);
    }
}

TEST(LeftColumnToggle, HidingAndShowingGivesBackTheLastWidth) {
    CLeftColumnToggle toggle;
    EXPECT_FALSE(toggle.IsHidden());

    // Hidden at the width of creation, shown again at it.
    EXPECT_EQ(toggle.Toggle({286, 10}).ideal, 0);
    EXPECT_TRUE(toggle.IsHidden());
    // The size passed in is that of the hidden column. It must not replace the remembered one, or
    // the column would come back with no width.
    PaneSize shown = toggle.Toggle({0, 0});
    EXPECT_FALSE(toggle.IsHidden());
    EXPECT_EQ(shown.ideal, 286);
    EXPECT_EQ(shown.minimum, 10);

    // The user then dragged the column wider: hiding and showing keeps that width, and the
    // hidden column has no minimum either, so nothing of it shows.
    const PaneSize hidden = toggle.Toggle({412, 10});
    EXPECT_EQ(hidden.ideal, 0);
    EXPECT_EQ(hidden.minimum, 0);
    shown = toggle.Toggle({0, 0});
    EXPECT_EQ(shown.ideal, 412);
    EXPECT_EQ(shown.minimum, 10);
}

// Records the steps a switch takes; the camera's answer and a re-entry are scripted.
struct SwitchScript {
    bool cameraStarts = true;
    // Each of these flags makes one callback request another switch while the first is still under
    // way, as a click handled in a nested event loop would.
    bool switchAgainWhileShowing = false;
    bool switchAgainWhileStarting = false;
    bool switchAgainWhileReporting = false;
    std::vector<std::string> steps;
};

// The callbacks need the switch that is only being built from them, so they reach it through self,
// which the caller sets afterwards. They hold references to the caller's script and pointer, so
// both must outlive the switch.
CCentreModeSwitch MakeSwitch(SwitchScript& script, CCentreModeSwitch*& self) {
    return CCentreModeSwitch({
        [&] {
            script.steps.push_back("live view");
            if (script.switchAgainWhileShowing)
                self->SwitchCentreMode();
        },
        [&] {
            script.steps.push_back("start camera");
            // The nested request comes before the camera's answer is returned, while the outer
            // switch does not yet know how it will end.
            if (script.switchAgainWhileStarting)
                self->SwitchCentreMode();
            return script.cameraStarts;
        },
        [&] {
            script.steps.push_back("61448");
            if (script.switchAgainWhileReporting)
                self->SwitchCentreMode();
        },
        [&] { script.steps.push_back("close recognition"); },
        [&] { script.steps.push_back("picture view"); },
    });
}

TEST(CentreModeSwitch, SwitchesAndIgnoresASwitchDuringASwitch) {
    struct Case {
        const char* name;
        SwitchScript script;
        int mode;
        std::vector<std::string> steps;
    };
    const std::vector<std::string> toLive = {"live view", "start camera", "close recognition"};
    SwitchScript starts;
    SwitchScript fails;
    fails.cameraStarts = false;
    SwitchScript againWhileShowing;
    againWhileShowing.switchAgainWhileShowing = true;
    SwitchScript againWhileStarting;
    againWhileStarting.switchAgainWhileStarting = true;
    // Copied from the failing script, because the failure report is reached only when the camera
    // does not start.
    SwitchScript againWhileReporting = fails;
    againWhileReporting.switchAgainWhileReporting = true;
    const Case cases[] = {
        {"camera starts", starts, CCentreModeSwitch::kLiveMode, toLive},
        {"camera fails: back to pictures, pane closed",
         fails,
         CCentreModeSwitch::kPictureMode,
         {"live view", "start camera", "61448", "picture view", "close recognition"}},
        {"second switch while the view is made", againWhileShowing, CCentreModeSwitch::kLiveMode, toLive},
        {"second switch while the camera starts", againWhileStarting, CCentreModeSwitch::kLiveMode, toLive},
        // The message box runs its own event loop: a click there must not switch either.
        {"second switch while the failure is reported",
         againWhileReporting,
         CCentreModeSwitch::kPictureMode,
         {"live view", "start camera", "61448", "picture view", "close recognition"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A working copy, since the table is const and the callbacks append to the script's steps.
        SwitchScript script = c.script;
        CCentreModeSwitch* self = nullptr;
        CCentreModeSwitch modeSwitch = MakeSwitch(script, self);
        // Must be set before the first switch; a callback that asks for a second switch would
        // otherwise go through a null pointer.
        self = &modeSwitch;
        EXPECT_EQ(modeSwitch.CentreMode(), CCentreModeSwitch::kPictureMode);
        modeSwitch.SwitchCentreMode();
        EXPECT_EQ(modeSwitch.CentreMode(), c.mode);
        // The rows with a nested request expect the same steps as those without one, so the extra
        // switch is dropped, not queued for later.
        EXPECT_EQ(script.steps, c.steps);
        // The busy state has to be released after a failed start too, or every later switch would
        // be ignored.
        EXPECT_FALSE(modeSwitch.IsBusy());
    }
}

TEST(CentreModeSwitch, LiveModeSwitchesBackToPictures) {
    SwitchScript script;
    CCentreModeSwitch* self = nullptr;
    CCentreModeSwitch modeSwitch = MakeSwitch(script, self);
    self = &modeSwitch;
    modeSwitch.SwitchCentreMode();
    // Clears the steps of the way into live mode, so the comparison covers the way back alone.
    // That takes a single step; the recognition pane is not closed again.
    script.steps.clear();
    modeSwitch.SwitchCentreMode();
    EXPECT_EQ(modeSwitch.CentreMode(), CCentreModeSwitch::kPictureMode);
    EXPECT_EQ(script.steps, std::vector<std::string>{"picture view"});
}

} // namespace
