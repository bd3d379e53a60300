/*
 * Chooses the next picture: with three left, deleting item 3 opens item 2.
 */
#include "views/ThumbDeleteSteps.h"

DeleteOutcome AfterDelete(int first, int hitIndex, int countAfter) {
    if (first != hitIndex)
        return {-1, first};
    if (first < countAfter)
        return {first, first};
    if (first - 1 >= 0)
        return {first - 1, first - 1};
    return {-1, -1};
}
