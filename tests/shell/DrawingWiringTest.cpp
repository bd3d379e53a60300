// Drawing in the running application: its commands on the menu with their shortcuts, the
// main toolbar's button, the drawing bar, drawing on an opened picture with the mouse, and a
// language switch while a stroke is being drawn.
#include "AppFixture.h"

#include "document/doc/OrdaneDoc.h"
#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandBinder.h"
#include "platform/commands/CommandIds.h"
#include "platform/resources/ResourceModule.h"
#include "shell/MainFrame.h"
#include "views/DrawingSession.h"
#include "views/DrawingToolBar.h"
#include "views/OrdaneView.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolBar>

#include <gtest/gtest.h>

#include <map>

using namespace MessageBox;

namespace {

class DrawingWiringTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.IsValid()) << "the language modules are not built";
        folder.WriteConfig("en");
        AppEnvironment env = folder.Environment({});
        env.document = nullptr; // the application's own
        env.showMainFrame = true;
        app = std::make_unique<COrdaneApp>(env);
        ASSERT_TRUE(app->InitInstance());
        QImage image(QSize(300, 200), QImage::Format_RGB888);
        // A QImage made from a size holds uninitialised pixels, so it is filled before saving.
        image.fill(Qt::white);
        path = folder.Path() + "board.png";
        ASSERT_TRUE(image.save(path));
        ASSERT_TRUE(app->OwnDocument()->OpenDocumentFile(path));
    }
    void TearDown() override {
        // GoogleTest runs TearDown even when an assertion in SetUp failed, so app may still be
        // null here.
        if (app)
            app->ExitInstance();
    }

    // Delivers the event synchronously, with `at` in viewport coordinates. `button` is the one
    // that changed and `buttons` those held afterwards: a drag passes NoButton with LeftButton, a
    // release LeftButton with NoButton.
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QWidget* target = app->MainFrame()->PictureView()->viewport();
        QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    // Walks submenus recursively and keys each leaf by its command id. Items with id 0 are
    // skipped, and if an id occurs twice the last one found stays.
    static void Collect(QMenu* menu, std::map<int, QAction*>& found) {
        for (QAction* item : menu->actions()) {
            if (item->menu())
                Collect(item->menu(), found);
            else if (const int id = CCommandBinder::CommandIdOf(item))
                found[id] = item;
        }
    }
    QString English(int id) {
        CResourceModule module;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(module.Load(folder.ModulePath("enResDll")));
        return module.String(id);
    }

    // Declared before app, so it is destroyed after it; the application's environment comes from
    // this folder.
    CProgramFolder folder;
    std::unique_ptr<COrdaneApp> app;
    QString path;
};

TEST_F(DrawingWiringTest, EveryDrawingCommandIsOnTheMenuWithAShortcutAndTheBarsCarryThem) {
    std::map<int, QAction*> items;
    for (QAction* top : app->MainFrame()->menuBar()->actions())
        if (top->menu())
            Collect(top->menu(), items);
    // Relies on the ids being consecutive: a gap between the two ends would fail the test.
    for (int id = CommandId::DrawOnPicture; id <= CommandId::DrawWidthLast; ++id) {
        SCOPED_TRACE(id);
        // Must stop the test here, since items[id] on a missing id would insert a null action that
        // the next line dereferences.
        ASSERT_TRUE(items.count(id));
        EXPECT_FALSE(items[id]->text().isEmpty());
        EXPECT_FALSE(items[id]->shortcut().isEmpty());
    }
    EXPECT_EQ(items[CommandId::DrawOnPicture]->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
    bool onToolBar = false;
    for (QAction* button : app->MainFrame()->ToolBar()->actions())
        onToolBar |= CCommandBinder::CommandIdOf(button) == CommandId::DrawOnPicture;
    EXPECT_TRUE(onToolBar);

    // The drawing bar shows while drawing is on, its buttons named in the language.
    CDrawingToolBar* bar = app->DrawingToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isHidden());
    ASSERT_TRUE(app->Binder()->RunCommand(CommandId::DrawOnPicture));
    EXPECT_TRUE(app->Drawing().IsOn());
    EXPECT_FALSE(bar->isHidden());
    // section with start 1 keeps what follows the first line break, so "Long text\nArrow" would
    // give "Arrow".
    EXPECT_EQ(bar->Action(CommandId::DrawToolFirst + int(StrokeKind::Arrow))->toolTip(),
              English(CommandId::DrawToolFirst + int(StrokeKind::Arrow)).section(u'\n', 1));
    // A button runs its command through the frame's routing.
    bar->Action(CommandId::DrawToolFirst + int(StrokeKind::Ellipse))->trigger();
    EXPECT_EQ(app->Drawing().Kind(), StrokeKind::Ellipse);
}

TEST_F(DrawingWiringTest, ALanguageSwitchWhileDrawingSaysTheDrawingWouldGoAndKeepsItOnNo) {
    // Choosing a tool is enough to start drawing; DrawOnPicture is not run first.
    ASSERT_TRUE(app->Binder()->RunCommand(CommandId::DrawToolFirst + int(StrokeKind::Line)));
    Mouse(QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, {120, 80}, Qt::NoButton, Qt::LeftButton);
    // The language is switched before the button is let go.
    folder.presenter.answers = {IdYes, IdNo};
    app->SwitchLanguage(7);
    // Fatal, because the next line indexes the second message.
    ASSERT_EQ(folder.presenter.shown.size(), 2u);
    EXPECT_EQ(folder.presenter.shown[1].text, English(63083));
    EXPECT_TRUE(folder.launcher.calls.empty());
    EXPECT_FALSE(app->RestartPending());
    // The stroke was finished, not lost, and the pointer goes on drawing.
    const CDrawing& drawing = app->Drawing().PictureDrawing(path);
    ASSERT_EQ(drawing.StrokeCount(), 1);
    // The two points come from the press at 20,20 and the move to 120,80.
    EXPECT_EQ(drawing.Strokes().front().points.size(), 2u);
    Mouse(QEvent::MouseButtonRelease, {120, 80}, Qt::LeftButton, Qt::NoButton);
    // The late release must not add a second stroke; `drawing` is a reference, so it shows the
    // current state.
    EXPECT_EQ(drawing.StrokeCount(), 1);
    // Yes: the restart goes ahead.
    folder.presenter.answers = {IdYes, IdYes};
    app->SwitchLanguage(7);
    // The refused attempt launched nothing, so the total is exactly one.
    EXPECT_EQ(folder.launcher.calls.size(), 1u);
    EXPECT_TRUE(app->RestartPending());
}

TEST_F(DrawingWiringTest, WithoutADrawingTheLanguageSwitchAsksNothingMore) {
    folder.presenter.answers = {IdYes};
    app->SwitchLanguage(7);
    EXPECT_EQ(folder.presenter.shown.size(), 1u);
    EXPECT_EQ(folder.launcher.calls.size(), 1u);
}

} // namespace

int main(int argc, char** argv) {
    // Widgets need a QApplication, which must exist before any test builds the frame.
    QApplication qtApp(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
