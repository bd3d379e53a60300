/*
 * Works out which rows a full load visits and in what order, without threads or widgets.
 */
#include "views/ThumbnailLoadOrder.h"

std::vector<int> LoaderTask::Indices(int count) const {
    std::vector<int> indices;
    const int step = start < stop ? 1 : -1;
    for (int i = start; i != stop; i += step) {
        if (i < 0 || i >= count)
            break;
        indices.push_back(i);
    }
    return indices;
}

int FirstVisibleItem(int count, int scrollValue, int scrollMaximum) {
    if (scrollMaximum <= 0 || count <= 0)
        return 0;
    // The product is formed in long long so that a long list cannot overflow int.
    return int((long long)(count - 1) * scrollValue / scrollMaximum);
}

FullLoadTasks SplitFullLoad(int firstVisible, int count) {
    // With item 3 first of 10, the tasks visit 3 to 9 and 2 down to 0. With item 0 the backward
    // task starts at its stop and is empty.
    return {LoaderTask{firstVisible, count}, LoaderTask{firstVisible - 1, -1}};
}
