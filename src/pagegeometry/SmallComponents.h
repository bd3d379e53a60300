#pragma once

#include <cstdint>

namespace PageGeom {

// Speck removal on a two-level map (0 dark, 255 light), rows x cols bytes without padding:
// every 8-connected component of the target level (0 or 255) with fewer than 15 samples is
// flipped to the other level; the kept samples are marked 1 (dark) or 254 (light).
void RemoveSmallComponents(std::uint8_t* map, int rows, int cols, std::uint8_t target);

} // namespace PageGeom
