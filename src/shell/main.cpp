#include "shell/OrdaneApp.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication qtApp(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessel"));

    AppEnvironment environment;
    environment.arguments = QCoreApplication::arguments().mid(1);
    COrdaneApp app(environment);
    if (!app.InitInstance()) {
        app.ExitInstance();
        return 1; // start-up failed; the user has been told
    }
    const int loopResult = qtApp.exec();
    const int exitResult = app.ExitInstance();
    return loopResult != 0 ? loopResult : exitResult;
}
