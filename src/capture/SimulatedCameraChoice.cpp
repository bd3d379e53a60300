/*
 * Turns the environment value and then the command-line arguments into one choice; either source
 * can enable the camera, and neither can switch it off again.
 */
#include "capture/SimulatedCameraChoice.h"

namespace {
void TakeSize(const QString& value, SimulatedCameraChoice& choice) {
    // Any other text leaves the size as it was, so an unknown size still enables the camera.
    if (value.compare(QLatin1String("2048x1536"), Qt::CaseInsensitive) == 0) {
        choice.width = 2048;
        choice.height = 1536;
    }
}
} // namespace

SimulatedCameraChoice SimulatedCameraChoice::From(const QStringList& arguments,
                                                  const QString& variable) {
    SimulatedCameraChoice choice;
    const QString value = variable.trimmed();
    // Empty and "0" count as not set.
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
