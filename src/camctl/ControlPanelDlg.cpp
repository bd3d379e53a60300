#include "ControlPanelDlg.h"

#include "CameraCommands.h"
#include "DialogBuilder.h"
#include "HoldToRunFilter.h"
#include "PanelFont.h"
#include "PortList.h"
#include "ProgramIcon.h"
#include "RecallBrowseDlg.h"

#include <QPushButton>

namespace {

const QString kOpenPort = QStringLiteral("Open Port");
const QString kClosePort = QStringLiteral("Close Port");

} // namespace

CControlPanelDlg::CControlPanelDlg(const CPortCatalog& catalog, MessageBoxFn messageBox,
                                   QWidget* parent)
    : QDialog(parent), messageBox(std::move(messageBox)) {
    // The panel is the program's main window: it can be minimised but not resized.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(ProgramIcon());
    const PanelLayout::DialogTemplate& layout = PanelLayout::ControlPanel();
    controls = BuildDialog(*this, layout, PanelFont(layout.pointSize));

    portList = qobject_cast<CPortList*>(Control(PanelLayout::kPortList));
    portList->SetCatalog(catalog);
    portList->setCurrentIndex(0);
    toggleButton = qobject_cast<QPushButton*>(Control(PanelLayout::kTogglePort));
    connect(toggleButton, &QPushButton::clicked, this, &CControlPanelDlg::TogglePort);
    ConnectCommands();
}

void CControlPanelDlg::ConnectCommands() {
    holdToRun = new CHoldToRunFilter(
        CameraCommands::kStop, [this](int code) { SendCommand(code); }, this);
    for (const CameraCommands::Command& command : CameraCommands::PanelCommands()) {
        auto* button = qobject_cast<QPushButton*>(Control(command.controlId));
        const int code = command.code;
        switch (command.trigger) {
        case CameraCommands::Trigger::Press:
            holdToRun->Watch(button, command.code);
            break;
        case CameraCommands::Trigger::Click:
            connect(button, &QPushButton::clicked, this, [this, code] { SendCommand(code); });
            break;
        case CameraCommands::Trigger::Recall:
            connect(button, &QPushButton::clicked, this, &CControlPanelDlg::Recall);
            break;
        }
    }
}

void CControlPanelDlg::TogglePort() {
    // A held handle whose device has gone (an adapter pulled out) is closed like an open
    // one: the button says "Close Port", and the next click opens the port afresh.
    if (portHandle.HoldsHandle()) {
        portHandle.Close();
        toggleButton->setText(kOpenPort);
        return;
    }
    if (!portHandle.Open(portList->CurrentDevicePath())) {
        messageBox(this, QStringLiteral("Please make sure the serial port is available!"),
                   QStringLiteral("Attention"));
        return;
    }
    toggleButton->setText(kClosePort);
}

void CControlPanelDlg::SendCommand(int code) {
    // Write errors and time-outs are not reported: the head gives no answer to check.
    (void)portHandle.WriteByte(static_cast<std::uint8_t>(code & 0xFF), writeTimeout);
}

void CControlPanelDlg::Recall() {
    if (!portHandle.IsOpen())
        return;
    SendCommand(CameraCommands::kRecall);
    auto* browser = new CRecallBrowseDlg([this](int code) { SendCommand(code); }, this);
    browser->setAttribute(Qt::WA_DeleteOnClose);
    browser->setWindowModality(Qt::ApplicationModal);
    // However the browser ends (a button, Escape, its close box), the camera leaves it.
    connect(browser, &QDialog::finished, this,
            [this] { SendCommand(CameraCommands::kRecallExit); });
    browser->show();
}
