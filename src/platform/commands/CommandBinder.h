#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class CCommandRouter;
class QAction;
class QEvent;
class QKeySequence;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

// Connects menus and toolbars that carry command ids to the command router: a triggered
// action runs its command, a menu runs the update rules of its items when it opens, and the
// toolbar buttons and the menu items with a shortcut are brought up to date on a short idle
// timer (a shortcut only fires while its item is enabled, and a closed menu is never updated).
// Because that timer can lag behind the state, the shortcut items are also brought up to date
// as soon as a command has run and whenever a key that one of them carries is pressed, before
// Qt decides whether the shortcut may fire.
class CCommandBinder : public QObject {
    Q_OBJECT
public:
    explicit CCommandBinder(const CCommandRouter& router, QObject* parent = nullptr);

    // The command id an action carries; 0 for separators, popups and foreign actions.
    static int CommandIdOf(const QAction* action);
    static void SetCommandId(QAction* action, int commandId);

    void BindMenuBar(QMenuBar* menuBar);
    void BindMenu(QMenu* menu); // with its submenus
    void BindToolBar(QToolBar* toolBar);
    void BindAction(QAction* action);

    void UpdateMenu(QMenu* menu);
    // The idle update: toolbar buttons and menu items that have a shortcut.
    void UpdateToolBars();

    // Runs a command only when its update rule lets it run (a shortcut can fire while the
    // item is stale). True when it ran.
    bool RunCommand(int commandId);

    void SetIdleInterval(int milliseconds) { idleTimer.setInterval(milliseconds); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateShortcutActions();
    bool IsBoundShortcut(const QKeySequence& pressed) const;

    const CCommandRouter& router;
    QTimer idleTimer;
    QList<QPointer<QToolBar>> toolBars;
    QList<QPointer<QAction>> shortcutActions;
};
