/*
 * Walks the chain, skipping null targets, to run a command or decide its state.
 */
#include "platform/commands/CommandRouter.h"

#include "platform/commands/CmdUI.h"
#include "platform/commands/CommandTarget.h"

CCommandRouter::CCommandRouter(ChainProvider chainProvider) : chain(std::move(chainProvider)) {}

bool CCommandRouter::Execute(int commandId) const {
    for (const CCommandTarget* target : chain()) {
        if (target && target->Execute(commandId))
            return true;
    }
    return false;
}

void CCommandRouter::Update(CCmdUI& ui) const {
    bool handled = false;
    for (const CCommandTarget* target : chain()) {
        if (!target)
            continue;
        if (target->RunUpdateRule(ui))
            return;
        // A handler does not end the search: a rule further down the chain still decides.
        handled = handled || target->HasHandler(ui.Id());
    }
    ui.Enable(handled);
}

bool CCommandRouter::IsEnabled(int commandId) const {
    // The probe starts enabled, so a rule that leaves Enable uncalled counts as enabled.
    CCmdUI probe(commandId);
    Update(probe);
    return probe.IsEnabled();
}
