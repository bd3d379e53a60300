#include "ControlPanelDlg.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("camctl"));

    CControlPanelDlg panel(CPortCatalog(),
                           [](QWidget* parent, const QString& text, const QString& title) {
                               QMessageBox::warning(parent, title, text, QMessageBox::Ok);
                           });
    // The panel is the whole program: when it ends, so does camctl.
    panel.exec();
    return 0;
}
