#pragma once

#include <functional>
#include <vector>

class CCmdUI;
class CCommandTarget;

// Routes a command id through the targets in order (active view, document, frame,
// application); the first one that knows the id handles it. The chain is asked for anew on
// every command because views come and go.
class CCommandRouter {
public:
    using ChainProvider = std::function<std::vector<const CCommandTarget*>()>;

    explicit CCommandRouter(ChainProvider chain);

    // True when some target handled the command.
    bool Execute(int commandId) const;

    // Runs the update rule of the first target that has one. Without a rule, a command that
    // some target handles is enabled and one that nobody handles is disabled.
    void Update(CCmdUI& ui) const;

    // The update result without side effects on widgets: would the command run now?
    bool IsEnabled(int commandId) const;

private:
    ChainProvider chain;
};
