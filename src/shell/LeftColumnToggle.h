#pragma once

#include "shell/SplitterLayout.h"

// Hiding and showing the left column (command 32794). Hiding remembers the column's ideal
// and minimum width as they are at that moment and gives it none; showing gives back what
// was remembered, so the column returns as the user last left it.
class CLeftColumnToggle {
public:
    bool IsHidden() const { return leftColumnHidden; }
    // The column's new sizes, from its `current` ones.
    PaneSize Toggle(PaneSize current);
    // While hidden, the width the column will come back at (a new thumbnail size asks for a
    // new width); the column itself stays hidden. False when the column is shown.
    bool SetWidthWhenShown(int ideal);

private:
    bool leftColumnHidden = false;
    PaneSize saved;
};
