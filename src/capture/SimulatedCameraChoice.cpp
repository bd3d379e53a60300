#include "capture/SimulatedCameraChoice.h"

#include "capture/CameraFrameSizeStore.h"

namespace {
// The two high-resolution sizes and the other sizes the simulated camera can be built around.
constexpr QSize kSizes[] = {{2592, 1944}, {2048, 1536}, {3264, 2448}, {1920, 1080}, {1280, 960}, {640, 480}};

void TakeSize(const QString& value, SimulatedCameraChoice& choice) {
    const QSize size = CCameraFrameSizeStore::ParseSize(value.toLower());
    for (const QSize& known : kSizes) {
        if (size == known) {
            choice.width = size.width();
            choice.height = size.height();
        }
    }
}
} // namespace

SimulatedCameraChoice SimulatedCameraChoice::From(const QStringList& arguments,
                                                  const QString& variable) {
    SimulatedCameraChoice choice;
    const QString value = variable.trimmed();
    if (!value.isEmpty() && value != QLatin1String("0")) {
        choice.enabled = true;
        TakeSize(value, choice);
    }
    for (const QString& argument : arguments) {
        if (argument == kSwitch) {
            choice.enabled = true;
        } else if (argument.startsWith(kSwitch + u'=')) {
            choice.enabled = true;
            TakeSize(argument.mid(kSwitch.size() + 1), choice);
        }
    }
    return choice;
}
