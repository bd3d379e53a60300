#pragma once

// What follows the deletion of the selected items, the first of which was `first`:
// when the deletion started from that item (the one under the context menu or the first
// selected one when Delete was pressed), the picture that took its place is opened, or the
// one before it when the deleted item was the last; otherwise nothing is opened.
struct DeleteOutcome {
    int open = -1;    // the item to select and open, -1 for none
    int current = -1; // the strip's current index afterwards
};
DeleteOutcome AfterDelete(int first, int hitIndex, int countAfter);
