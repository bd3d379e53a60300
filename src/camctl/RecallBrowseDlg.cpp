/*
 * Builds the browse dialog from its layout template and connects each button to the byte it sends.
 * The command table and the template are joined by control id, so the widgets must be built before
 * the loop looks them up.
 */
#include "RecallBrowseDlg.h"

#include "CameraCommands.h"
#include "DialogBuilder.h"

#include <QAbstractButton>
#include <QApplication>

CRecallBrowseDlg::CRecallBrowseDlg(Sender sendCommand, QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    const PanelLayout::DialogTemplate& layout = PanelLayout::RecallBrowse();
    // The template asks for the system face; the desktop's own font stands in for it.
    QFont font = QApplication::font();
    font.setPointSize(layout.pointSize);
    controls = BuildDialog(*this, layout, font);

    for (const CameraCommands::Command& command : CameraCommands::RecallCommands()) {
        QAbstractButton* button = Control(command.controlId);
        // Copied into the lambda, since the loop variable is gone when a click arrives.
        const int code = command.code;
        connect(button, &QAbstractButton::clicked, this,
                [sendCommand, code] { sendCommand(code); });
    }
}

// Null for an unknown id or for a widget that is not a button.
QAbstractButton* CRecallBrowseDlg::Control(int id) const {
    return qobject_cast<QAbstractButton*>(controls.value(id));
}
