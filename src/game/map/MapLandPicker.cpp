/*
 * Hit-tests map lands against their pictures' alpha and keeps each lands vector and plots vector
 * paired by index. SortByBottomEdge reorders both together, and LandAt then walks them in that
 * order. The level limit and play-level rules are plain arithmetic on their arguments.
 */
#include "game/map/MapLandPicker.h"

#include <algorithm>
#include <numeric>

namespace Lumo {

int MapLandPicker::LandAt(const std::vector<MapLayout::Land>& lands, const std::vector<Plot>& plots,
                          int x, int y, int won, const LevelExists& levelExists) {
    constexpr int kOpaque = 255;
    // Only the pairs present in both vectors count; a surplus land or plot is ignored.
    const size_t count = std::min(lands.size(), plots.size());
    for (size_t i = 0; i < count; ++i) {
        const MapLayout::Land& land = lands[i];
        const Plot& plot = plots[i];
        const int localX = x - land.x;
        const int localY = y - land.y;
        if (localX < 0 || localY < 0 || localX >= plot.width || localY >= plot.height ||
            !plot.alphaAt || plot.alphaAt(localX, localY) < kOpaque) {
            continue;
        }
        // An empty levelExists makes every land unreachable.
        const bool reachable =
            land.levelIndex <= won && levelExists && levelExists(land.levelIndex);
        return reachable ? static_cast<int>(i) : -1;
    }
    return -1;
}

void MapLandPicker::SortByBottomEdge(std::vector<MapLayout::Land>& lands,
                                     std::vector<Plot>& plots) {
    const size_t count = std::min(lands.size(), plots.size());
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), 0);
    const auto bottom = [&](size_t i) { return lands[i].y + plots[i].height; };
    // Lands with equal bottom edges keep their file order, because the sort is stable.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return bottom(a) < bottom(b); });
    std::vector<MapLayout::Land> sortedLands;
    std::vector<Plot> sortedPlots;
    for (size_t i : order) {
        sortedLands.push_back(lands[i]);
        sortedPlots.push_back(plots[i]);
    }
    lands = std::move(sortedLands);
    plots = std::move(sortedPlots);
}

bool MapLandPicker::BeyondLevelLimit(int limit, int landCount, int levelIndex) {
    // Example: limit 10 with 40 lands holds back levels 10 and up; a limit of 40 holds back none.
    return limit > 0 && limit < landCount && levelIndex >= limit;
}

int MapLandPicker::PlayLevelIndex(int won) {
    // Example: won 40 gives 39, so the last level replays.
    return std::min(won, kLastLevelIndex);
}

}  // namespace Lumo
