#include "shell/SplitterLayout.h"

#include <algorithm>
#include <climits>

std::vector<int> LayOutSplitterPanes(const std::vector<PaneSize>& panes, int available) {
    std::vector<int> sizes(panes.size(), 0);
    int room = std::max(0, available);
    for (size_t i = 0; i < panes.size() && room > 0; ++i) {
        const bool last = i + 1 == panes.size();
        int wanted = INT_MAX; // the last pane takes the rest
        if (!last)
            wanted = panes[i].ideal < panes[i].minimum ? 0 : std::max(0, panes[i].ideal);
        if (i != 0 && room < panes[i].minimum) {
            sizes[i - 1] += room; // too small to be seen: the pane before takes the room
            room = 0;
            break;
        }
        sizes[i] = std::min(wanted, room);
        room -= sizes[i];
    }
    return sizes;
}
