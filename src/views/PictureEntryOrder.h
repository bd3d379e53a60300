#pragma once

#include "document/doc/PictureEntry.h"

#include <vector>

// The strip's order: ascending by full path, comparing UTF-16 code units one by one, so
// letter case counts ("Img9" before "img10" before "img9") and no locale is consulted.
bool PathBefore(const PictureEntry& a, const PictureEntry& b);
void SortByPath(std::vector<PictureEntry>& entries);
bool IsSortedByPath(const std::vector<PictureEntry>& entries);
