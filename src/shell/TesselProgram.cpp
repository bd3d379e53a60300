#include "shell/TesselProgram.h"

#include "capture/CameraRootChoice.h"
#include "capture/CompareWindow.h"
#include "capture/SimulatedCameraChoice.h"
#include "capture/SimulatedDeviceCatalog.h"
#include "capture/SysfsDeviceCatalog.h"
#include "capture/VideoDeviceManager.h"
#include "capture/VideoView.h"
#include "shell/MainFrame.h"
#include "base/MessageBoxTypes.h"
#include "base/PathUtils.h"
#include "views/DrawingSession.h"
#include "document/doc/OrdaneDoc.h"
#include "views/PrintLayout.h"

#include <QFileInfo>

CTesselProgram::CTesselProgram(AppEnvironment environment, const QString& simulatedCameraVariable) {
    // The simulated document camera only when asked for; otherwise the system's devices.
    const SimulatedCameraChoice simulated =
        SimulatedCameraChoice::From(environment.arguments, simulatedCameraVariable);
    // A camera folder of its own (a fake camera's) replaces the system's devices; those are
    // then neither used nor switched, and nothing in that folder is switched either.
    const CameraRootChoice root = CameraRootChoice::From(environment.arguments);
    const bool ownDevices = simulated.enabled || !root.folder.isEmpty();
    if (simulated.enabled) {
        SimulatedCameraSetup setup = SimulatedCameraSetup::From(simulated);
        setup.loadString = [this](int id) { return app ? app->LoadString(id) : QString(); };
        cameras = std::make_unique<CSimulatedDeviceCatalog>(std::move(setup));
    }
    else if (!root.folder.isEmpty())
        cameras = std::make_unique<CSysfsDeviceCatalog>(root.SysfsRoot(), root.DeviceFolder());
    else
        cameras = std::make_unique<CSysfsDeviceCatalog>();

    // The device tool's path is read when it is needed, from the loaded configuration. The
    // devices switched off are listed in the user's data folder until they are on again, so a
    // run that ends abnormally leaves them to the next start; the simulated camera touches no
    // real device, not even those.
    std::function<QString()> switchRecord;
    if (!ownDevices) {
        switchRecord = [this] {
            return app ? app->UserDataFolder() + QStringLiteral("/switched-off-devices") : QString();
        };
    }
    devices = std::make_unique<CVideoDeviceManager>(
        *cameras,
        [this, fakeFolder = !root.folder.isEmpty()] {
            if (!app || fakeFolder)
                return QString();
            return CVideoDeviceManager::DeviceToolPath(
                app->ProgramFolder(),
                app->Config().GetString(QStringLiteral("NORMAL"), QStringLiteral("Devcon")));
        },
        std::move(switchRecord));
    environment.deviceManager = devices.get();

    // The live view of live mode, built from what the running application holds.
    environment.liveViewFactory = [this](QWidget* parent) -> ILiveViewPane* {
        if (!app)
            return nullptr;
        COrdaneApp* running = app.get();
        VideoViewContext context;
        context.catalog = cameras.get();
        context.controlMemory = &cameraControls;
        context.drawing = &running->Drawing();
        context.profilePath = running->ProfilePath();
        context.photo.config = &running->Config();
        context.photo.configPath = running->ConfigPath();
        context.photo.documentsFolder = DocumentsFolder();
        context.photo.programFolder = running->ProgramFolder();
        // The temporary folder lives beside the configuration: in the user's data folder when
        // the installed program folder is not writable.
        context.photo.dataFolder = QFileInfo(QFileInfo(running->ConfigPath()).path()).path() + u'/';
        context.photo.messageBoxes = running;
        context.photo.loadString = [running](int id) { return running->LoadString(id); };
        context.document = running->OwnDocument();
        context.cameraModel = [this] { return devices->CameraModel(); };
        context.presetRegionDefined = [running] {
            return running->MainFrame() && running->MainFrame()->PresetRegionDefined();
        };
        context.printScaleMode = [running] {
            return running->MainFrame() ? running->MainFrame()->PrintScaleMode()
                                        : PrintLayout::kFitToPage;
        };
        context.printer = &running->Printer();
        context.printDialog = [running](QPrinter&) {
            return running->RunPrintDialog(running->MainFrame());
        };
        return new CVideoView(std::move(context), parent);
    };
    // Outside live mode Compare shows the picture on view beside the first chosen in the strip.
    environment.comparePictures = [this] {
        if (!app)
            return;
        COrdaneApp* running = app.get();
        if (!compareWindow) {
            CCompareWindow::Hooks hooks;
            hooks.loadString = [running](int id) { return running->LoadString(id); };
            hooks.tell = [running](const QString& text) {
                running->DoMessageBox(text, MessageBox::Ok | MessageBox::IconExclamation);
            };
            hooks.folder = DocumentsFolder();
            compareWindow = std::make_unique<CCompareWindow>(std::move(hooks), running->MainFrame());
        }
        const COrdaneDoc* document = running->OwnDocument();
        const QString shown = document ? document->PathName() : QString();
        const QString chosen = document ? document->FirstChosenPicturePath() : QString();
        compareWindow->PresentPictures(shown, chosen == shown ? QString() : chosen);
        compareWindow->show();
        compareWindow->raise();
        compareWindow->activateWindow();
    };
    environment.cameraPresent = [this] {
        std::vector<VideoDeviceInfo> found;
        return cameras->Enumerate(found) && !found.empty();
    };
    app = std::make_unique<COrdaneApp>(std::move(environment));
}

CTesselProgram::~CTesselProgram() {
    compareWindow.reset(); // a child of the frame
    // The application goes first: its frame holds the live view, which uses the devices.
    app.reset();
}
