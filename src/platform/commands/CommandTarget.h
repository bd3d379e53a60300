#pragma once

#include <functional>
#include <map>

class CCmdUI;

// Something that can handle commands: the application, the frame, the document and the
// views each own one and register a handler and, where needed, an update rule per id.
class CCommandTarget {
public:
    using Handler = std::function<void(int commandId)>;
    using UpdateRule = std::function<void(CCmdUI&)>;

    void OnCommand(int commandId, std::function<void()> handler);
    void OnCommandRange(int firstId, int lastId, Handler handler);
    void OnUpdate(int commandId, UpdateRule rule);
    void OnUpdateRange(int firstId, int lastId, UpdateRule rule);

    bool HasHandler(int commandId) const;
    bool HasUpdateRule(int commandId) const;

    // True when this target handled the command.
    bool Execute(int commandId) const;
    // True when this target has a rule for the command and ran it.
    bool RunUpdateRule(CCmdUI& ui) const;

private:
    std::map<int, Handler> handlers;
    std::map<int, UpdateRule> updateRules;
};
