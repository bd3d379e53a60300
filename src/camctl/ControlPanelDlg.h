#pragma once

#include "PortCatalog.h"
#include "SerialPort.h"

#include <QDialog>
#include <QHash>

#include <chrono>
#include <functional>

class CHoldToRunFilter;
class CPortList;
class QPushButton;

// "Document Camera Control": the camera head's control panel. Every button writes one
// command byte to the serial port chosen in the port list.
class CControlPanelDlg : public QDialog {
    Q_OBJECT
public:
    // Shows a message with an OK button; tests answer it instead of a modal box.
    using MessageBoxFn =
        std::function<void(QWidget* parent, const QString& text, const QString& title)>;

    static constexpr std::chrono::milliseconds kWriteTimeout{5000};

    CControlPanelDlg(const CPortCatalog& catalog, MessageBoxFn messageBox,
                     QWidget* parent = nullptr);

    // Opens the chosen port when closed, closes it when open.
    void TogglePort();
    // Writes the low byte of `code` when the port is open; otherwise does nothing.
    void SendCommand(int code);
    bool IsPortOpen() const { return portHandle.IsOpen(); }

    // How long one write may keep the panel waiting for a device that does not take it.
    void SetWriteTimeout(std::chrono::milliseconds timeout) { writeTimeout = timeout; }
    // The clock those waits are measured with.
    void SetClock(CSerialPort::Clock clock) { portHandle.SetClock(std::move(clock)); }

    QWidget* Control(int id) const { return controls.value(id); }

private:
    void ConnectCommands();
    void Recall();

    CSerialPort portHandle;
    MessageBoxFn messageBox;
    std::chrono::milliseconds writeTimeout = kWriteTimeout;
    QHash<int, QWidget*> controls;
    CPortList* portList = nullptr;
    QPushButton* toggleButton = nullptr;
    CHoldToRunFilter* holdToRun = nullptr;
};
