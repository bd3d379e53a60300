// Lays out a fake camera's folder for the launcher script: tessel-fake-camera <folder> [profile]
#include "FakeCameraRoot.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    // Created before the arguments are read: rendering the page's text needs it, and it takes Qt's
    // own options, such as -platform, out of the list.
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    // A leading dash, as in --help, gets the usage text and exit code 2.
    if (arguments.isEmpty() || arguments.size() > 2 || arguments.front().startsWith(u'-')) {
        std::fprintf(stderr, "Usage: tessel-fake-camera FOLDER [PROFILE]\nProfiles: %s\n",
                     qPrintable(FakeCameraRoot::ProfileNames().join(QStringLiteral(", "))));
        return 2;
    }
    QString error;
    const QString profile = arguments.value(1, QStringLiteral("document"));
    if (!FakeCameraRoot::Prepare(arguments.front(), profile, &error)) {
        std::fprintf(stderr, "tessel-fake-camera: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
