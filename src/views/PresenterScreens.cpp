/*
 * Picks screen indexes from plain names and counts, without asking the system for its screens.
 */
#include "views/PresenterScreens.h"

namespace PresenterScreens {

int Choose(const QStringList& screens, int mainWindowScreen, const QString& chosen) {
    if (screens.isEmpty())
        return -1;
    if (!chosen.isEmpty()) {
        const int index = int(screens.indexOf(chosen));
        if (index >= 0)
            return index;
    }
    // With the main window on screen 0 of two, this gives 1.
    for (int i = 0; i < screens.size(); ++i) {
        if (i != mainWindowScreen)
            return i;
    }
    return 0;
}

int Next(int screenCount, int current) {
    if (screenCount <= 0)
        return -1;
    // An index out of range restarts at the first screen.
    if (current < 0 || current >= screenCount)
        return 0;
    return (current + 1) % screenCount;
}

} // namespace PresenterScreens
