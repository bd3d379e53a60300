/*
 * Turns client sizes into pane sizes with integer arithmetic alone; InitialPaneSizes combines the
 * single formulas for the first layout.
 */
#include "shell/PaneLayout.h"

#include <algorithm>

namespace PaneLayout {

int LeftColumnWidthForStrip(int stripHeight) {
    return kMinimumPaneSize + (4 * (stripHeight - kMinimumPaneSize)) / 9;
}

int EstimatedStripHeight(int clientWidth) { return 2 * clientWidth / 3 - clientWidth / 30; }

// The divisions round down separately: a height of 780 gives 520 + 60 + 195 = 775 and leaves 5 for
// the panel row.
int StripRowHeight(int clientHeight) { return 2 * clientHeight / 3 + clientHeight / 13 + clientHeight / 4; }

int PictureRowHeight(bool recognitionPaneOpen, int clientHeight) {
    return std::max(kMinimumPaneSize, recognitionPaneOpen ? clientHeight / 2 : 2 * clientHeight);
}

InitialPanes InitialPaneSizes(QSize client) {
    InitialPanes panes;
    // A client width of 900 estimates a strip of 570, hence a column of 10 + 2240 / 9 = 258.
    panes.leftColumn = LeftColumnWidthForStrip(EstimatedStripHeight(client.width()));
    panes.rightColumn = client.width() - panes.leftColumn;
    panes.stripRow = StripRowHeight(client.height());
    panes.panelRow = client.height() - panes.stripRow;
    panes.pictureRow = 2 * client.height(); // the recognition pane starts closed
    panes.recognitionRow = 0;
    return panes;
}

} // namespace PaneLayout
