/*
 * Turns a request's button ids and icon into Qt's own, runs the box, and turns the clicked widget
 * back into the id that the request gave it. The widget-to-id map is local to one call, so nothing
 * carries over from one box to the next.
 */
#include "shell/QtMessageBoxPresenter.h"

#include "base/MessageBoxRequest.h"
#include "base/MessageBoxTypes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <map>

namespace {

QMessageBox::StandardButton StandardButtonOf(int id) {
    using namespace MessageBox;
    switch (id) {
    case IdOk: return QMessageBox::Ok;
    case IdCancel: return QMessageBox::Cancel;
    case IdAbort: return QMessageBox::Abort;
    case IdRetry: return QMessageBox::Retry;
    case IdIgnore: return QMessageBox::Ignore;
    case IdYes: return QMessageBox::Yes;
    case IdNo: return QMessageBox::No;
    case IdClose: return QMessageBox::Close;
    case IdHelp: return QMessageBox::Help;
    default: return QMessageBox::NoButton;
    }
}

QMessageBox::Icon IconOf(MessageBoxIcon icon) {
    switch (icon) {
    case MessageBoxIcon::Error: return QMessageBox::Critical;
    case MessageBoxIcon::Question: return QMessageBox::Question;
    case MessageBoxIcon::Exclamation: return QMessageBox::Warning;
    case MessageBoxIcon::Information: return QMessageBox::Information;
    case MessageBoxIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

int CQtMessageBoxPresenter::Present(const MessageBoxRequest& request) {
    // An open modal dialog comes before the active window as owner, so the box belongs to the
    // dialog the user is in. With neither, the box has no parent.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    QMessageBox box(owner);
    box.setIcon(IconOf(request.icon));
    box.setWindowTitle(request.caption);
    box.setText(request.text);
    std::map<QAbstractButton*, int> ids;
    for (const MessageBoxButton& button : request.buttons) {
        // An id without a case above becomes NoButton, for which Qt makes no widget; that button
        // is left out.
        QPushButton* widget = box.addButton(StandardButtonOf(button.id));
        if (!widget)
            continue;
        if (!button.text.isEmpty())
            widget->setText(button.text);
        ids[widget] = button.id;
        if (button.id == request.defaultButton)
            box.setDefaultButton(widget);
        if (button.id == request.escapeButton)
            box.setEscapeButton(widget);
    }
    box.exec();
    const auto found = ids.find(box.clickedButton());
    if (found != ids.end())
        return found->second;
    // Reached when no mapped button was clicked. Escape 2 with default 1 answers 2; escape 0 with
    // default 1 answers 1.
    return request.escapeButton != 0 ? request.escapeButton : request.defaultButton;
}
