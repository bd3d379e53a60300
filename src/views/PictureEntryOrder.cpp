/*
 * Sorts picture entries by path and checks that order, both through one comparison so that they
 * cannot disagree.
 */
#include "views/PictureEntryOrder.h"

#include <algorithm>

bool PathBefore(const PictureEntry& a, const PictureEntry& b) {
    const ushort* left = a.path.utf16();
    const ushort* right = b.path.utf16();
    return std::lexicographical_compare(left, left + a.path.size(), right, right + b.path.size());
}

// Stable, so entries with equal paths keep their relative order.
void SortByPath(std::vector<PictureEntry>& entries) { std::stable_sort(entries.begin(), entries.end(), PathBefore); }

bool IsSortedByPath(const std::vector<PictureEntry>& entries) {
    return std::is_sorted(entries.begin(), entries.end(), PathBefore);
}
