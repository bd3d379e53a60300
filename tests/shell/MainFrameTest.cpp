// The main frame on screen: its panes and their sizes, the splitters' bars, the left column,
// the mode switch with a camera view, the control panel and the bars of the frame.
#include "DocumentFakes.h"
#include "platform/commands/CommandIds.h"

#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandBinder.h"
#include "platform/commands/CommandRouter.h"
#include "platform/commands/CommandTarget.h"
#include "platform/resources/ResourceModule.h"
#include "shell/FixedSplitter.h"
#include "shell/LeftFormView.h"
#include "capture/LiveViewPane.h"
#include "shell/MainFrame.h"
#include "base/MessageBoxPresenter.h"
#include "shell/PaneLayout.h"
#include "shell/SplitterWndEx.h"
#include "views/OrdaneView.h"
#include "views/SkinRebar.h"
#include "views/SkinButton.h"
#include "views/ThumbView.h"

#include <QApplication>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitterHandle>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A camera view; `onStart` runs while the camera "starts".
class CFakeLivePane : public QWidget, public ILiveViewPane {
public:
    CFakeLivePane(QWidget* parent, bool starts, std::function<void()> onStart)
        : QWidget(parent), startsOk(starts), whileStarting(std::move(onStart)) {}
    QWidget* Widget() override { return this; }
    // The callback runs before the result is returned, so a call it makes into the frame arrives
    // in the middle of the frame's switch to the camera.
    bool StartLive() override {
        if (whileStarting)
            whileStarting();
        return startsOk;
    }
    const CCommandTarget* CommandTarget() const override { return &target; }
    CCommandTarget target;

private:
    bool startsOk;
    std::function<void()> whileStarting;
};

// Each test starts with a frame that is constructed but not yet created, so that it can set a size
// first. The command chain runs from the frame's target to appTarget, whose handlers for the
// control panel's buttons note their ids in commandsRun.
class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(module.Load(qEnvironmentVariable("TESSEL_PROGRAM_DIR") + "/resDll/enResDll.rcc"))
            << "the language modules are not built";
        frame = std::make_unique<CMainFrame>(module, binder, &host);
        for (int id : CLeftFormView::kButtonIds)
            appTarget.OnCommand(id, [this, id] { commandsRun.push_back(id); });
    }

    // A frame of the given size, shown as the user would see it.
    void CreateShown(QSize size) {
        // Set before Create, which lays out the panes from the frame's size: a height of 700 gives
        // the left splitter 694 and 6.
        frame->resize(size);
        ASSERT_TRUE(frame->Create());
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }

    // Presses at the middle of the handle, moves once and lets go. Qt's own splitter handle
    // ignores a move without the left button held, so the event names it among the held buttons,
    // with no button as the cause, and carries the global position as well as the local one.
    static void Drag(QWidget* handle, QPoint by) {
        const QPoint from = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(from + by), handle->mapToGlobal(QPointF(from + by)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, from + by);
    }

    bool Checked(int id) {
        CCmdUI ui(id);
        router.Update(ui);
        return ui.IsChecked();
    }

    CResourceModule module;
    CCommandTarget appTarget;
    std::unique_ptr<CMainFrame> frame;
    // The chain is built anew whenever the router asks for it, since a test may replace or reset
    // the frame; with no frame only appTarget is left.
    CCommandRouter router{[this] {
        std::vector<const CCommandTarget*> chain;
        if (frame)
            chain.push_back(&frame->CommandTarget());
        chain.push_back(&appTarget);
        return chain;
    }};
    CCommandBinder binder{router};
    CFakeMessageBoxes host;
    std::vector<int> commandsRun;
};

TEST_F(MainFrameTest, PanesOfA1000By700FrameAndWhereGrowthGoes) {
    frame->resize(1000, 700);
    ASSERT_TRUE(frame->Create());
    EXPECT_EQ(frame->LeftColumnWidth(false), 286);
    EXPECT_EQ(frame->OuterSplitter()->PaneInfo(0).ideal, 286);
    // 694 and 6 share out the frame's height of 700: the strip gets nearly all of it, the control
    // panel what is left.
    EXPECT_EQ(frame->LeftSplitter()->PaneInfo(0).ideal, 694);
    EXPECT_EQ(frame->LeftSplitter()->PaneInfo(1).ideal, 6);
    // 1400 is twice the frame's height, more than the column has, so the upper pane takes all of
    // it and the recognition pane starts closed.
    EXPECT_EQ(frame->RightSplitter()->PaneInfo(0).ideal, 1400);
    EXPECT_EQ(frame->RightSplitter()->PaneInfo(1).ideal, 0);
    // The element type is spelled out because the splitters are returned as different classes with
    // CPaneSplitter in common.
    for (CPaneSplitter* splitter : std::initializer_list<CPaneSplitter*>{
             frame->OuterSplitter(), frame->LeftSplitter(), frame->RightSplitter()})
        for (int pane = 0; pane < 2; ++pane)
            EXPECT_EQ(splitter->PaneInfo(pane).minimum, 10);
    // The frame keeps the size it was given.
    EXPECT_EQ(frame->size(), QSize(1000, 700));

    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    EXPECT_EQ(frame->OuterSplitter()->sizes().value(0), 286);
    EXPECT_EQ(frame->RightSplitter()->sizes().value(1), 0); // recognition pane closed
    EXPECT_FALSE(frame->IsRecognitionPaneOpen());

    // A larger frame: the strip and the left column keep their sizes, the control panel and
    // the right-hand column take what is gained.
    frame->resize(1400, 1100);
    QApplication::processEvents();
    EXPECT_EQ(frame->OuterSplitter()->sizes().value(0), 286);
    EXPECT_EQ(frame->OuterSplitter()->sizes().value(1), frame->OuterSplitter()->PaneRoom() - 286);
    EXPECT_EQ(frame->LeftSplitter()->sizes().value(0), 694);
    EXPECT_EQ(frame->LeftSplitter()->sizes().value(1), frame->LeftSplitter()->PaneRoom() - 694);
    EXPECT_GT(frame->ControlPanel()->height(), 100);
}

TEST_F(MainFrameTest, LeftColumnHidesAndComesBackAtItsLastWidth) {
    CreateShown({1000, 700});
    CSplitterWndEx* outer = frame->OuterSplitter();
    ASSERT_EQ(outer->sizes().value(0), 286);
    // The user drags the column wider first.
    Drag(outer->handle(1), {60, 0});
    const int dragged = outer->sizes().value(0);
    // 286 + 60. The ideal width has to follow the bar, since 346 is the width the column is to
    // come back at.
    ASSERT_EQ(dragged, 346);
    EXPECT_EQ(outer->PaneInfo(0).ideal, dragged);

    EXPECT_FALSE(Checked(CommandId::ToggleLeftColumn));
    ASSERT_TRUE(binder.RunCommand(CommandId::ToggleLeftColumn));
    EXPECT_TRUE(frame->IsLeftColumnHidden());
    EXPECT_TRUE(Checked(CommandId::ToggleLeftColumn));
    // A hidden column is 0 wide although its minimum is 10; the minimum is checked again once the
    // column is back.
    EXPECT_EQ(outer->sizes().value(0), 0);
    EXPECT_EQ(outer->sizes().value(1), outer->PaneRoom());

    ASSERT_TRUE(binder.RunCommand(CommandId::ToggleLeftColumn));
    EXPECT_FALSE(frame->IsLeftColumnHidden());
    EXPECT_FALSE(Checked(CommandId::ToggleLeftColumn));
    EXPECT_EQ(outer->sizes().value(0), dragged); // not the width of creation
    EXPECT_EQ(outer->PaneInfo(0).minimum, 10);

    // A new thumbnail size while the column is hidden keeps it hidden, and it comes back at
    // the width for the new size.
    ASSERT_TRUE(binder.RunCommand(CommandId::ToggleLeftColumn));
    frame->RecalcPaneLayout();
    QApplication::processEvents();
    EXPECT_TRUE(frame->IsLeftColumnHidden());
    EXPECT_TRUE(Checked(CommandId::ToggleLeftColumn));
    EXPECT_EQ(outer->sizes().value(0), 0);
    ASSERT_TRUE(binder.RunCommand(CommandId::ToggleLeftColumn));
    // Without a document the strip's height is taken as the frame's.
    EXPECT_EQ(outer->sizes().value(0), PaneLayout::LeftColumnWidthForStrip(frame->height()));
    // Tells a width worked out anew from the remembered 346; were the two equal, the check above
    // could not show which one was used.
    EXPECT_NE(outer->sizes().value(0), dragged);
    EXPECT_EQ(outer->PaneInfo(0).minimum, 10);
}

TEST_F(MainFrameTest, OnlyTheLeftSplittersBarStaysWhereTheFrameSetsIt) {
    CreateShown({1000, 700});
    frame->resize(1000, 1000); // room for the control panel under the strip
    QApplication::processEvents();
    CFixedSplitter* left = frame->LeftSplitter();
    const QList<int> before = left->sizes();
    ASSERT_GT(before.value(1), 0);
    Drag(left->handle(1), {0, -80});
    EXPECT_EQ(left->sizes(), before);
    EXPECT_EQ(left->handle(1)->cursor().shape(), Qt::ArrowCursor);

    // The right-hand bar moves, and letting go of it redraws the thumbnails.
    frame->ShowRecognitionPane(true);
    CSplitterWndEx* right = frame->RightSplitter();
    const int pictureRow = right->sizes().value(0);
    // Made after the pane was opened, so that it counts the drag alone.
    QSignalSpy released(right, &CSplitterWndEx::BarReleased);
    Drag(right->handle(1), {0, -50});
    EXPECT_EQ(right->sizes().value(0), pictureRow - 50);
    // The signal may come with the release or later from the event loop; qWaitFor looks at the
    // count first and so covers both.
    EXPECT_TRUE(QTest::qWaitFor([&] { return released.count() > 0; }, 10000));
    EXPECT_EQ(released.count(), 1);
}

TEST_F(MainFrameTest, RecognitionPaneOpensAtHalfTheClientHeight) {
    CreateShown({1000, 700});
    frame->ShowRecognitionPane(true);
    // Half of the height of 700; closing the pane below brings back the 1400 of creation.
    EXPECT_EQ(frame->RightSplitter()->PaneInfo(0).ideal, 350);
    EXPECT_EQ(frame->RightSplitter()->sizes().value(0), 350);
    EXPECT_TRUE(frame->IsRecognitionPaneOpen());
    frame->ShowRecognitionPane(false);
    EXPECT_EQ(frame->RightSplitter()->PaneInfo(0).ideal, 1400);
    EXPECT_FALSE(frame->IsRecognitionPaneOpen());
}

TEST_F(MainFrameTest, ModeSwitchPutsTheCameraIntoTheUpperRightPane) {
    struct Case {
        const char* name;
        bool starts;
        // Makes StartLive call SwitchCentreMode again from inside the first switch.
        bool switchAgainWhileStarting;
        int mode;
        int viewsMade;
    };
    const Case cases[] = {
        {"camera starts", true, false, IMainFrame::kLiveMode, 1},
        {"second switch while the camera starts does nothing", true, true, IMainFrame::kLiveMode, 1},
        {"camera that does not start", false, false, IMainFrame::kPictureMode, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame = std::make_unique<CMainFrame>(module, binder, &host);
        CreateShown({1000, 700});
        frame->ShowRecognitionPane(true);
        int viewsMade = 0;
        // The factory keeps references to c and viewsMade, which do not outlast this round of the
        // loop; the reset of the frame at the end of the round comes before they go. The view is
        // created with a parent, which owns it as Qt parents own their children.
        frame->SetLiveViewFactory([&](QWidget* parent) -> ILiveViewPane* {
            ++viewsMade;
            return new CFakeLivePane(parent, c.starts, [&] {
                if (c.switchAgainWhileStarting)
                    frame->SwitchCentreMode();
            });
        });
        frame->SwitchCentreMode();
        EXPECT_EQ(frame->CentreMode(), c.mode);
        EXPECT_EQ(viewsMade, c.viewsMade);
        EXPECT_FALSE(frame->IsRecognitionPaneOpen()); // closed either way
        QWidget* upperRight = frame->RightSplitter()->widget(0);
        if (c.mode == IMainFrame::kLiveMode) {
            EXPECT_EQ(upperRight, frame->LiveViewPane()->Widget());
            EXPECT_FALSE(frame->PictureView()->isVisible());
            EXPECT_TRUE(host.Texts().isEmpty());
            // And back: the picture view returns with the camera view's size.
            const QSize size = upperRight->size();
            // The size was taken first because the camera view cannot be relied on after this
            // call: LiveViewPane is null from then on.
            frame->SwitchCentreMode();
            EXPECT_EQ(frame->CentreMode(), IMainFrame::kPictureMode);
            EXPECT_EQ(frame->RightSplitter()->widget(0), frame->PictureView());
            EXPECT_EQ(frame->PictureView()->size(), size);
            EXPECT_EQ(frame->LiveViewPane(), nullptr);
        } else {
            EXPECT_EQ(upperRight, frame->PictureView());
            EXPECT_TRUE(frame->PictureView()->isVisible());
            ASSERT_EQ(host.Texts().size(), 1);
            EXPECT_EQ(host.Texts()[0], module.String(CMainFrame::kStringCameraDidNotStart));
        }
        frame.reset();
        // The message host is shared by the cases; it is emptied so that each case counts only its
        // own messages.
        host.shown.clear();
    }
}

TEST_F(MainFrameTest, ControlPanelHasFourRoundButtonsThatRaiseTheirCommands) {
    // Taller than in the other tests: at 700 the control panel's ideal height is only 6 pixels.
    CreateShown({1000, 1000});
    CLeftFormView* panel = frame->ControlPanel();
    ASSERT_NE(panel, nullptr);
    for (int id : CLeftFormView::kButtonIds) {
        SCOPED_TRACE(id);
        CSkinButton* button = panel->Button(id);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        EXPECT_FALSE(button->text().isEmpty());
        EXPECT_EQ(button->BorderStyle(), 0);
        // The shape fills the button but for its round corners.
        const QRegion shape = button->Shape();
        // The bounding rectangle reaches all four edges while two opposite corner pixels lie
        // outside, so the corners are cut without the button getting smaller.
        EXPECT_EQ(shape.boundingRect(), button->rect());
        EXPECT_FALSE(shape.contains(QPoint(0, 0)));
        EXPECT_FALSE(shape.contains(QPoint(button->width() - 1, button->height() - 1)));
        EXPECT_TRUE(shape.contains(button->rect().center()));
        // Clicked in the middle, since the corners lie outside the shape. The id reaches
        // commandsRun by way of the router and the handler on appTarget.
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        ASSERT_FALSE(commandsRun.empty());
        EXPECT_EQ(commandsRun.back(), id);
    }
    // The template's plain buttons are gone.
    EXPECT_EQ(panel->findChildren<QPushButton*>().size(), 0);
}

TEST(LeftFormView, RoundButtonShape) {
    struct Case {
        int height;
        int corner;
    };
    // The corner is three quarters of the height, rounded down: 37 * 3 / 4 is 27.75 and gives 27,
    // and a height of 1 gives 0.
    for (const Case c : {Case{36, 27}, Case{37, 27}, Case{40, 30}, Case{4, 3}, Case{1, 0}}) {
        SCOPED_TRACE(c.height);
        EXPECT_EQ(CLeftFormView::CornerSize(c.height), c.corner);
        // Away from the origin, so that a region built at 0, 0 instead of at the rectangle's place
        // is noticed.
        const QRect rect(5, 7, 120, c.height);
        const QRegion shape = CLeftFormView::RoundButtonRegion(rect);
        EXPECT_EQ(shape.boundingRect(), rect);
        EXPECT_TRUE(shape.contains(rect.center()));
        // Corners of 3 and 0 are too small to count on the top left pixel being cut, so heights 4
        // and 1 skip this check.
        if (c.corner >= 4) {
            EXPECT_FALSE(shape.contains(rect.topLeft()));
        }
    }
}

TEST_F(MainFrameTest, BarsOfTheFrame) {
    CreateShown({1000, 700});
    // The application's name, with no document to name.
    EXPECT_EQ(frame->windowTitle(), module.String(57344));
    // Five status panes with their labels.
    const QList<QLabel*> panes = frame->statusBar()->findChildren<QLabel*>();
    // A fatal check, because the panes are used by index below and value() gives a null pointer
    // beyond the end of the list.
    ASSERT_EQ(panes.size(), 5);
    const int labels[] = {59149, 59145, 59147, 59146, 59148};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(frame->StatusPaneText(i), module.String(labels[i]));
    // A menu item's help text takes the place of the first pane while the item is under the
    // pointer, with room to be read; the other panes stay.
    QAction* open = nullptr;
    for (QAction* action : frame->menuBar()->actions().value(0)->menu()->actions()) {
        if (!action->statusTip().isEmpty()) {
            open = action;
            break;
        }
    }
    ASSERT_NE(open, nullptr);
    // Sends a status tip event to the menu bar; unhandled there, it goes up to the main window,
    // which shows the text in the status bar.
    open->showStatusText(frame->menuBar()); // as the menu does for the item under the pointer
    QApplication::processEvents();
    EXPECT_EQ(frame->statusBar()->currentMessage(), open->statusTip());
    // QStatusBar hides its ordinary widgets under a temporary message and keeps the permanent
    // ones, so pane 0 goes while panes 1 to 4 stay.
    EXPECT_FALSE(panes.value(0)->isVisible());
    // Narrowed to the left edge of the leftmost pane still shown: with panes at 400 and 500 it
    // ends as 400, the room the text has from the left of the bar.
    int messageRoom = frame->statusBar()->width();
    for (int i = 1; i < 5; ++i) {
        EXPECT_TRUE(panes.value(i)->isVisible());
        messageRoom = std::min(messageRoom, panes.value(i)->x());
    }
    EXPECT_GT(messageRoom, frame->statusBar()->fontMetrics().horizontalAdvance(open->statusTip()));
    frame->statusBar()->clearMessage();
    EXPECT_TRUE(panes.value(0)->isVisible());
    // The toolbar lies in the skinned band with its 28-pixel pictures.
    EXPECT_EQ(frame->ToolBar()->parentWidget(), static_cast<QWidget*>(frame->ToolBand()));
    EXPECT_EQ(frame->ToolBar()->iconSize().width(), 28);
}

} // namespace

// A QApplication rather than a QCoreApplication, as widgets need one before the first of them is
// made.
int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
