/*
 * Picks the camera folder out of the command-line arguments.
 */
#include "capture/CameraRootChoice.h"

#include <QDir>

CameraRootChoice CameraRootChoice::From(const QStringList& arguments) {
    CameraRootChoice choice;
    for (const QString& argument : arguments) {
        if (argument.startsWith(kSwitch + u'=')) {
            const QString folder = argument.mid(kSwitch.size() + 1);
            // Made absolute at once, so a later change of working directory does not move it; an
            // empty value means the system's folders.
            choice.folder = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
        }
    }
    return choice;
}
