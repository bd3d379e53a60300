// Full screen: the upper right pane's picture on a screen of its own, its toolbar and keys, the
// screen it goes to, and what happens when that screen goes away.
#include "DocumentFakes.h"
#include "capture/LiveViewPane.h"
#include "document/doc/IPresentedPicture.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandBinder.h"
#include "platform/commands/CommandIds.h"
#include "platform/commands/CommandRouter.h"
#include "platform/commands/CommandTarget.h"
#include "platform/resources/ResourceModule.h"
#include "shell/MainFrame.h"
#include "views/FullScreenPresenter.h"
#include "views/PresenterScreens.h"
#include "views/PresenterWindow.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

// What a live view shows on a screen of its own: a plain colour, a new version on demand.
class CFakePresented : public IPresentedPicture {
public:
    void PaintPresented(QPainter& painter, const QRect& area) override {
        ++paints;
        painter.fillRect(area, colour);
    }
    std::uint64_t PresentedVersion() const override { return version; }
    int PresentedPollMilliseconds() const override { return 5; }
    int paints = 0;
    std::uint64_t version = 1;
    QColor colour = Qt::green;
};

class CFakeLivePane : public QWidget, public ILiveViewPane {
public:
    explicit CFakeLivePane(QWidget* parent) : QWidget(parent) {}
    QWidget* Widget() override { return this; }
    bool StartLive() override { return true; }
    const CCommandTarget* CommandTarget() const override { return &target; }
    IPresentedPicture* Presented() override { return &presented; }
    CCommandTarget target;
    CFakePresented presented;
};

class FullScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(module.Load(qEnvironmentVariable("TESSEL_PROGRAM_DIR") + "/resDll/enResDll.rcc"))
            << "the language modules are not built";
        frame = std::make_unique<CMainFrame>(module, binder, &host);
        frame->resize(1000, 700);
        ASSERT_TRUE(frame->Create());
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        frame->SetLiveViewFactory([this](QWidget* parent) -> ILiveViewPane* {
            live = new CFakeLivePane(parent);
            return live;
        });
    }

    bool Checked(int id) {
        CCmdUI ui(id);
        router.Update(ui);
        return ui.IsChecked();
    }

    CResourceModule module;
    std::unique_ptr<CMainFrame> frame;
    CFakeLivePane* live = nullptr;
    CCommandRouter router{[this] {
        std::vector<const CCommandTarget*> chain;
        if (frame) {
            chain.push_back(frame->ActiveViewTarget());
            chain.push_back(&frame->CommandTarget());
        }
        return chain;
    }};
    CCommandBinder binder{router};
    CFakeMessageBoxes host;
};

} // namespace

TEST(PresenterScreens, TheChosenScreenElseAnotherThanTheMainWindowsElseThatOne) {
    const QStringList two{QStringLiteral("laptop"), QStringLiteral("projector")};
    const QStringList three{QStringLiteral("laptop"), QStringLiteral("projector"), QStringLiteral("tv")};
    struct Case {
        QStringList screens;
        int main;
        const char* chosen;
        int expected;
    };
    const Case cases[] = {
        {two, 0, "", 1},            // the projector beside the laptop
        {two, 1, "", 0},            // the main window moved to the projector
        {three, 0, "tv", 2},        // the user's choice while it is there
        {three, 0, "gone", 1},      // a choice no longer connected
        {two, 1, "projector", 1},   // chosen even where the main window is
        {{QStringLiteral("only")}, 0, "", 0}, // one screen: that one
        {{}, -1, "", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PresenterScreens::Choose(c.screens, c.main, QString::fromLatin1(c.chosen)), c.expected)
            << c.screens.join(u',').toStdString() << " main " << c.main << " chosen " << c.chosen;
    EXPECT_EQ(PresenterScreens::Next(3, 2), 0);
    EXPECT_EQ(PresenterScreens::Next(3, 0), 1);
    EXPECT_EQ(PresenterScreens::Next(2, -1), 0);
    EXPECT_EQ(PresenterScreens::Next(0, 0), -1);
}

TEST_F(FullScreenTest, FullScreenFillsAScreenWithThePanesPictureAndEscapeLeaves) {
    frame->SwitchCentreMode();
    ASSERT_NE(live, nullptr);
    EXPECT_FALSE(Checked(CommandId::FullScreen));
    ASSERT_TRUE(router.Execute(CommandId::FullScreen));
    CFullScreenPresenter* presenter = frame->FullScreen();
    ASSERT_TRUE(presenter->IsShown());
    CPresenterWindow* window = presenter->Window();
    EXPECT_TRUE(Checked(CommandId::FullScreen));
    EXPECT_EQ(window->geometry(), presenter->TargetScreen()->geometry());

    // Each new picture of the live view is painted; nothing new, nothing painted.
    ASSERT_TRUE(QTest::qWaitFor([&] { return live->presented.paints > 0; }, 5000));
    QTest::qWait(50);
    const int painted = live->presented.paints;
    QTest::qWait(60);
    EXPECT_EQ(live->presented.paints, painted);
    live->presented.version = 2;
    EXPECT_TRUE(QTest::qWaitFor([&] { return live->presented.paints > painted; }, 5000));
    EXPECT_EQ(window->grab().toImage().pixelColor(10, 10), QColor(Qt::green));

    // The main window's keys work there too.
    bool hasF11 = false;
    for (const QAction* action : window->actions())
        hasF11 = hasF11 || action->shortcut() == QKeySequence(Qt::Key_F11);
    EXPECT_TRUE(hasF11);

    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_FALSE(presenter->IsShown());
    EXPECT_FALSE(Checked(CommandId::FullScreen));
    // The window keeps working: back to picture mode, full screen shows the picture there.
    frame->SwitchCentreMode();
    ASSERT_TRUE(router.Execute(CommandId::FullScreen));
    EXPECT_TRUE(presenter->IsShown());
    ASSERT_TRUE(router.Execute(CommandId::FullScreen));
    EXPECT_FALSE(presenter->IsShown());
    EXPECT_TRUE(host.Texts().isEmpty());
}

TEST_F(FullScreenTest, TheToolbarShowsWithThePointerAndHidesWhenItRests) {
    ASSERT_TRUE(router.Execute(CommandId::FullScreen));
    CPresenterWindow* window = frame->FullScreen()->Window();
    window->SetToolbarHideMilliseconds(100);
    QToolBar* bar = window->ToolBar();
    ASSERT_NE(bar, nullptr);
    std::vector<int> ids;
    for (const QAction* action : bar->actions())
        ids.push_back(CCommandBinder::CommandIdOf(action));
    const std::vector<int> expected{CommandId::FullScreen,   CommandId::LiveFreeze, CommandId::LiveTurnRight,
                                    CommandId::LiveMirror,   CommandId::TakePhoto,  CommandId::FullScreenNextScreen};
    EXPECT_EQ(ids, expected);
    for (const QAction* action : bar->actions())
        EXPECT_FALSE(action->toolTip().isEmpty()) << CCommandBinder::CommandIdOf(action);
    // Shown as full screen starts, so the way out can be seen; gone once the pointer rests.
    const auto pointerMoves = [window](QPoint to) {
        QMouseEvent move(QEvent::MouseMove, QPointF(to), window->mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(window, &move);
    };
    pointerMoves(QPoint(300, 300));
    EXPECT_TRUE(window->ToolBarShown());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->ToolBarShown(); }, 5000));
    EXPECT_EQ(window->cursor().shape(), Qt::BlankCursor);
    pointerMoves(QPoint(320, 320));
    EXPECT_TRUE(window->ToolBarShown());
    EXPECT_NE(window->cursor().shape(), Qt::BlankCursor);
    EXPECT_EQ(bar->geometry().top(), 0);
    EXPECT_NEAR(bar->geometry().center().x(), window->width() / 2, 1);
}

TEST_F(FullScreenTest, AScreenThatGoesTakesTheFullScreenBackToTheWindowAndSaysSo) {
    ASSERT_TRUE(router.Execute(CommandId::FullScreen));
    CFullScreenPresenter* presenter = frame->FullScreen();
    ASSERT_TRUE(presenter->IsShown());
    QScreen* screen = presenter->TargetScreen();
    // Another screen going changes nothing.
    emit qGuiApp->screenRemoved(nullptr);
    EXPECT_TRUE(presenter->IsShown());
    EXPECT_TRUE(host.Texts().isEmpty());
    emit qGuiApp->screenRemoved(screen);
    EXPECT_FALSE(presenter->IsShown());
    ASSERT_EQ(host.Texts().size(), 1);
    EXPECT_EQ(host.Texts()[0], module.String(63020));
    // And it can be had again.
    ASSERT_TRUE(router.Execute(CommandId::FullScreen));
    EXPECT_TRUE(presenter->IsShown());
}

TEST_F(FullScreenTest, ClosingTheMainWindowTakesTheFullScreenWithIt) {
    ASSERT_TRUE(router.Execute(CommandId::FullScreen));
    CFullScreenPresenter* presenter = frame->FullScreen();
    ASSERT_TRUE(presenter->IsShown());
    // Alone on the projector it would keep the program from ending (after Exit, or the
    // restart a language switch asks for).
    EXPECT_FALSE(presenter->Window()->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_TRUE(frame->close());
    EXPECT_FALSE(presenter->IsShown());
}
