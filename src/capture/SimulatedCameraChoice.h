#pragma once

#include <QString>
#include <QStringList>

// Whether the simulated document camera stands in for the real devices. Only an explicit
// switch chooses it: the command-line switch "--simulated-camera" (or
// "--simulated-camera=2048x1536") or the environment variable TESSEL_SIMULATED_CAMERA set to
// "1" (or "2048x1536"). Its preferred frame size is 2592 x 1944 unless 2048 x 1536 is asked for;
// 3264x2448, 1920x1080, 1280x960 or 640x480 make it a camera that offers neither of the two.
struct SimulatedCameraChoice {
    static inline const QString kSwitch = QStringLiteral("--simulated-camera");
    static inline const QString kVariable = QStringLiteral("TESSEL_SIMULATED_CAMERA");

    bool enabled = false;
    int width = 2592;
    int height = 1944;

    // `arguments` without the program name; `variable` the environment variable's value.
    static SimulatedCameraChoice From(const QStringList& arguments, const QString& variable);
};
