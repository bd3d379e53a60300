/*
 * Checks command dispatch by integer id at two levels: a router that asks an ordered chain of
 * targets, and a binder that ties Qt actions to that router. The router tests register lambdas on
 * targets, call Execute or Update with an id, and compare a log, a counter or the resulting UI
 * state. The binder tests put ids on actions, bind the menu or toolbar, then emit aboutToShow,
 * trigger actions, press keys or call UpdateToolBars. Handlers and rules capture test locals by
 * reference, so changing a local between steps changes what the next update or command sees.
 */
#include "platform/commands/ActionCmdUI.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandBinder.h"
#include "platform/commands/CommandRouter.h"
#include "platform/commands/CommandTarget.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A chain of four targets as the program has them: view, document, frame, application.
struct Chain {
    CCommandTarget view, document, frame, app;
    bool viewPresent = true;
    std::vector<std::string> log;

    // The lambda keeps a pointer to this Chain, so the Chain must outlive the router and stay in
    // place. The tests declare the chain first, which makes it the last of the two to be
    // destroyed.
    CCommandRouter Router() {
        return CCommandRouter([this] {
            // Order is priority. An absent view leaves a null entry instead of a shorter list, so
            // the router has to skip nulls.
            return std::vector<const CCommandTarget*>{viewPresent ? &view : nullptr, &document, &frame, &app};
        });
    }
};

} // namespace

TEST(CommandRouting, FirstTargetInChainWins) {
    // For 100 and 200 the later target in the chain registers first, so a router that went by
    // registration order would fail here.
    Chain chain;
    chain.app.OnCommand(100, [&] { chain.log.push_back("app100"); });
    chain.document.OnCommand(100, [&] { chain.log.push_back("doc100"); });
    chain.frame.OnCommand(200, [&] { chain.log.push_back("frame200"); });
    chain.view.OnCommand(200, [&] { chain.log.push_back("view200"); });
    chain.app.OnCommand(300, [&] { chain.log.push_back("app300"); });
    CCommandRouter router = chain.Router();

    EXPECT_TRUE(router.Execute(100));
    EXPECT_TRUE(router.Execute(200));
    chain.viewPresent = false; // the view went away: the frame gets 200 now
    EXPECT_TRUE(router.Execute(200));
    EXPECT_TRUE(router.Execute(300));
    EXPECT_FALSE(router.Execute(400));
    EXPECT_EQ(chain.log, (std::vector<std::string>{"doc100", "view200", "frame200", "app300"}));
}

TEST(CommandRouting, RangeHandlersReceiveTheId) {
    Chain chain;
    std::vector<int> got;
    // Both ends are inclusive: 32888 still reaches the handler and 32889 does not.
    chain.app.OnCommandRange(32880, 32888, [&](int id) { got.push_back(id); });
    CCommandRouter router = chain.Router();
    EXPECT_TRUE(router.Execute(32880));
    EXPECT_TRUE(router.Execute(32888));
    EXPECT_FALSE(router.Execute(32889));
    EXPECT_EQ(got, (std::vector<int>{32880, 32888}));
}

TEST(CommandRouting, UpdateRulesDecideElseHandlersEnable) {
    Chain chain;
    chain.app.OnCommand(1, [] {});
    chain.app.OnCommand(2, [] {});
    chain.app.OnUpdate(2, [](CCmdUI& ui) {
        ui.Enable(false);
        ui.SetCheck(true);
    });
    // A rule earlier in the chain overrides the application's.
    chain.document.OnUpdate(3, [](CCmdUI& ui) { ui.Enable(false); });
    // Handler and rule for 3 sit on different targets. The handler alone would enable the command,
    // so the disabled result shows that the rule is looked up along the whole chain.
    chain.app.OnCommand(3, [] {});
    CCommandRouter router = chain.Router();

    CCmdUI one(1), two(2), three(3), unknown(9);
    router.Update(one);
    router.Update(two);
    router.Update(three);
    router.Update(unknown);
    EXPECT_TRUE(one.IsEnabled());
    EXPECT_FALSE(one.IsChecked());
    EXPECT_FALSE(two.IsEnabled());
    EXPECT_TRUE(two.IsChecked());
    EXPECT_FALSE(three.IsEnabled());
    EXPECT_FALSE(unknown.IsEnabled()); // nobody handles it
    EXPECT_FALSE(router.IsEnabled(3));
}

TEST(CommandRouting, HandlerMayDestroyItsOwnTarget) {
    auto view = std::make_unique<CCommandTarget>();
    int runs = 0;
    view->OnCommand(5, [&] {
        // This destroys the target that holds the running lambda. The increment that follows still
        // uses a capture, so the closure must stay alive until the call returns.
        view.reset(); // like a view replaced by another
        ++runs;
    });
    CCommandRouter router([&] { return std::vector<const CCommandTarget*>{view.get()}; });
    EXPECT_TRUE(router.Execute(5));
    EXPECT_EQ(runs, 1);
    // The chain now holds a single null pointer, so nobody takes the command.
    EXPECT_FALSE(router.Execute(5));
}

class CommandBinderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!QApplication::instance()) {
            // QApplication keeps a reference to argc and uses argv for its whole life, so both
            // must last as long as the static application object.
            static int argc = 1;
            static char name[] = "commands_test";
            static char* argv[] = {name, nullptr};
            static QApplication app(argc, argv);
        }
    }

    static QAction* AddCommand(QMenu* menu, int id) {
        QAction* action = menu->addAction(QStringLiteral("cmd %1").arg(id));
        CCommandBinder::SetCommandId(action, id);
        return action;
    }
};

TEST_F(CommandBinderTest, MenuOpeningRunsUpdateRulesAndTriggerRoutes) {
    Chain chain;
    int languageIndex = 1;
    std::vector<int> ran;
    chain.app.OnCommandRange(10, 12, [&](int id) { ran.push_back(id); });
    chain.app.OnUpdateRange(10, 12, [&](CCmdUI& ui) {
        // Ids 10 to 12 stand for indexes 1 to 3: 10 - 9 = 1 matches at first, and 12 - 9 = 3
        // matches once languageIndex is 3.
        const bool current = ui.Id() - 9 == languageIndex;
        ui.SetCheck(current);
        ui.Enable(!current);
    });
    CCommandRouter router = chain.Router();
    CCommandBinder binder(router);

    QMenuBar bar;
    QMenu* top = bar.addMenu("Language");
    QAction* first = AddCommand(top, 10);
    QMenu* sub = top->addMenu("More");
    QAction* third = AddCommand(sub, 12);
    top->addSeparator();
    QAction* orphan = AddCommand(top, 77); // no handler anywhere
    binder.BindMenuBar(&bar);

    emit top->aboutToShow();
    EXPECT_TRUE(first->isChecked());
    EXPECT_FALSE(first->isEnabled());
    EXPECT_FALSE(orphan->isEnabled());
    // The submenu is refreshed by its own signal. Only the bar was bound, so binding has to
    // descend into nested menus.
    emit sub->aboutToShow();
    EXPECT_FALSE(third->isChecked());
    EXPECT_TRUE(third->isEnabled());

    third->trigger();
    languageIndex = 3;
    emit top->aboutToShow();
    emit sub->aboutToShow();
    EXPECT_FALSE(first->isChecked());
    EXPECT_TRUE(first->isEnabled());
    EXPECT_TRUE(third->isChecked());
    EXPECT_EQ(ran, (std::vector<int>{12}));

    // Binding again does not connect twice.
    binder.BindMenuBar(&bar);
    // The last refresh enabled this action. A doubled connection would append 10 twice.
    first->trigger();
    EXPECT_EQ(ran, (std::vector<int>{12, 10}));
}

TEST_F(CommandBinderTest, DisabledCommandDoesNotRunFromStaleAction) {
    Chain chain;
    bool allowed = true;
    int runs = 0;
    chain.app.OnCommand(20, [&] { ++runs; });
    chain.app.OnUpdate(20, [&](CCmdUI& ui) { ui.Enable(allowed); });
    CCommandRouter router = chain.Router();
    CCommandBinder binder(router);
    QMenu menu;
    QAction* action = AddCommand(&menu, 20);
    binder.BindMenu(&menu);
    allowed = false; // the action itself still looks enabled (e.g. its shortcut fires)
    // A disabled QAction ignores trigger() by itself. This one is still enabled, so zero runs
    // means the rule was asked again at trigger time.
    action->trigger();
    EXPECT_EQ(runs, 0);
    allowed = true;
    action->trigger();
    EXPECT_EQ(runs, 1);
}

TEST_F(CommandBinderTest, RuleMayRebuildTheMenuItIsRunFor) {
    Chain chain;
    QMenu menu;
    chain.app.OnCommandRange(30, 33, [](int) {});
    // Like the recent-file list: the rule of the first item replaces every item.
    chain.app.OnUpdate(30, [&](CCmdUI& ui) {
        auto* actionUi = dynamic_cast<CActionCmdUI*>(&ui);
        // A failed ASSERT returns from the lambda only, and the test body goes on.
        ASSERT_NE(actionUi, nullptr);
        ASSERT_EQ(actionUi->Menu(), &menu);
        // actions() returns a list by value, so removing items inside the loop does not disturb
        // the iteration.
        for (QAction* old : menu.actions()) {
            menu.removeAction(old);
            // The action whose rule is running is among these, so deletion is put off until the
            // caller has finished with it.
            old->deleteLater();
        }
        for (int id = 30; id <= 32; ++id)
            AddCommand(&menu, id);
    });
    CCommandRouter router = chain.Router();
    CCommandBinder binder(router);
    AddCommand(&menu, 30);
    AddCommand(&menu, 33);
    binder.BindMenu(&menu);
    emit menu.aboutToShow();
    // Items 30 and 33 became 30, 31 and 32. The check is fatal because index 2 is read next.
    ASSERT_EQ(menu.actions().size(), 3);
    EXPECT_EQ(CCommandBinder::CommandIdOf(menu.actions()[2]), 32);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(CommandBinderTest, ToolbarButtonsFollowRulesOnIdleUpdate) {
    Chain chain;
    bool enabled = false;
    chain.frame.OnCommand(40, [] {});
    chain.frame.OnUpdate(40, [&](CCmdUI& ui) {
        ui.Enable(enabled);
        ui.SetCheck(enabled);
    });
    CCommandRouter router = chain.Router();
    CCommandBinder binder(router);
    QToolBar toolBar;
    QAction* button = toolBar.addAction("b");
    CCommandBinder::SetCommandId(button, 40);
    binder.BindToolBar(&toolBar);
    toolBar.show();
    binder.UpdateToolBars();
    EXPECT_FALSE(button->isEnabled());
    enabled = true;
    binder.UpdateToolBars();
    EXPECT_TRUE(button->isEnabled());
    // The test never makes the button checkable, and a QAction that is not checkable reports false
    // here, so applying SetCheck must also make it checkable.
    EXPECT_TRUE(button->isChecked());
}

TEST_F(CommandBinderTest, MenuItemsWithAShortcutFollowRulesOnIdleUpdate) {
    Chain chain;
    bool enabled = false;
    int runs = 0;
    chain.app.OnCommand(50, [&] { ++runs; });
    chain.app.OnUpdate(50, [&](CCmdUI& ui) { ui.Enable(enabled); });
    chain.app.OnCommand(51, [] {});
    chain.app.OnUpdate(51, [&](CCmdUI& ui) { ui.Enable(enabled); });
    CCommandRouter router = chain.Router();
    CCommandBinder binder(router);
    QMenu menu;
    QAction* withShortcut = AddCommand(&menu, 50);
    withShortcut->setShortcut(QKeySequence(QStringLiteral("Ctrl+Y")));
    QAction* plain = AddCommand(&menu, 51);
    binder.BindMenu(&menu);
    emit menu.aboutToShow();
    EXPECT_FALSE(withShortcut->isEnabled());
    EXPECT_FALSE(plain->isEnabled());

    // The menu stays closed; the rule now allows the command.
    enabled = true;
    // This call also refreshes menu actions that carry a shortcut, because a disabled action's
    // shortcut does not fire even though its menu is closed.
    binder.UpdateToolBars();
    EXPECT_TRUE(withShortcut->isEnabled());
    EXPECT_FALSE(plain->isEnabled()); // brought up to date when its menu opens
    withShortcut->trigger();
    EXPECT_EQ(runs, 1);
}

// A shortcut item disabled while its command could not run (an operation's wait) must work as
// soon as the command may run again, without waiting for the idle update or a menu.
TEST_F(CommandBinderTest, ShortcutFollowsTheRuleRightAfterACommandAndWhenPressed) {
    Chain chain;
    int undoSteps = 0;
    int undone = 0;
    chain.app.OnCommand(60, [&] { ++undoSteps; }); // an operation that leaves an undo step
    chain.app.OnCommand(61, [&] {
        --undoSteps;
        ++undone;
    });
    chain.app.OnUpdate(61, [&](CCmdUI& ui) { ui.Enable(undoSteps > 0); });
    CCommandRouter router = chain.Router();
    CCommandBinder binder(router);
    binder.SetIdleInterval(1000 * 3600); // the idle update never comes during the test
    QMainWindow window;
    QMenu* edit = window.menuBar()->addMenu("Edit");
    QAction* operation = AddCommand(edit, 60);
    QAction* undo = AddCommand(edit, 61);
    undo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    binder.BindMenuBar(window.menuBar());
    window.show();
    window.activateWindow();
    // Qt matches window shortcuts only in the active window, so the key presses below depend on
    // this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    binder.UpdateToolBars();
    ASSERT_FALSE(undo->isEnabled());

    // undoSteps goes from 0 to 1, and the shortcut item must be enabled by the time trigger()
    // returns.
    operation->trigger();
    EXPECT_TRUE(undo->isEnabled());
    // Undo takes undoSteps from 1 back to 0, so the refresh after the command disables the item
    // again.
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undone, 1);
    EXPECT_FALSE(undo->isEnabled());

    // The state changed behind the binder's back (a picture cut with the mouse): pressing the
    // shortcut asks the rule again.
    ++undoSteps;
    ASSERT_FALSE(undo->isEnabled());
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(undone, 2);
    // A key that no shortcut item carries runs nothing.
    ++undoSteps;
    // Undo is enabled before the unrelated key is pressed, so a wrong match would raise undone to
    // 3.
    binder.UpdateToolBars();
    QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(undone, 2);
}

int main(int argc, char** argv) {
    // On the stack, so that it goes before the objects Qt's key simulation leaves at exit.
    QApplication qtApp(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // The application object already exists when the suite setup runs, so the fixture creates none
    // of its own.
    return RUN_ALL_TESTS();
}
