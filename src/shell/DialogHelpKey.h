#pragma once

#include <QObject>

#include <functional>

// The help key inside the program's dialogs. The frame's F1 item cannot fire while a modal
// dialog blocks the frame, so the key is caught for the whole application while a modal
// dialog is up and asks for the help as the menu item does.
class CDialogHelpKey : public QObject {
    Q_OBJECT
public:
    explicit CDialogHelpKey(std::function<void()> openHelp, QObject* parent = nullptr);
    ~CDialogHelpKey() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> openHelp;
};
