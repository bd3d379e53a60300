// Image operations through the document's commands: enable rules, the worker, the eight undo
// slots with their exchange, and the free rotation and resize commands.
#include "DocumentFixture.h"

#include "document/PictureTypes.h"
#include "document/doc/StatusPaneTexts.h"
#include "document/picture/ops/ColorAdjust.h"
#include "platform/commands/CmdUI.h"
#include "base/AppEvents.h"
#include "platform/commands/CommandIds.h"
#include "base/MessageBoxTypes.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <new>
#include <stdexcept>

namespace {

using namespace CommandId;

// The expectation reports an id that RunUpdateRule does not accept, which might otherwise pass for
// a command that is merely disabled.
bool Enabled(const COrdaneDoc& doc, int id) {
    CCmdUI ui(id);
    EXPECT_TRUE(doc.CommandTarget()->RunUpdateRule(ui)) << id;
    return ui.IsEnabled();
}

// Red level of the picture's first pixel: the tests below count brightness steps with it.
int Level(const CPictureBuffer& picture) { return qRed(picture.PixelColor(0, 0)); }

// The commands that must share one enable rule. Undo and Redo are left out because they also
// depend on the undo slots.
const std::vector<int> kOperations = {Mirror,        Flip,           RotateLeft,     RotateRight, Brighter,
                                      Darker,        MoreContrast,   LessContrast,   MoreSaturation,
                                      LessSaturation, Negative,      Grey,           BlackAndWhite,
                                      FreeRotation,  Resize};

class OperationsTest : public DocumentTest {
protected:
    // A failed ASSERT leaves only this helper; the test that called it carries on.
    void Run(int id) { ASSERT_TRUE(doc->CommandTarget()->Execute(id)) << id; }
    // Puts the picture in place without going through opening, so undo slots and status panes keep
    // what they had. Tests that need a clean start call DeleteUndoSlots or UpdateStatusPanes
    // themselves.
    void Show(std::unique_ptr<CPictureBuffer> picture) { doc->currentPicture = std::move(picture); }
};

// Takes the three conditions one at a time, restoring each before the next, so that every refusal
// has a single cause.
TEST_F(OperationsTest, CommandsNeedAPictureNoWorkerAndPictureMode) {
    std::vector<int> all = kOperations;
    all.push_back(ToolPlaceText);
    for (int id : all)
        EXPECT_FALSE(Enabled(*doc, id)) << id;
    Show(Plain(4, 4, qRgb(1, 2, 3)));
    for (int id : all)
        EXPECT_TRUE(Enabled(*doc, id)) << id;
    doc->workerBusy = true;
    for (int id : all)
        EXPECT_FALSE(Enabled(*doc, id)) << id;
    doc->workerBusy = false;
    frame.mode = IMainFrame::kLiveMode;
    for (int id : all)
        EXPECT_FALSE(Enabled(*doc, id)) << id;
    frame.mode = IMainFrame::kPictureMode;

    // Undo and redo also need a step to go to.
    EXPECT_FALSE(Enabled(*doc, Undo));
    EXPECT_FALSE(Enabled(*doc, Redo));
    Run(Brighter);
    EXPECT_TRUE(Enabled(*doc, Undo));
    EXPECT_FALSE(Enabled(*doc, Redo));
    Run(Undo);
    EXPECT_FALSE(Enabled(*doc, Undo));
    EXPECT_TRUE(Enabled(*doc, Redo));
    // A redo step exists at this point, so only the busy flag can disable the command.
    doc->workerBusy = true;
    EXPECT_FALSE(Enabled(*doc, Redo));
    doc->workerBusy = false;
}

TEST_F(OperationsTest, LevelOperationsChangeEveryChannelByTheirTable) {
    // Chosen so that clipping shows: brightening by 10 takes 250 to 255 and not to 260. The
    // contrast results agree with scaling the distance from 128 by 1.1 or 0.9: 200 lies 72 above
    // it, which gives 207.2 and 192.8, rounded to 207 and 193.
    const QRgb start = qRgb(200, 250, 100);
    struct Case {
        int id;
        QRgb expected;
    };
    const Case cases[] = {
        {Brighter, qRgb(210, 255, 110)},     {Darker, qRgb(190, 240, 90)},
        {MoreContrast, qRgb(207, 255, 97)},  {LessContrast, qRgb(193, 238, 103)},
        {Negative, qRgb(55, 5, 155)},        {MoreSaturation, PictureOps::SaturateHsl(start, 25)},
        {LessSaturation, PictureOps::SaturateYuv(start, -20)},
    };
    for (const Case& c : cases) {
        // A fresh picture and empty slots for each case, so that undoCount of 1 and slot 0 can
        // only come from this operation.
        Show(Plain(3, 2, start));
        doc->DeleteUndoSlots();
        Run(c.id);
        // The pixel at (2, 1) is the last one of the 3 x 2 picture, so the operation has to reach
        // the far end of both directions.
        EXPECT_EQ(doc->currentPicture->PixelColor(2, 1), c.expected) << c.id;
        ASSERT_EQ(doc->undoCount, 1) << c.id;
        EXPECT_EQ(doc->undoSlots[0]->PixelColor(2, 1), start) << c.id;
    }
}

TEST_F(OperationsTest, GeometryAndDepthOperations) {
    // Left column dark, the rest light; rows counted from the bottom.
    auto make = [] {
        auto picture = Plain(6, 4, qRgb(250, 250, 250));
        for (int y = 0; y < 4; ++y)
            picture->SetPixelColor(0, y, qRgb(10, 10, 10));
        picture->SetPixelColor(5, 0, qRgb(0, 0, 255)); // bottom right marked
        return picture;
    };
    struct Case {
        int id;
        int width, height, bpp;
        int x, y; // where the bottom-right mark ends up (where it still can be seen)
    };
    // With rows counted from the bottom, the mark starts at (5, 0). A left turn carries the
    // bottom-right corner to the top right, which is (3, 5) in the 4 x 6 result; a right turn
    // carries it to the bottom left, (0, 0). BlackAndWhite has to stay last, because the checks
    // after the loop read the picture it leaves behind.
    const Case cases[] = {
        {Mirror, 6, 4, 24, 0, 0},     {Flip, 6, 4, 24, 5, 3},      {RotateLeft, 4, 6, 24, 3, 5},
        {RotateRight, 4, 6, 24, 0, 0}, {Grey, 6, 4, 8, -1, -1},    {BlackAndWhite, 6, 4, 1, -1, -1},
    };
    for (const Case& c : cases) {
        Show(make());
        Run(c.id);
        const CPictureBuffer& picture = *doc->currentPicture;
        EXPECT_EQ(picture.Width(), c.width) << c.id;
        EXPECT_EQ(picture.Height(), c.height) << c.id;
        EXPECT_EQ(picture.Bpp(), c.bpp) << c.id;
        // Grey and black and white lose the blue of the mark, so their cases give -1 and skip this
        // check.
        if (c.x >= 0) {
            EXPECT_EQ(picture.PixelColor(c.x, c.y), qRgb(0, 0, 255)) << c.id;
        }
    }
    // Black and white splits dark from light.
    EXPECT_EQ(doc->currentPicture->PixelColor(0, 2), qRgb(0, 0, 0));
    EXPECT_EQ(doc->currentPicture->PixelColor(3, 2), qRgb(255, 255, 255));
}

// Each step adds 10 to the red level, so a level tells which step a picture comes from.
TEST_F(OperationsTest, NineOperationsLeaveEightUndoSteps) {
    Show(Plain(2, 2, qRgb(0, 0, 0)));
    for (int i = 0; i < 9; ++i)
        Run(Brighter);
    EXPECT_EQ(Level(*doc->currentPicture), 90);
    ASSERT_EQ(doc->undoCount, 8);
    // The ninth operation pushes out the snapshot with level 0. The others move down, so slot 0
    // holds 10 and slot 7 holds 80.
    for (int slot = 0; slot < 8; ++slot)
        EXPECT_EQ(Level(*doc->undoSlots[static_cast<std::size_t>(slot)]), 10 * (slot + 1)) << slot;

    for (int i = 0; i < 8; ++i)
        Run(Undo);
    EXPECT_EQ(Level(*doc->currentPicture), 10); // the first picture is gone for good
    EXPECT_EQ(doc->undoCount, 0);
    EXPECT_FALSE(Enabled(*doc, Undo));
    // Execute still accepts the command with nothing left to undo, and the picture must stay as it
    // is.
    Run(Undo);
    EXPECT_EQ(Level(*doc->currentPicture), 10);

    // Undo exchanged pictures with the slots and did not empty them, so all eight steps can be
    // walked forward again to level 90.
    for (int i = 0; i < 8; ++i)
        Run(Redo);
    EXPECT_EQ(Level(*doc->currentPicture), 90);
    EXPECT_EQ(doc->undoCount, 8);
    EXPECT_FALSE(Enabled(*doc, Redo));
}

// Large pictures keep fewer undo steps: the snapshots stay within the budget, the oldest going
// first, and the newest is kept even when it alone is larger.
TEST_F(OperationsTest, UndoSnapshotsStayWithinTheMemoryBudget) {
    Show(Plain(100, 100, qRgb(0, 0, 0)));
    // The first picture serves only to measure one snapshot; the loop puts in a new one for each
    // budget.
    const std::size_t snapshot = doc->currentPicture->MemorySize();
    struct Case {
        std::size_t budget;
        int steps;
    };
    // The first budget has room for three snapshots and one byte more, the second for only half a
    // snapshot, and the third for far more than the six operations need.
    for (const Case& c : {Case{3 * snapshot + 1, 3}, Case{snapshot / 2, 1}, Case{100 * snapshot, 6}}) {
        doc->Services().undoMemoryBudget = c.budget;
        Show(Plain(100, 100, qRgb(0, 0, 0)));
        doc->DeleteUndoSlots();
        for (int i = 0; i < 6; ++i)
            Run(Brighter);
        ASSERT_EQ(doc->undoCount, c.steps) << c.budget;
        // The larger of the two, because the newest snapshot is kept even when it exceeds the
        // budget by itself.
        EXPECT_LE(doc->UndoMemory(), std::max(c.budget, snapshot)) << c.budget;
        // The steps kept are the newest: undoing all of them goes back that many operations.
        for (int i = 0; i < c.steps; ++i)
            Run(Undo);
        // Six operations reach level 60. Undoing the three kept steps gives 30, the single one
        // gives 50, and all six lead back to 0.
        EXPECT_EQ(Level(*doc->currentPicture), 10 * (6 - c.steps)) << c.budget;
    }
}

// Grey and black and white change the depth and the memory; the panes follow every operation.
TEST_F(OperationsTest, StatusPanesFollowTheOperations) {
    Show(Plain(40, 20, qRgb(200, 100, 50)));
    // Show does not touch the panes, so the starting state has to be written by hand; after that
    // each operation must update them itself.
    doc->UpdateStatusPanes(COrdaneDoc::kStatusAllPanes);
    EXPECT_EQ(frame.panes[3], QStringLiteral("40x20x24"));
    Run(Grey);
    EXPECT_EQ(frame.panes[3], QStringLiteral("40x20x8"));
    EXPECT_EQ(frame.panes[2], StatusMemoryText(doc->currentPicture->MemorySize()));
    Run(BlackAndWhite);
    EXPECT_EQ(frame.panes[3], QStringLiteral("40x20x1"));
    Run(RotateLeft);
    // The turn swaps width and height and keeps the depth of one bit.
    EXPECT_EQ(frame.panes[3], QStringLiteral("20x40x1"));
}

// After three operations the slots hold 0, 10 and 20 and the picture is at 30. The first undo
// exchanges the picture with slot 2, the second with slot 1, which leaves 10 on show and 20 and 30
// waiting for redo.
TEST_F(OperationsTest, UndoTwiceThenANewOperationDropsTheRedoSteps) {
    Show(Plain(2, 2, qRgb(0, 0, 0)));
    for (int i = 0; i < 3; ++i)
        Run(Brighter);
    // A made-up lasso, so that the undo has something to reset.
    doc->lassoCount = 5;
    view.repaints.clear();
    frame.fitted.clear();
    Run(Undo);
    EXPECT_EQ(doc->lassoCount, 0);
    EXPECT_EQ(view.repaints, std::vector<bool>{true});
    EXPECT_FALSE(frame.fitted.empty()); // status panes brought up to date
    Run(Undo);
    EXPECT_EQ(Level(*doc->currentPicture), 10);
    EXPECT_EQ(doc->undoCount, 1);
    // The undone pictures wait in their slots.
    EXPECT_EQ(Level(*doc->undoSlots[1]), 20);
    EXPECT_EQ(Level(*doc->undoSlots[2]), 30);
    Run(Redo);
    EXPECT_EQ(Level(*doc->currentPicture), 20);
    // Goes back to level 10 with one undo step, so that the next operation starts with two
    // pictures still waiting for redo.
    Run(Undo);

    // The new snapshot, level 10, overwrites the 20 in slot 1, and slot 2 is freed. Had it kept
    // its picture, redo could bring back a state that does not follow from this one.
    Run(Darker);
    EXPECT_EQ(Level(*doc->currentPicture), 0);
    EXPECT_EQ(doc->undoCount, 2);
    EXPECT_EQ(Level(*doc->undoSlots[1]), 10);
    EXPECT_FALSE(doc->undoSlots[2]);
    EXPECT_FALSE(Enabled(*doc, Redo));
    // With no redo step left the command is accepted but changes nothing.
    Run(Redo);
    EXPECT_EQ(Level(*doc->currentPicture), 0);
}

// Running an operation makes its id the current tool, and running the same one again sets the tool
// back to 0. Flip in between breaks the repetition, so the Mirror after it is active again.
TEST_F(OperationsTest, TheSameOperationTwiceLeavesNoToolActive) {
    Show(Plain(4, 4, qRgb(9, 9, 9)));
    Run(ToolSelect);
    ASSERT_EQ(doc->currentTool, static_cast<unsigned>(ToolSelect));
    Run(Mirror);
    EXPECT_EQ(doc->currentTool, static_cast<unsigned>(Mirror));
    EXPECT_EQ(view.clearedSelections, 1); // the selection tool was reset first
    Run(Mirror);
    EXPECT_EQ(doc->currentTool, 0u);
    Run(Flip);
    Run(Mirror);
    EXPECT_EQ(doc->currentTool, static_cast<unsigned>(Mirror));
    EXPECT_EQ(doc->pendingOperation, static_cast<unsigned>(Mirror));
}

TEST_F(OperationsTest, TheWorkerRunsUnderTheWaitDialogAndRepaintsWhenDone) {
    Show(Plain(4, 4, qRgb(9, 9, 9)));
    std::vector<bool> busyWhenShown;
    // The fake dialog calls this before it starts the work, so the value shows that the document
    // is already marked busy when the dialog opens.
    operationUi.onWaitDialog = [&] { busyWhenShown.push_back(doc->IsWorkerBusy()); };
    view.repaints.clear();
    Run(Negative);
    EXPECT_EQ(busyWhenShown, std::vector<bool>{true});
    EXPECT_FALSE(doc->IsWorkerBusy());
    EXPECT_EQ(view.repaints, std::vector<bool>{true});
    EXPECT_TRUE(boxes.shown.empty());

    // Without a picture the worker ends at once and nothing is kept.
    doc->currentPicture.reset();
    doc->DeleteUndoSlots();
    // Called directly, past the command's enable rule, to reach the worker with no picture.
    doc->StartOperation(Negative);
    // The count of 2 covers Negative with a picture and without one: the wait dialog opens in both
    // cases.
    EXPECT_EQ(operationUi.waitDialogs, 2);
    EXPECT_FALSE(doc->IsWorkerBusy());
    EXPECT_EQ(doc->undoCount, 0);
}

TEST_F(OperationsTest, AFailedOperationShowsTheErrorAndKeepsItsSnapshot) {
    Show(Plain(4, 4, qRgb(9, 9, 9)));
    operationUi.resizeWidth = 0; // a size the dialog itself would have refused
    operationUi.resizeHeight = 3;
    // The fake hands the zero width straight to the operation, which then fails by reporting an
    // error and not by throwing. Unlike after an exception, the snapshot stays and undoCount is 1.
    Run(Resize);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_FALSE(boxes.shown[0].text.isEmpty());
    EXPECT_EQ(boxes.shown[0].type, MessageBox::Ok);
    EXPECT_EQ(doc->currentPicture->Width(), 4);
    EXPECT_EQ(doc->undoCount, 1);
}

// The application's side of the done events.
class CDoneEvents : public QObject {
public:
    std::vector<int> finished;
    bool event(QEvent* e) override {
        // The type has to be checked before the cast below, since QObject also receives events of
        // other classes here.
        if (e->type() != AppEvent::OperationDone)
            return QObject::event(e);
        finished.push_back(static_cast<COperationDoneEvent*>(e)->commandId);
        return true;
    }
};

// Runs each fault on a document of its own. The first run must restore the picture, drop the
// snapshot and show one error box; the second, with the fault switched off, must work normally on
// the same document.
TEST_F(OperationsTest, AnOperationThatThrowsLeavesThePictureAsItWasSaysSoAndTesselGoesOn) {
    struct Case {
        int id;
        std::function<void()> fault;
        QString told;
    };
    const std::vector<Case> cases = {
        {Negative, [] { throw std::bad_alloc(); }, EnglishString(62153)},
        {Grey, [] { throw std::runtime_error("kit fault"); }, EnglishString(62770)},
        {FreeRotation, [] { throw std::length_error("too wide"); }, EnglishString(61801)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Declared before the document, so that it is destroyed after it and can receive events
        // for the document's whole life.
        CDoneEvents app;
        // A copy of the fixture's services, so the new document shares its message boxes, texts
        // and operation dialogs while the changes below stay out of doc.
        DocumentServices services = doc->Services();
        services.application = &app;
        // The operation captures this by reference, so clearing it later mends the operation
        // without building another document.
        bool faulty = true;
        // Half done when it fails: turned and lighter.
        services.pictureOperation = [&](CPictureBuffer& picture, unsigned) {
            // Both size and colours have changed before the throw, so a restore that covers only
            // one of them is caught by the checks below.
            EXPECT_TRUE(picture.RotateLeft());
            EXPECT_TRUE(PictureOps::Light(picture, 50, 0));
            if (faulty)
                c.fault();
            return true;
        };
        COrdaneDoc faultyDoc(services);
        faultyDoc.AttachImageView(&view);
        faultyDoc.SetMainFrame(&frame);
        faultyDoc.currentPicture = Plain(6, 4, qRgb(10, 20, 30));
        boxes.shown.clear();
        ASSERT_TRUE(faultyDoc.CommandTarget()->Execute(c.id));
        EXPECT_EQ(faultyDoc.currentPicture->Width(), 6);
        EXPECT_EQ(faultyDoc.currentPicture->Height(), 4);
        EXPECT_EQ(faultyDoc.currentPicture->PixelColor(5, 3), qRgb(10, 20, 30));
        // The failed operation put nothing in place, so a snapshot kept here would give the user
        // an undo step that changes nothing.
        EXPECT_EQ(faultyDoc.undoCount, 0) << "nothing to undo: nothing was done";
        EXPECT_FALSE(faultyDoc.undoSlots[0]);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, c.told);
        EXPECT_EQ(boxes.shown[0].type, MessageBox::Ok | MessageBox::IconError);
        EXPECT_FALSE(faultyDoc.IsWorkerBusy());
        EXPECT_TRUE(Enabled(faultyDoc, c.id));
        // The done event waits in the application's queue and reaches CDoneEvents only when events
        // are processed.
        QCoreApplication::processEvents();
        EXPECT_EQ(app.finished, std::vector<int>{c.id}) << "the done event still goes out";

        // The next operation works as ever.
        faulty = false;
        ASSERT_TRUE(faultyDoc.CommandTarget()->Execute(c.id));
        // This time the work stays: the 6 x 4 picture is turned to 4 x 6, and adding 50 to (10,
        // 20, 30) gives (60, 70, 80).
        EXPECT_EQ(faultyDoc.currentPicture->Width(), 4);
        EXPECT_EQ(faultyDoc.currentPicture->PixelColor(0, 0), qRgb(60, 70, 80));
        EXPECT_EQ(faultyDoc.undoCount, 1);
        EXPECT_EQ(boxes.shown.size(), 1u);
        QCoreApplication::processEvents();
        EXPECT_EQ(app.finished, (std::vector<int>{c.id, c.id}));
        // The view and frame belong to the fixture and are used again in the next round, so the
        // document lets go of them before it is destroyed.
        faultyDoc.AttachImageView(nullptr);
        faultyDoc.SetMainFrame(nullptr);
    }
}

TEST_F(OperationsTest, EveryOperationTakesAtLeastTheMinimumTime) {
    // Default services with only the time changed: no operation dialogs are supplied, so the
    // minimum has to hold without them.
    DocumentServices services;
    services.minimumOperationTime = std::chrono::milliseconds(200);
    COrdaneDoc timed(services);
    timed.currentPicture = Plain(2, 2, qRgb(1, 1, 1));
    // steady_clock does not jump when the system time is set, so the measured span is reliable.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(timed.CommandTarget()->Execute(Mirror));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    EXPECT_EQ(timed.undoCount, 1);
    // A document with untouched services has a minimum of 500 ms, which the fixture replaces with
    // zero to keep the other tests quick.
    EXPECT_EQ(COrdaneDoc(DocumentServices{}).Services().minimumOperationTime, std::chrono::milliseconds(500));
}

TEST_F(OperationsTest, FreeRotationAsksEveryTimeFromThePreset) {
    Show(Plain(6, 4, qRgb(50, 60, 70)));
    doc->currentPicture->SetPixelColor(0, 0, qRgb(255, 0, 0)); // bottom left
    // Cancelling must stop the command before the wait dialog opens and before a snapshot is
    // taken.
    operationUi.confirmRotation = false;
    Run(FreeRotation);
    EXPECT_EQ(operationUi.waitDialogs, 0);
    EXPECT_EQ(doc->undoCount, 0);

    operationUi.confirmRotation = true;
    operationUi.rotationAngle = 90.0f;
    operationUi.rotationKeepSize = false;
    Run(FreeRotation);
    EXPECT_FLOAT_EQ(doc->rotateAngle, 90.0f);
    EXPECT_FALSE(doc->rotateKeepSize);
    // An exact clockwise quarter turn: the bottom-left corner goes to the top left.
    EXPECT_EQ(doc->currentPicture->Width(), 4);
    EXPECT_EQ(doc->currentPicture->Height(), 6);
    // The picture is now 4 wide and 6 high, so with rows counted from the bottom its top-left
    // pixel is (0, 5).
    EXPECT_EQ(doc->currentPicture->PixelColor(0, 5), qRgb(255, 0, 0));

    // At 45 degrees the corners reach outside the old frame, so an unchanged 4 x 6 shows that the
    // keep-size choice was followed.
    operationUi.rotationAngle = 45.0f;
    operationUi.rotationKeepSize = true;
    Run(FreeRotation);
    EXPECT_EQ(doc->currentPicture->Width(), 4);
    EXPECT_EQ(doc->currentPicture->Height(), 6);
    using Opened = std::pair<float, bool>;
    // The dialog opens with 30 degrees and size kept each time, even after 90 and false were
    // confirmed: the last answer is stored in the document but is not offered again.
    EXPECT_EQ(operationUi.rotationOpenedWith, (std::vector<Opened>{{30.0f, true}, {30.0f, true}, {30.0f, true}}));
}

TEST_F(OperationsTest, ResizeShrinksOrResamplesAndRefusesHugeSizes) {
    Show(Plain(4000, 3000, qRgb(100, 150, 200)));
    operationUi.confirmResize = false;
    Run(Resize);
    EXPECT_EQ(operationUi.waitDialogs, 0);
    // Recorded although the dialog was cancelled; it must open with the picture's current size.
    EXPECT_EQ(operationUi.resizeOpenedWith, (std::vector<std::pair<int, int>>{{4000, 3000}}));

    operationUi.confirmResize = true;
    operationUi.resizeWidth = 2000;
    operationUi.resizeHeight = 1500;
    Run(Resize);
    EXPECT_EQ(doc->currentPicture->Width(), 2000);
    EXPECT_EQ(doc->currentPicture->Height(), 1500);
    EXPECT_EQ(doc->currentPicture->PixelColor(1000, 700), qRgb(100, 150, 200));
    // Back to 4000 x 3000, so that the next step enlarges the full picture and not the reduced
    // one.
    Run(Undo);
    operationUi.resizeWidth = 8000;
    operationUi.resizeHeight = 6000;
    Run(Resize);
    EXPECT_EQ(doc->currentPicture->Width(), 8000);
    EXPECT_EQ(doc->currentPicture->Height(), 6000);
    EXPECT_EQ(doc->currentPicture->PixelColor(7999, 5999), qRgb(100, 150, 200));

    // Remembered so that the refused size can be shown to open no further wait dialog.
    const int dialogs = operationUi.waitDialogs;
    // 65536 x 4096 is 268435456 pixels, the smallest count that is refused, so the message box
    // must come up and the 8000 x 6000 picture must stay.
    operationUi.resizeWidth = 65536;
    operationUi.resizeHeight = 4096;
    Run(Resize);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Size of image is exceeding!"));
    EXPECT_EQ(boxes.shown[0].type, MessageBox::Ok);
    EXPECT_EQ(operationUi.waitDialogs, dialogs);
    EXPECT_EQ(doc->currentPicture->Width(), 8000);
}

// The count must stay below 268435456: 16384 x 16383 is 268419072 and fits, one more row reaches
// the limit and does not. In 32 bits 65536 x 65536 would wrap to 0, and the two largest values
// would wrap to 1, so both would wrongly seem to fit; the product needs a wider type.
TEST(ResizeFitsTest, PixelCountIsComputedWithoutOverflow) {
    struct Case {
        unsigned width, height;
        bool fits;
    };
    const Case cases[] = {
        {16384, 16383, true},      {16384, 16384, false},      {65536, 4096, false},
        {65536, 4095, true},       {4294967295u, 4294967295u, false}, {65536, 65536, false},
        {1, 268435455, true},      {1, 268435456, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(COrdaneDoc::ResizeFits(c.width, c.height), c.fits) << c.width << " x " << c.height;
}

TEST_F(OperationsTest, PlaceTextTurnsItsToolOffAndNeedsAPicture) {
    // The command is accepted without a picture, but no tool may become active.
    Run(ToolPlaceText);
    EXPECT_EQ(doc->currentTool, 0u);
    Show(Plain(4, 4, qRgb(9, 9, 9)));
    // Set directly, so that the test covers only the checked state and switching off, without
    // going through the text dialog.
    doc->currentTool = static_cast<unsigned>(ToolPlaceText);
    CCmdUI ui(ToolPlaceText);
    doc->CommandTarget()->RunUpdateRule(ui);
    EXPECT_TRUE(ui.IsChecked());
    Run(ToolPlaceText);
    EXPECT_EQ(doc->currentTool, 0u);
}

} // namespace

// The operations' worker hands its end over through the application's event queue.
int main(int argc, char** argv) {
    // Has to exist before the tests run and outlive them, because posted events are delivered
    // through it.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Returned as the exit status, so that a failed test makes the whole program fail.
    return RUN_ALL_TESTS();
}
