/*
 * Runs the document's commands and their update rules against the fixture's fake frame, picture
 * view, live view, strip and file drag. The tests put state such as the mode, the zoom or the busy
 * flag straight into the document and the fakes, then ask a rule or execute a command and read
 * back what was recorded. Rules and commands are checked separately, since a command can be called
 * while its rule has it disabled. Recorded counts add up within a test, so inserting a step can
 * change the numbers expected further down.
 */
#include "DocumentFixture.h"

#include "document/PictureTypes.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandIds.h"

#include <QDir>

namespace {

// What one run of an update rule left in its CCmdUI. The member order matters, because Rule fills
// the struct by position.
struct RuleResult {
    bool handled;
    bool enabled;
    bool checked;
};

// Runs the rule afresh through the document's command target on each call, so the answer reflects
// the state at that moment. It is not a pure query: a tool's rule can switch the active tool off,
// so the number and place of calls matter in the tool tests.
RuleResult Rule(const COrdaneDoc& doc, int id) {
    CCmdUI ui(id);
    const bool handled = doc.CommandTarget()->RunUpdateRule(ui);
    return {handled, ui.IsEnabled(), ui.IsChecked()};
}

} // namespace

TEST_F(DocumentTest, ZoomCommandsStepAndStopAtTheLimits) {
    EXPECT_FALSE(Rule(*doc, CommandId::ZoomIn).enabled); // no picture
    OpenFresh(MakePicture(QStringLiteral("a.png"), kTypePng));

    // One step multiplies by 1.25, so 15.0 becomes 18.75. The limit is tested before the step, not
    // after: 15.0 still allows a step, and the result may lie past the limit. Only then does the
    // rule disable the command.
    doc->zoom = 15.0f;
    EXPECT_TRUE(Rule(*doc, CommandId::ZoomIn).enabled);
    ASSERT_TRUE(doc->CommandTarget()->Execute(CommandId::ZoomIn));
    EXPECT_FLOAT_EQ(doc->zoom, 18.75f);
    EXPECT_EQ(frame.panes[4], QStringLiteral("1875.0 %"));
    // Exactly one repaint is expected up to here, and it carries false.
    EXPECT_EQ(view.repaints, std::vector<bool>{false});
    EXPECT_FALSE(Rule(*doc, CommandId::ZoomIn).enabled);

    // The same at the lower end: 0.07 / 1.25 = 0.056, which is below the limit, so zooming out is
    // disabled while zooming in stays available.
    doc->zoom = 0.07f;
    ASSERT_TRUE(doc->CommandTarget()->Execute(CommandId::ZoomOut));
    EXPECT_NEAR(doc->zoom, 0.056f, 1e-6f);
    EXPECT_FALSE(Rule(*doc, CommandId::ZoomOut).enabled);
    EXPECT_TRUE(Rule(*doc, CommandId::ZoomIn).enabled);

    ASSERT_TRUE(doc->CommandTarget()->Execute(CommandId::ZoomActual));
    EXPECT_FLOAT_EQ(doc->zoom, 1.0f);
    EXPECT_EQ(frame.panes[4], QStringLiteral("100.0 %"));
    // Three zoom commands have run by now but the scroll layout was made only once, so it does not
    // belong to every zoom step.
    EXPECT_EQ(view.scrollLayouts, 1);
}

// In live mode the same command ids act on the live view's camera scale, which moves in whole
// steps between 1 and 10, and the picture's own zoom must stay untouched.
TEST_F(DocumentTest, ZoomCommandsDriveTheCameraInLiveMode) {
    frame.mode = IMainFrame::kLiveMode;
    liveView.cameraZoom = 1.0f;
    EXPECT_TRUE(Rule(*doc, CommandId::ZoomIn).enabled); // no picture needed
    EXPECT_FALSE(Rule(*doc, CommandId::ZoomOut).enabled);
    EXPECT_FALSE(Rule(*doc, CommandId::ZoomActual).enabled);
    doc->CommandTarget()->Execute(CommandId::ZoomIn);
    EXPECT_FLOAT_EQ(liveView.cameraZoom, 2.0f);
    // The document's zoom keeps its value; a change here would mean the command had reached the
    // picture as well as the camera.
    EXPECT_FLOAT_EQ(doc->zoom, 1.0f);
    // Between whole numbers the scale is what it is: out is offered as soon as it is above 1.
    liveView.cameraZoom = 1.1f;
    EXPECT_TRUE(Rule(*doc, CommandId::ZoomOut).enabled);
    liveView.cameraZoom = 9.9f;
    EXPECT_TRUE(Rule(*doc, CommandId::ZoomIn).enabled);
    liveView.cameraZoom = 10.0f;
    EXPECT_FALSE(Rule(*doc, CommandId::ZoomIn).enabled);
    doc->CommandTarget()->Execute(CommandId::ZoomOut);
    EXPECT_FLOAT_EQ(liveView.cameraZoom, 9.0f);
}

TEST_F(DocumentTest, StatusPanesByKind) {
    // Without a picture the requested kind makes no difference: even the zoom-only update resets
    // all the panes to their labels, which is why a stale file name is planted first.
    for (int kind : {COrdaneDoc::kStatusAllPanes, COrdaneDoc::kStatusZoomPane}) {
        frame.panes[1] = QStringLiteral("stale.png");
        doc->UpdateStatusPanes(kind); // no picture: every pane shows its label
        for (int i = 0; i < IMainFrame::kStatusPaneCount; ++i)
            EXPECT_EQ(frame.panes[i], CFakeFrame::Label(i)) << kind << " " << i;
    }
    // The updates above were recorded too; clearing the list leaves only the later ones for the
    // comparison below.
    frame.fitted.clear();

    const QString path = MakePicture(QStringLiteral("wide.bmp"), kTypeBmp, 640, 480);
    OpenFresh(path);
    // 640 x 480 x 3 bytes plus a 40 byte header are 921640 bytes, which is 900 whole kilobytes.
    EXPECT_EQ(frame.panes[2], QStringLiteral(" 900.0kb"));
    // Emptied so that any pane the zoom-only update writes by mistake would show up as text.
    for (QString& text : frame.panes)
        text.clear();

    doc->zoom = 2.5f;
    doc->UpdateStatusPanes(COrdaneDoc::kStatusZoomPane);
    EXPECT_EQ(frame.panes[4], QStringLiteral("250.0 %"));
    EXPECT_TRUE(frame.panes[0].isEmpty());
    EXPECT_TRUE(frame.panes[3].isEmpty());
    // Only the zoom text was rewritten, yet all five panes are fitted again, in index order.
    EXPECT_EQ(frame.fitted, (std::vector<int>{0, 1, 2, 3, 4}));

    strip.paths = QStringList{"x", "y", path};
    // The strip counts from zero and the pane from one, so index 2 of three pictures reads "3/3".
    strip.current = 2;
    doc->UpdateStatusPanes(COrdaneDoc::kStatusAllPanes);
    EXPECT_EQ(frame.panes[0], QStringLiteral("3/3"));
    EXPECT_EQ(frame.panes[1], QStringLiteral("wide.bmp"));
    EXPECT_EQ(frame.panes[2], QStringLiteral(" 900.0kb"));
    EXPECT_EQ(frame.panes[3], QStringLiteral("640x480x24"));
}

// The document keeps one active tool as a number in currentTool, with 0 for none. Executing a tool
// command sets or clears it, and the checked state of the rules follows from it.
TEST_F(DocumentTest, ToolsToggleAndFollowTheirEnableRules) {
    EXPECT_FALSE(Rule(*doc, CommandId::ToolLasso).enabled);
    OpenFresh(MakePicture(QStringLiteral("a.png"), kTypePng, 200, 100));

    doc->CommandTarget()->Execute(CommandId::ToolLasso);
    EXPECT_EQ(doc->currentTool, 32859u);
    EXPECT_TRUE(Rule(*doc, CommandId::ToolLasso).checked);
    EXPECT_FALSE(Rule(*doc, CommandId::ToolSelect).checked);

    // Switching tools ends the lasso's pending outline.
    doc->lassoCount = 12;
    doc->CommandTarget()->Execute(CommandId::ToolSelect);
    EXPECT_EQ(doc->currentTool, 32775u);
    EXPECT_EQ(doc->lassoCount, 0);
    EXPECT_EQ(view.lassoStops, 1);

    // The same tool again turns it off and drops its rectangle.
    const int cleared = view.clearedSelections;
    doc->CommandTarget()->Execute(CommandId::ToolSelect);
    EXPECT_EQ(doc->currentTool, 0u);
    EXPECT_EQ(view.clearedSelections, cleared + 1);

    // The preset region tool never toggles.
    doc->CommandTarget()->Execute(CommandId::ToolPresetRegion);
    doc->CommandTarget()->Execute(CommandId::ToolPresetRegion);
    EXPECT_EQ(doc->currentTool, 32864u);

    // A rule that disables the active tool also turns it off.
    doc->CommandTarget()->Execute(CommandId::ToolAreaRecognition);
    // The tool has to be active before the worker becomes busy, otherwise the 0 expected below
    // would prove nothing.
    doc->workerBusy = true;
    // The result is kept instead of asking again, because this single run of the rule is also what
    // turns the tool off.
    const RuleResult busy = Rule(*doc, CommandId::ToolAreaRecognition);
    EXPECT_FALSE(busy.enabled);
    EXPECT_EQ(doc->currentTool, 0u);
    doc->workerBusy = false;
}

TEST_F(DocumentTest, HandToolOnlyWhileThePictureDoesNotFit) {
    OpenFresh(MakePicture(QStringLiteral("a.png"), kTypePng, 200, 100));
    struct Case {
        float zoom;
        bool enabled;
    };
    // 200 x 100 in 500 x 400: wider than the view from zoom 2.505 (width 501).
    for (const Case c : {Case{1.0f, false}, Case{2.5f, false}, Case{2.51f, true}, Case{4.0f, true}}) {
        // At zoom 2.5 the width is exactly 500 and still counts as fitting; at 2.51 it is 502. The
        // height is only 251 then, far below 400, so the width alone decides.
        doc->zoom = c.zoom;
        EXPECT_EQ(Rule(*doc, CommandId::ToolHand).enabled, c.enabled) << c.zoom;
    }
    doc->zoom = 4.0f;
    doc->CommandTarget()->Execute(CommandId::ToolHand);
    EXPECT_EQ(doc->currentTool, 32797u);
    doc->zoom = 1.0f; // zoomed back: the hand goes
    // Setting the zoom does not drop the hand by itself; running the rule does, so this call must
    // come before the check of currentTool.
    EXPECT_FALSE(Rule(*doc, CommandId::ToolHand).enabled);
    EXPECT_EQ(doc->currentTool, 0u);
}

TEST_F(DocumentTest, NavigationMovesThroughTheStrip) {
    const QStringList paths = {MakePicture(QStringLiteral("1.png"), kTypePng), MakePicture(QStringLiteral("2.png"), kTypePng),
                               MakePicture(QStringLiteral("3.png"), kTypePng)};
    // The picture is opened first and the strip is then set to match it, with the first path as
    // both the current and the selected item.
    ASSERT_TRUE(doc->OpenPicturePath(paths[0]));
    strip.paths = paths;
    strip.current = 0;
    strip.selected = {0};

    // Previous on the first item: disabled, and nothing happens when run anyway.
    EXPECT_FALSE(Rule(*doc, CommandId::PreviousPicture).enabled);
    EXPECT_FALSE(Rule(*doc, CommandId::FirstPicture).enabled);
    EXPECT_TRUE(Rule(*doc, CommandId::NextPicture).enabled);
    // Executed although the rule disables it: at the end of the strip the command must leave the
    // open picture alone.
    doc->CommandTarget()->Execute(CommandId::PreviousPicture);
    EXPECT_EQ(doc->PathName(), paths[0]);

    doc->CommandTarget()->Execute(CommandId::NextPicture);
    EXPECT_EQ(strip.current, 1);
    EXPECT_EQ(doc->PathName(), paths[1]);

    doc->CommandTarget()->Execute(CommandId::LastPicture);
    // Only the jump to the last picture is recorded here. The step to the next picture before it
    // changed the current item and the document without an entry in openItemCalls.
    EXPECT_EQ(strip.openItemCalls, std::vector<int>{2});
    EXPECT_EQ(strip.current, 2);
    EXPECT_EQ(doc->PathName(), paths[2]);
    EXPECT_FALSE(Rule(*doc, CommandId::NextPicture).enabled);
    EXPECT_FALSE(Rule(*doc, CommandId::LastPicture).enabled);
    doc->CommandTarget()->Execute(CommandId::NextPicture);
    EXPECT_EQ(doc->PathName(), paths[2]);

    doc->CommandTarget()->Execute(CommandId::FirstPicture);
    EXPECT_EQ(strip.openItemCalls, (std::vector<int>{2, 0}));
    EXPECT_EQ(strip.selectCalls.back(), 0);
    EXPECT_EQ(doc->PathName(), paths[0]);

    // The first picture is open again, so a next one exists, and the busy worker alone is what
    // disables the command. The same holds for live mode below.
    doc->workerBusy = true;
    EXPECT_FALSE(Rule(*doc, CommandId::NextPicture).enabled);
    doc->workerBusy = false;
    frame.mode = IMainFrame::kLiveMode;
    EXPECT_FALSE(Rule(*doc, CommandId::NextPicture).enabled);
}

TEST_F(DocumentTest, SwitchViewModeIsAlwaysThereAndDropsTheTextDragImage) {
    // No update rule is registered for this command, so the document has nothing that could
    // disable it.
    EXPECT_FALSE(doc->CommandTarget()->HasUpdateRule(CommandId::SwitchViewMode));
    doc->textDragImage = QImage(2, 2, QImage::Format_RGB32);
    ASSERT_TRUE(doc->CommandTarget()->Execute(CommandId::SwitchViewMode));
    EXPECT_EQ(frame.mode, IMainFrame::kLiveMode);
    EXPECT_TRUE(doc->textDragImage.isNull());
}

TEST_F(DocumentTest, ListFolderFillsTheStripAndRemembersThePictures) {
    QDir(folder.path()).mkdir(QStringLiteral("scans"));
    // Made in the reverse of the expected order and with an upper-case extension, to show that the
    // result is ordered by name and that the extension's case does not matter.
    MakePicture(QStringLiteral("scans/b.JPG"), kTypeJpg);
    MakePicture(QStringLiteral("scans/a.png"), kTypePng);
    QDir(folder.path()).mkdir(QStringLiteral("empty"));

    // An entry from outside the folder makes it visible whether an empty result overwrites the
    // list.
    strip.paths = QStringList{QStringLiteral("/kept.png")};
    doc->ListFolder(PathOf(QStringLiteral("empty")));
    EXPECT_EQ(strip.paths, QStringList{QStringLiteral("/kept.png")}); // nothing found: list stays
    EXPECT_EQ(strip.fillCalls, 0);
    // A null path is accepted and, like the empty folder, leaves no remembered pictures.
    doc->ListFolder(QString());
    EXPECT_TRUE(doc->allPictures.empty());

    doc->ListFolder(PathOf(QStringLiteral("scans")));
    EXPECT_EQ(strip.paths, (QStringList{PathOf(QStringLiteral("scans/a.png")), PathOf(QStringLiteral("scans/b.JPG"))}));
    EXPECT_EQ(strip.sortCalls, 1);
    EXPECT_EQ(strip.selectCalls.back(), 0);
    EXPECT_EQ(strip.openItemCalls, std::vector<int>{0}); // the selected first picture is shown
    ASSERT_EQ(doc->allPictures.size(), 2u);
    // The remembered pictures have the same order as the strip, so index 1 is b.JPG in both.
    EXPECT_EQ(doc->allPictures[1].name, QStringLiteral("b.JPG"));
}

TEST_F(DocumentTest, FileDragOffersCopyAndMove) {
    doc->StartFileDrag({QStringLiteral("/p/a.jpg"), QStringLiteral("/p/b c.png")});
    ASSERT_EQ(drag.urls.size(), 2);
    // The space in the name must survive the way into a URL and back to a local path.
    EXPECT_EQ(drag.urls[1].toLocalFile(), QStringLiteral("/p/b c.png"));
    EXPECT_EQ(drag.actions, Qt::CopyAction | Qt::MoveAction);
}

// One command with two meanings: outside live mode it only switches the mode and takes no
// photograph, so two executions give one switch and one photograph.
TEST_F(DocumentTest, TakePhotoFirstSwitchesToLiveModeThenTakesThePhotograph) {
    EXPECT_TRUE(Rule(*doc, CommandId::TakePhoto).enabled);
    ASSERT_TRUE(doc->CommandTarget()->Execute(CommandId::TakePhoto));
    EXPECT_EQ(frame.switches, 1);
    EXPECT_EQ(frame.mode, IMainFrame::kLiveMode);
    EXPECT_EQ(liveView.photos, 0);
    doc->CommandTarget()->Execute(CommandId::TakePhoto);
    EXPECT_EQ(frame.switches, 1);
    EXPECT_EQ(liveView.photos, 1);
}

TEST_F(DocumentTest, TimedCaptureNeedsTheLiveViewAndFollowsItsFlag) {
    struct Case {
        int mode;
        bool timed;
        bool busy;
        bool take;
        bool start;
        bool stop;
    };
    // Taking a photo is barred only by a running timed capture, not by a busy worker. Start and
    // stop both need live mode and an idle worker, and the timed flag picks which of the two is
    // offered.
    const Case cases[] = {
        {IMainFrame::kPictureMode, false, false, true, false, false},
        {IMainFrame::kLiveMode, false, false, true, true, false},
        {IMainFrame::kLiveMode, true, false, false, false, true},
        {IMainFrame::kLiveMode, false, true, true, false, false},
        {IMainFrame::kLiveMode, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << c.timed << c.busy);
        frame.mode = c.mode;
        doc->timedCaptureOn = c.timed;
        doc->workerBusy = c.busy;
        EXPECT_EQ(Rule(*doc, CommandId::TakePhoto).enabled, c.take);
        EXPECT_EQ(Rule(*doc, CommandId::StartTimedCapture).enabled, c.start);
        EXPECT_EQ(Rule(*doc, CommandId::StopTimedCapture).enabled, c.stop);
    }
    // The last row leaves both flags set, and they must be cleared before the commands are
    // executed.
    doc->workerBusy = false;
    doc->timedCaptureOn = false;

    frame.mode = IMainFrame::kLiveMode;
    doc->CommandTarget()->Execute(CommandId::StartTimedCapture);
    EXPECT_TRUE(doc->timedCaptureOn);
    EXPECT_EQ(liveView.timedStarts, 1);
    doc->CommandTarget()->Execute(CommandId::StopTimedCapture);
    EXPECT_FALSE(doc->timedCaptureOn);
    EXPECT_EQ(liveView.timedStops, 1);

    // Without a live view start does nothing: no timer, the flag stays clear.
    doc->AttachLiveView(nullptr);
    doc->CommandTarget()->Execute(CommandId::StartTimedCapture);
    EXPECT_FALSE(doc->timedCaptureOn);
    EXPECT_EQ(liveView.timedStarts, 1);
}

TEST_F(DocumentTest, AutomaticAndTimedCaptureExcludeEachOther) {
    struct Case {
        int mode;
        bool timed;
        bool automatic;
        bool busy;
        bool autoEnabled;
        bool autoChecked;
        bool startTimed;
    };
    // In the third row automatic capture stays enabled while it is running, since the same command
    // must also switch it off. Timed capture, a busy worker or picture mode disables it, and a
    // running automatic capture disables the timed start.
    const Case cases[] = {
        {IMainFrame::kPictureMode, false, false, false, false, false, false},
        {IMainFrame::kLiveMode, false, false, false, true, false, true},
        {IMainFrame::kLiveMode, false, true, false, true, true, false},
        {IMainFrame::kLiveMode, true, false, false, false, false, false},
        {IMainFrame::kLiveMode, false, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << c.timed << c.automatic << c.busy);
        frame.mode = c.mode;
        doc->timedCaptureOn = c.timed;
        liveView.autoCapture = c.automatic;
        doc->workerBusy = c.busy;
        EXPECT_EQ(Rule(*doc, CommandId::AutoCapture).enabled, c.autoEnabled);
        EXPECT_EQ(Rule(*doc, CommandId::AutoCapture).checked, c.autoChecked);
        EXPECT_EQ(Rule(*doc, CommandId::StartTimedCapture).enabled, c.startTimed);
    }
    doc->workerBusy = false;
    frame.mode = IMainFrame::kLiveMode;

    // The command switches on and off; neither start gets through while the other runs.
    doc->timedCaptureOn = false;
    liveView.autoCapture = false;
    doc->CommandTarget()->Execute(CommandId::AutoCapture);
    EXPECT_TRUE(liveView.autoCapture);
    doc->CommandTarget()->Execute(CommandId::StartTimedCapture);
    EXPECT_FALSE(doc->timedCaptureOn);
    EXPECT_EQ(liveView.timedStarts, 0);
    doc->CommandTarget()->Execute(CommandId::AutoCapture);
    EXPECT_FALSE(liveView.autoCapture);
    doc->timedCaptureOn = true;
    // Called directly, without the command target, so it is the handler itself that must refuse
    // while timed capture runs.
    doc->OnToggleAutoCapture();
    EXPECT_FALSE(liveView.autoCapture);
}

TEST_F(DocumentTest, CameraPropertiesAndForgettingThePresetRegionFollowTheirRules) {
    const QString path = MakePicture("page.png", 4);
    struct Case {
        int mode;
        bool picture;
        bool preset;
        bool busy;
        bool properties;
        bool forget;
    };
    // The camera's properties depend on live mode alone, whatever the other columns say.
    // Forgetting the preset region needs picture mode, an open picture, a stored region and an
    // idle worker, all together; rows two to five each break one of these.
    const Case cases[] = {
        {IMainFrame::kPictureMode, true, true, false, false, true},
        {IMainFrame::kPictureMode, true, false, false, false, false},
        {IMainFrame::kPictureMode, false, true, false, false, false},
        {IMainFrame::kPictureMode, true, true, true, false, false},
        {IMainFrame::kLiveMode, true, true, false, true, false},
        {IMainFrame::kLiveMode, false, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << c.picture << c.preset << c.busy);
        // The previous row may have left live mode on, so picture mode is restored before the
        // picture is opened, and the row's own mode is set only afterwards.
        frame.mode = IMainFrame::kPictureMode;
        OpenFresh(path);
        if (!c.picture)
            doc->currentPicture.reset();
        frame.mode = c.mode;
        frame.presetRegion = c.preset;
        doc->workerBusy = c.busy;
        EXPECT_EQ(Rule(*doc, CommandId::CameraProperties).enabled, c.properties);
        EXPECT_EQ(Rule(*doc, CommandId::ForgetPresetRegion).enabled, c.forget);
        doc->workerBusy = false;
    }

    frame.mode = IMainFrame::kLiveMode;
    ASSERT_TRUE(doc->CommandTarget()->Execute(CommandId::CameraProperties));
    EXPECT_EQ(liveView.propertyDialogs, 1);

    frame.mode = IMainFrame::kPictureMode;
    frame.presetRegion = true;
    // The last row removed the picture, and the command still clears the region: an open picture
    // is a condition of the rule, not of the command.
    ASSERT_TRUE(doc->CommandTarget()->Execute(CommandId::ForgetPresetRegion));
    EXPECT_FALSE(frame.presetRegion);
}
