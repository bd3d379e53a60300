#pragma once

#include <vector>

// What a splitter knows of one of its rows or columns: the size it should have and the
// smallest size at which it is still worth showing.
struct PaneSize {
    int ideal = 0;
    int minimum = 0;
};

// Shares `available` pixels (the splitter's length without its bars) among the panes in
// order, as a splitter with ideal sizes does: every pane but the last gets its ideal size
// (none when the ideal is below its minimum) as far as there is room; the last pane takes
// whatever is left; a pane after the first that would get less than its minimum is not
// shown and its room goes to the pane before it. The sizes always add up to `available`.
std::vector<int> LayOutSplitterPanes(const std::vector<PaneSize>& panes, int available);
