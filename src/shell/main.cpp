/*
 * Runs the program from command line to exit status. Help, version and a simulated camera value
 * that is not understood are settled from argv alone and return before a QApplication exists.
 * After that the order matters: the application object, the signal catcher, then CTesselProgram,
 * whose COrdaneApp goes through InitInstance, the event loop and ExitInstance. The status is 2 for
 * a bad camera value, 1 for a failed start, and otherwise comes from the loop or from
 * ExitInstance.
 */
#include "capture/SimulatedCameraChoice.h"
#include "base/CommandLineInfo.h"
#include "shell/TerminationSignals.h"
#include "shell/TesselProgram.h"

#include <QApplication>

#include <cstdio>

namespace {

// Only text: SimulatedCameraChoice::From does the reading, so a change to the items or ranges it
// takes has to be repeated here by hand.
const char kUsage[] =
    "Usage: tessel [OPTION]... [PICTURE]\n"
    "Photograph, straighten and recognise documents with a USB document camera.\n"
    "PICTURE (BMP, JPEG, PNG or TIFF) is opened at start.\n"
    "\n"
    "  -r                          restart: wait for the closing copy instead of refusing\n"
    "  --simulated-camera[=ITEM,...]  use the simulated document camera; items:\n"
    "                              2592x1944 or 2048x1536  preferred frame size; 3264x2448,\n"
    "                              1920x1080, 1280x960 or 640x480 for a camera that\n"
    "                              offers neither of those two\n"
    "                              lean=P        camera lean: far edge P % shorter (0-20)\n"
    "                              turn=D        page turned by D degrees (-15 to 15)\n"
    "                              lamp=left|right[:P]  lamp at one side, the other P %\n"
    "                                            darker (0-30, default 30)\n"
    "                              shadow[=P]    shadow band P % darker (0-60, default 35)\n"
    "                              curl=P        book curl, lines bow P % of the page (0-2)\n"
    "                              every=S       played pictures change every S seconds\n"
    "                                            (default 3; 0: picked in the properties)\n"
    "                              play=PATH     show a picture or a folder of pictures;\n"
    "                                            the rest of the value is the path\n"
    "                              session=NAME|PATH  play a scripted session: letters10,\n"
    "                                            book12, spreads12 or a script file; the\n"
    "                                            rest of the value is the name or path\n"
    "  --v4l2-root=FOLDER          take the cameras from FOLDER/sys and FOLDER/dev (a fake\n"
    "                              camera's, see scripts/fake-camera.sh) and switch none\n"
    "  -h, --help                  show this help and exit\n"
    "      --version               show the version and exit\n"
    "\n"
    "TESSEL_SIMULATED_CAMERA=1 (or a value as above) also chooses the simulated camera.\n"
    "Example: tessel --simulated-camera=lean=12,lamp=left,shadow\n";

} // namespace

int main(int argc, char* argv[]) {
    // Before the toolkit starts, so these work without a display.
    switch (CommandLineInfo::Find(argc, argv)) {
    case CommandLineInfo::Request::Help:
        std::fputs(kUsage, stdout);
        return 0;
    case CommandLineInfo::Request::Version:
        // TESSEL_VERSION has to be a string literal, because it is joined to its neighbours at
        // compile time.
        std::fputs("tessel " TESSEL_VERSION "\n", stdout);
        return 0;
    case CommandLineInfo::Request::None:
        break;
    }

    // A simulated camera value that is not understood ends the program before any window.
    {
        // Built by hand from argv, without the program name, because QCoreApplication::arguments()
        // needs an application object and there is none yet.
        QStringList arguments;
        for (int i = 1; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        const SimulatedCameraChoice simulated = SimulatedCameraChoice::From(
            arguments, QString::fromLocal8Bit(qgetenv("TESSEL_SIMULATED_CAMERA")));
        if (!simulated.error.isEmpty()) {
            std::fprintf(stderr, "tessel: %s\nTry 'tessel --help' for the values.\n",
                         simulated.error.toLocal8Bit().constData());
            return 2;
        }
    }

    QApplication qtApp(argc, argv);
    // From here on, a termination signal ends the program through its exit step below.
    CTerminationSignals terminationSignals;
    // Qt derives its default settings and data locations from these two names, so they are set
    // before the program object is built.
    QCoreApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessel"));

    AppEnvironment environment;
    environment.arguments = QCoreApplication::arguments().mid(1);
    // Declared after qtApp and terminationSignals and so destroyed before them: the windows it
    // owns must be gone before the QApplication is.
    CTesselProgram program(environment, qEnvironmentVariable(qPrintable(SimulatedCameraChoice::kVariable)));
    COrdaneApp& app = program.App();
    // Connected before InitInstance, so a signal reported during start-up is recorded as well; the
    // check of EndSignal() below then skips the event loop.
    QObject::connect(&terminationSignals, &CTerminationSignals::Received, &app, &COrdaneApp::EndOnSignal);
    if (!app.InitInstance()) {
        app.ExitInstance();
        // The running copy took the picture over; otherwise start-up failed and the user has
        // been told.
        return app.HandedOver() ? 0 : 1;
    }
    // A signal that came while start-up still ran ends the program now.
    const int loopResult = app.EndSignal() != 0 ? 128 + app.EndSignal() : qtApp.exec();
    // Needed on both ways here, whether the loop ran or a signal skipped it.
    const int exitResult = app.ExitInstance();
    // The loop's status wins over the exit step's. With EndSignal() at 15 the result is 128 + 15 =
    // 143 whatever ExitInstance returned; after a loop that ended with 0, the value of
    // ExitInstance is passed on.
    return loopResult != 0 ? loopResult : exitResult;
}
