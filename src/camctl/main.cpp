/*
 * Answers a help or version request with text on standard output, or else starts Qt and runs the
 * control panel as a modal dialog. Each of these paths ends with status 0; what exec() returns is
 * not used.
 */
#include "ControlPanelDlg.h"
#include "base/CommandLineInfo.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

int main(int argc, char* argv[]) {
    // Before the toolkit starts, so these work without a display.
    switch (CommandLineInfo::Find(argc, argv)) {
    case CommandLineInfo::Request::Help:
        std::fputs("Usage: camctl [OPTION]\n"
                   "Control panel of the document camera over its serial line: light, focus,\n"
                   "zoom and the stored positions.\n"
                   "\n"
                   "  -h, --help     show this help and exit\n"
                   "      --version  show the version and exit\n",
                   stdout);
        return 0;
    case CommandLineInfo::Request::Version:
        std::fputs("camctl " TESSEL_VERSION "\n", stdout);
        return 0;
    case CommandLineInfo::Request::None:
        break;
    }

    // Has to exist before the panel, since Qt allows no widget without it; declared first, it is
    // also destroyed last.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("camctl"));

    // The panel hands over the text before the title, while QMessageBox::warning takes the title
    // first, hence the swap.
    CControlPanelDlg panel(CPortCatalog(),
                           [](QWidget* parent, const QString& text, const QString& title) {
                               QMessageBox::warning(parent, title, text, QMessageBox::Ok);
                           });
    // The panel is the whole program: when it ends, so does camctl.
    panel.exec();
    return 0;
}
