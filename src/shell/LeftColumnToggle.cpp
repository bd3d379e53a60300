/*
 * Flips between hidden and shown; sizes saved on hiding may get a new ideal width before showing
 * returns them.
 */
#include "shell/LeftColumnToggle.h"

PaneSize CLeftColumnToggle::Toggle(PaneSize current) {
    leftColumnHidden = !leftColumnHidden;
    if (leftColumnHidden) {
        saved = current;
        return PaneSize{};
    }
    return saved;
}

bool CLeftColumnToggle::SetWidthWhenShown(int ideal) {
    if (!leftColumnHidden)
        return false;
    saved.ideal = ideal;
    return true;
}
