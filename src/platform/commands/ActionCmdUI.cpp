/*
 * Stores each decision in the base class and passes it on to the action if that still exists.
 */
#include "platform/commands/ActionCmdUI.h"

#include <QAction>
#include <QMenu>

CActionCmdUI::CActionCmdUI(int commandId, QAction* commandAction, QMenu* owningMenu)
    : CCmdUI(commandId), action(commandAction), menu(owningMenu) {}

void CActionCmdUI::Enable(bool on) {
    CCmdUI::Enable(on);
    if (action)
        action->setEnabled(on);
}

void CActionCmdUI::SetCheck(bool on) {
    CCmdUI::SetCheck(on);
    if (!action)
        return;
    // Qt ignores setChecked on an action that is not checkable, so this comes first; unchecking
    // leaves it checkable.
    if (on)
        action->setCheckable(true);
    action->setChecked(on);
}

void CActionCmdUI::SetText(const QString& newText) {
    CCmdUI::SetText(newText);
    if (action)
        action->setText(newText);
}
