/*
 * Scans the map once and flood-fills each component of the target level when its first sample is
 * met, overwriting samples with a marker so that neither fill nor scan takes them up again. When a
 * fill ends, its queue still lists the whole component, which is flipped if too small.
 */
#include "pagegeometry/SmallComponents.h"

#include <cstddef>
#include <vector>

namespace PageGeom {

namespace {
constexpr int kMinComponentSize = 15;
constexpr int kRowStep[8] = { -1, -1, -1, 0, 0, 1, 1, 1 };
constexpr int kColStep[8] = { -1, 0, 1, -1, 1, -1, 0, 1 };
} // namespace

// Breadth-first flood fill over 8-connected neighbours; the queue doubles as the component's
// member list, so one buffer serves the whole map.
void RemoveSmallComponents(std::uint8_t* map, int rows, int cols, std::uint8_t target)
{
    if (map == nullptr || rows <= 0 || cols <= 0)
        return;
    const bool dark = target == 0;
    const std::uint8_t kept = dark ? 1 : 254;
    const std::uint8_t flipped = dark ? 255 : 0;
    const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
    // One slot per sample is enough: a component cannot outgrow the map, and each one starts again
    // at slot 0.
    std::vector<std::size_t> queue(count);

    for (std::size_t start = 0; start < count; ++start) {
        if (map[start] != target)
            continue;
        std::size_t head = 0;
        std::size_t tail = 0;
        queue[tail++] = start;
        map[start] = kept; // marking on entry keeps a sample from being queued twice
        while (head < tail) {
            const std::size_t at = queue[head++];
            const int r = static_cast<int>(at / static_cast<std::size_t>(cols));
            const int c = static_cast<int>(at % static_cast<std::size_t>(cols));
            for (int d = 0; d < 8; ++d) {
                const int nr = r + kRowStep[d];
                const int nc = c + kColStep[d];
                // Without the column test, a step left from column 0 would land on the end of the
                // previous row.
                if (nr < 0 || nr >= rows || nc < 0 || nc >= cols)
                    continue;
                const std::size_t next = static_cast<std::size_t>(nr) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(nc);
                if (map[next] == target) {
                    map[next] = kept;
                    queue[tail++] = next;
                }
            }
        }
        // By now tail is the component's size: 14 samples are flipped, 15 keep their marker.
        if (tail < static_cast<std::size_t>(kMinComponentSize)) {
            for (std::size_t i = 0; i < tail; ++i)
                map[queue[i]] = flipped;
        }
    }
}

} // namespace PageGeom
