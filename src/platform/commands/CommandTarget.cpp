/*
 * Keeps handlers and update rules in two maps keyed by command id; registering an id again
 * replaces its entry.
 */
#include "platform/commands/CommandTarget.h"

#include "platform/commands/CmdUI.h"

void CCommandTarget::OnCommand(int commandId, std::function<void()> handler) {
    // The wrapper drops the id, so single and range handlers share one map and one call path.
    handlers[commandId] = [h = std::move(handler)](int) { h(); };
}

void CCommandTarget::OnCommandRange(int firstId, int lastId, Handler handler) {
    // Both ends are included: 57616 to 57619 makes four entries, each with its own copy of the
    // handler.
    for (int id = firstId; id <= lastId; ++id)
        handlers[id] = handler;
}

void CCommandTarget::OnUpdate(int commandId, UpdateRule rule) { updateRules[commandId] = std::move(rule); }

void CCommandTarget::OnUpdateRange(int firstId, int lastId, UpdateRule rule) {
    for (int id = firstId; id <= lastId; ++id)
        updateRules[id] = rule;
}

bool CCommandTarget::HasHandler(int commandId) const { return handlers.count(commandId) != 0; }

bool CCommandTarget::HasUpdateRule(int commandId) const { return updateRules.count(commandId) != 0; }

bool CCommandTarget::Execute(int commandId) const {
    auto it = handlers.find(commandId);
    if (it == handlers.end())
        return false;
    // A handler may destroy its own target (a view replaced by another): run a copy.
    Handler handler = it->second;
    handler(commandId);
    return true;
}

bool CCommandTarget::RunUpdateRule(CCmdUI& ui) const {
    auto it = updateRules.find(ui.Id());
    if (it == updateRules.end())
        return false;
    // Copied like the handler in Execute, so a rule may replace its own entry while running.
    UpdateRule rule = it->second;
    rule(ui);
    return true;
}
