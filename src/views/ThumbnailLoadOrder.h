#pragma once

#include <vector>

// One loader's walk over the items: from `start` toward `stop` (excluded), forward when start <
// stop, else backward.
struct LoaderTask {
    int start = 0;
    int stop = 0;

    // The indices visited, limited to 0 .. count - 1.
    std::vector<int> Indices(int count) const;
};

// The item a full load starts at: the one at the strip's scroll position, estimated as if the
// items were spread evenly over the scroll range.
int FirstVisibleItem(int count, int scrollValue, int scrollMaximum);

// The two halves of a full load: forward from the first visible item to the end, and backward
// from the one before it to the beginning.
struct FullLoadTasks {
    LoaderTask forward;
    LoaderTask backward;
};
FullLoadTasks SplitFullLoad(int firstVisible, int count);
