#pragma once

#include "capture/CameraControlMemory.h"
#include "shell/OrdaneApp.h"

#include <memory>

class CCompareWindow;
class CVideoDeviceCatalog;
class CVideoDeviceManager;

// The whole program as it runs: the application object with the camera devices (the
// system's, or the simulated document camera when the command line or the environment asks
// for it) and the live view that live mode shows. The executable runs one; the end-to-end
// test runs one on a temporary program folder.
class CTesselProgram {
public:
    // `environment.arguments` is the command line without the program name;
    // `simulatedCameraVariable` the value of TESSEL_SIMULATED_CAMERA.
    CTesselProgram(AppEnvironment environment, const QString& simulatedCameraVariable);
    ~CTesselProgram();
    CTesselProgram(const CTesselProgram&) = delete;
    CTesselProgram& operator=(const CTesselProgram&) = delete;

    COrdaneApp& App() { return *app; }

private:
    std::unique_ptr<CVideoDeviceCatalog> cameras;
    std::unique_ptr<CVideoDeviceManager> devices;
    CCameraControlMemory cameraControls; // what the user set on each camera in this run
    std::unique_ptr<COrdaneApp> app;
    std::unique_ptr<CCompareWindow> compareWindow; // two photographs side by side, once opened
};
