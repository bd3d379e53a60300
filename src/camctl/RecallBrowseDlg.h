#pragma once

#include <QDialog>
#include <QHash>

#include <functional>

class QAbstractButton;

// "Recall Browe": browses the pictures stored in the camera. Each button sends its byte
// through the panel; how the dialog is closed is the panel's concern.
class CRecallBrowseDlg : public QDialog {
    Q_OBJECT
public:
    using Sender = std::function<void(int code)>;

    explicit CRecallBrowseDlg(Sender sendCommand, QWidget* parent = nullptr);

    QAbstractButton* Control(int id) const;

private:
    QHash<int, QWidget*> controls;
};
