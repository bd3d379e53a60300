#include "capture/SimulatedCameraChoice.h"
#include "capture/SimulatedDeviceCatalog.h"
#include "capture/SysfsDeviceCatalog.h"
#include "capture/VideoDeviceManager.h"
#include "capture/VideoView.h"
#include "shell/CommandLineInfo.h"
#include "shell/OrdaneApp.h"
#include "shell/PathUtils.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <memory>

namespace {

const char kUsage[] =
    "Usage: tessel [OPTION]... [PICTURE]\n"
    "Photograph, straighten and recognise documents with a USB document camera.\n"
    "PICTURE (BMP, JPEG, PNG or TIFF) is opened at start.\n"
    "\n"
    "  -r                          restart: wait for the closing copy instead of refusing\n"
    "  --simulated-camera[=WxH]    use the simulated document camera (2592x1944 or 2048x1536)\n"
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
    QCoreApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessel"));

    AppEnvironment environment;
    environment.arguments = QCoreApplication::arguments().mid(1);

    // The simulated document camera only when asked for; otherwise the system's devices.
    const SimulatedCameraChoice simulated = SimulatedCameraChoice::From(
        environment.arguments, qEnvironmentVariable(qPrintable(SimulatedCameraChoice::kVariable)));
    std::unique_ptr<CVideoDeviceCatalog> cameras;
    if (simulated.enabled)
        cameras = std::make_unique<CSimulatedDeviceCatalog>(simulated.width, simulated.height);
    else
        cameras = std::make_unique<CSysfsDeviceCatalog>();

    // The device tool's path is read when it is needed, from the loaded configuration.
    COrdaneApp* running = nullptr;
    CVideoDeviceManager devices(*cameras, [&running] {
        if (!running)
            return QString();
        return CVideoDeviceManager::DeviceToolPath(
            running->ProgramFolder(),
            running->Config().GetString(QStringLiteral("NORMAL"), QStringLiteral("Devcon")));
    });
    environment.deviceManager = &devices;

    // The live view of live mode, built from what the running application holds.
    environment.liveViewFactory = [&running, &devices, &cameras](QWidget* parent) -> ILiveViewPane* {
        if (!running)
            return nullptr;
        COrdaneApp* app = running;
        VideoViewContext context;
        context.catalog = cameras.get();
        context.profilePath = app->ProfilePath();
        context.photo.config = &app->Config();
        context.photo.configPath = app->ConfigPath();
        context.photo.documentsFolder = DocumentsFolder();
        context.photo.programFolder = app->ProgramFolder();
        // The temporary folder lives beside the configuration: in the user's data folder when
        // the installed program folder is not writable.
        context.photo.dataFolder = QFileInfo(QFileInfo(app->ConfigPath()).path()).path() + u'/';
        context.photo.messageBoxes = app;
        context.photo.loadString = [app](int id) { return app->LoadString(id); };
        context.document = app->OwnDocument();
        context.cameraModel = [&devices] { return devices.CameraModel(); };
        // The preset capture region belongs to the picture view, which does not offer one yet.
        context.presetRegionDefined = [] { return false; };
        return new CVideoView(std::move(context), parent);
    };

    COrdaneApp app(environment);
    running = &app;
    if (!app.InitInstance()) {
        app.ExitInstance();
        // The running copy took the picture over; otherwise start-up failed and the user has
        // been told.
        return app.HandedOver() ? 0 : 1;
    }
    const int loopResult = qtApp.exec();
    const int exitResult = app.ExitInstance();
    return loopResult != 0 ? loopResult : exitResult;
}
