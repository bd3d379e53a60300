#include "platform/commands/CommandBinder.h"

#include "platform/commands/ActionCmdUI.h"
#include "platform/commands/CommandRouter.h"
#include "platform/resources/MenuBuilder.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {
// Dynamic properties on the Qt objects themselves mark what is connected, so binding a menu again
// after a rebuild connects its new items without making old ones run twice.
constexpr const char* kBoundProperty = "tesselCommandBound";
constexpr const char* kMenuBoundProperty = "tesselMenuBound";
constexpr int kDefaultIdleMilliseconds = 200;
} // namespace

CCommandBinder::CCommandBinder(const CCommandRouter& commandRouter, QObject* parent)
    : QObject(parent), router(commandRouter) {
    idleTimer.setInterval(kDefaultIdleMilliseconds);
    connect(&idleTimer, &QTimer::timeout, this, &CCommandBinder::UpdateToolBars);
    // Qt offers every key press to the focus object as a shortcut override before it looks the
    // key up among the shortcuts; the application sees that event first.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

// The menus and toolbars built from a language module mark their actions this way.
int CCommandBinder::CommandIdOf(const QAction* action) { return CMenuBuilder::CommandIdOf(action); }

void CCommandBinder::SetCommandId(QAction* action, int commandId) { CMenuBuilder::SetCommandId(action, commandId); }

void CCommandBinder::BindAction(QAction* action) {
    if (!action || CommandIdOf(action) == 0 || action->property(kBoundProperty).toBool())
        return;
    action->setProperty(kBoundProperty, true);
    // The id is read when the action fires, so a later SetCommandId takes effect.
    connect(action, &QAction::triggered, this, [this, action] { RunCommand(CommandIdOf(action)); });
    // The shortcut is looked at once, here: it has to be set before binding for the idle update to
    // cover the item.
    if (!action->shortcut().isEmpty()) {
        shortcutActions.append(action);
        if (!idleTimer.isActive())
            idleTimer.start();
    }
}

void CCommandBinder::BindMenu(QMenu* menu) {
    if (!menu)
        return;
    if (!menu->property(kMenuBoundProperty).toBool()) {
        menu->setProperty(kMenuBoundProperty, true);
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenu(menu); });
    }
    // Runs even for a menu that is already bound, to pick up items and submenus added since.
    for (QAction* action : menu->actions()) {
        if (action->menu())
            BindMenu(action->menu());
        else
            BindAction(action);
    }
}

void CCommandBinder::BindMenuBar(QMenuBar* menuBar) {
    for (QAction* action : menuBar->actions()) {
        if (action->menu())
            BindMenu(action->menu());
        else
            BindAction(action);
    }
}

void CCommandBinder::BindToolBar(QToolBar* toolBar) {
    for (QAction* action : toolBar->actions())
        BindAction(action);
    toolBars.append(toolBar);
    if (!idleTimer.isActive())
        idleTimer.start();
}

void CCommandBinder::UpdateMenu(QMenu* menu) {
    // A rule may rebuild part of the menu (the recent-file list): walk a guarded snapshot and
    // skip items that disappeared meanwhile.
    QList<QPointer<QAction>> snapshot;
    for (QAction* action : menu->actions())
        snapshot.append(action);
    for (const QPointer<QAction>& action : snapshot) {
        // The first test catches deleted items, the second those taken out of the menu but still
        // alive.
        if (!action || !menu->actions().contains(action.data()))
            continue;
        const int id = CommandIdOf(action);
        if (id == 0)
            continue;
        CActionCmdUI ui(id, action, menu);
        router.Update(ui);
    }
}

void CCommandBinder::UpdateToolBars() {
    for (const QPointer<QToolBar>& toolBar : toolBars) {
        if (!toolBar || !toolBar->isVisible())
            continue;
        for (QAction* action : toolBar->actions()) {
            const int id = CommandIdOf(action);
            if (id == 0)
                continue;
            CActionCmdUI ui(id, action, nullptr);
            router.Update(ui);
        }
    }
    UpdateShortcutActions();
}

void CCommandBinder::UpdateShortcutActions() {
    for (const QPointer<QAction>& action : shortcutActions) {
        if (!action)
            continue;
        CActionCmdUI ui(CommandIdOf(action), action, nullptr);
        router.Update(ui);
    }
}

bool CCommandBinder::IsBoundShortcut(const QKeySequence& pressed) const {
    for (const QPointer<QAction>& action : shortcutActions) {
        if (!action)
            continue;
        for (const QKeySequence& shortcut : action->shortcuts()) {
            if (shortcut == pressed)
                return true;
        }
    }
    return false;
}

bool CCommandBinder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && !shortcutActions.isEmpty()) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // A shortcut item disabled by a state that has since ended (an operation's wait, a
        // busy worker) would swallow the key; its rule decides again now.
        if (IsBoundShortcut(QKeySequence(key->keyCombination())))
            UpdateShortcutActions();
    }
    return QObject::eventFilter(watched, event);
}

bool CCommandBinder::RunCommand(int commandId) {
    if (commandId == 0 || !router.IsEnabled(commandId))
        return false;
    const QPointer<CCommandBinder> alive(this);
    const bool ran = router.Execute(commandId);
    if (!alive)
        return ran;
    // The command may have changed what the others are allowed to do (an operation leaves an
    // undo step): the toolbar and the shortcuts follow at once rather than on the next idle
    // update, so a shortcut pressed right after it already works.
    UpdateToolBars();
    return ran;
}
