#pragma once

#include <QSize>

// The arithmetic of the main frame's panes. W and H are the frame's client width and height;
// every division is an integer division.
namespace PaneLayout {

constexpr int kMinimumPaneSize = 10;

// The left column as wide as a strip of 4:3 thumbnails `stripHeight` tall needs.
int LeftColumnWidthForStrip(int stripHeight);
// The strip height the left column is sized for before the strip exists: 2W/3 - W/30.
int EstimatedStripHeight(int clientWidth);
// The thumbnail strip's row: 2H/3 + H/13 + H/4, leaving the control panel what is left.
int StripRowHeight(int clientHeight);
// The picture's row: half the client height opens the recognition pane below it, twice the
// client height closes it (never below the minimum pane size).
int PictureRowHeight(bool recognitionPaneOpen, int clientHeight);

// The ideal sizes the frame gives its splitters when it creates its panes.
struct InitialPanes {
    int leftColumn = 0;  // outer splitter, column 0
    int rightColumn = 0; // outer splitter, column 1
    int stripRow = 0;    // left splitter, row 0
    int panelRow = 0;    // left splitter, row 1
    int pictureRow = 0;  // right splitter, row 0
    int recognitionRow = 0;
};
InitialPanes InitialPaneSizes(QSize client);

} // namespace PaneLayout
