#pragma once

#include <QString>

#include <optional>

// What an update rule decides for one menu item or toolbar button. The user-interface side
// applies the result to its action; rules that need the menu itself use a derived class.
class CCmdUI {
public:
    explicit CCmdUI(int commandId) : id(commandId) {}
    virtual ~CCmdUI() = default;
    CCmdUI(const CCmdUI&) = delete;
    CCmdUI& operator=(const CCmdUI&) = delete;

    int Id() const { return id; }

    virtual void Enable(bool on = true) { enabled = on; }
    virtual void SetCheck(bool on = true) { checked = on; }
    virtual void SetText(const QString& newText) { text = newText; }

    bool IsEnabled() const { return enabled; }
    bool IsChecked() const { return checked; }
    const std::optional<QString>& Text() const { return text; }

private:
    int id;
    bool enabled = true;
    bool checked = false;
    std::optional<QString> text;
};
