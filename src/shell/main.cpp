#include "capture/SimulatedCameraChoice.h"
#include "base/CommandLineInfo.h"
#include "shell/TerminationSignals.h"
#include "shell/TesselProgram.h"

#include <QApplication>

#include <cstdio>

namespace {

const char kUsage[] =
    "Usage: tessel [OPTION]... [PICTURE]\n"
    "Photograph, straighten and recognise documents with a USB document camera.\n"
    "PICTURE (BMP, JPEG, PNG or TIFF) is opened at start.\n"
    "\n"
    "  -r                          restart: wait for the closing copy instead of refusing\n"
    "  --simulated-camera[=WxH]    use the simulated document camera (2592x1944 or 2048x1536)\n"
    "  --v4l2-root=FOLDER          take the cameras from FOLDER/sys and FOLDER/dev (a fake\n"
    "                              camera's, see scripts/fake-camera.sh) and switch none\n"
    "  -h, --help                  show this help and exit\n"
    "      --version               show the version and exit\n"
    "\n"
    "TESSEL_SIMULATED_CAMERA=1 (or =2048x1536) also chooses the simulated camera.\n";

} // namespace

int main(int argc, char* argv[]) {
    // Before the toolkit starts, so these work without a display.
    switch (CommandLineInfo::Find(argc, argv)) {
    case CommandLineInfo::Request::Help:
        std::fputs(kUsage, stdout);
        return 0;
    case CommandLineInfo::Request::Version:
        std::fputs("tessel " TESSEL_VERSION "\n", stdout);
        return 0;
    case CommandLineInfo::Request::None:
        break;
    }

    QApplication qtApp(argc, argv);
    // From here on, a termination signal ends the program through its exit step below.
    CTerminationSignals terminationSignals;
    QCoreApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessel"));

    AppEnvironment environment;
    environment.arguments = QCoreApplication::arguments().mid(1);
    CTesselProgram program(environment, qEnvironmentVariable(qPrintable(SimulatedCameraChoice::kVariable)));
    COrdaneApp& app = program.App();
    QObject::connect(&terminationSignals, &CTerminationSignals::Received, &app, &COrdaneApp::EndOnSignal);
    if (!app.InitInstance()) {
        app.ExitInstance();
        // The running copy took the picture over; otherwise start-up failed and the user has
        // been told.
        return app.HandedOver() ? 0 : 1;
    }
    // A signal that came while start-up still ran ends the program now.
    const int loopResult = app.EndSignal() != 0 ? 128 + app.EndSignal() : qtApp.exec();
    const int exitResult = app.ExitInstance();
    return loopResult != 0 ? loopResult : exitResult;
}
