#pragma once

#include "platform/commands/CmdUI.h"

#include <QPointer>

class QAction;
class QMenu;

// An update rule's view of one menu item or toolbar button: every decision goes straight to
// the action. `menu` is the menu that holds the item (null for a toolbar button), for rules
// that rebuild a part of the menu.
class CActionCmdUI : public CCmdUI {
public:
    CActionCmdUI(int commandId, QAction* action, QMenu* menu);

    void Enable(bool on = true) override;
    void SetCheck(bool on = true) override;
    void SetText(const QString& newText) override;

    QAction* Action() const { return action; }
    QMenu* Menu() const { return menu; }

private:
    QPointer<QAction> action;
    QPointer<QMenu> menu;
};
