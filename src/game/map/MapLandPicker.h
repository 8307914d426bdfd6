#pragma once

#include <functional>
#include <vector>

#include "game/map/MapLayout.h"

namespace Lumo {

// Which land of the map lies under a point, and the rules of the land choice
// that need no screen: the lands' drawing order and the level limit.
class MapLandPicker {
public:
    static constexpr int kLastLevelIndex = 39;

    // A land's own picture as the hit test sees it: its size and the alpha
    // of a pixel inside it.
    struct Plot {
        int width = 0;
        int height = 0;
        std::function<int(int x, int y)> alphaAt;
    };
    using LevelExists = std::function<bool(int levelIndex)>;

    // The lands are tried in list order. Only a fully opaque pixel hits; any
    // other lets the search go on to the lands behind. The first land hit
    // answers its index when its level exists and is won or current (index
    // at most won), else -1: a locked land hides the lands behind it.
    static int LandAt(const std::vector<MapLayout::Land>& lands, const std::vector<Plot>& plots,
                      int x, int y, int won, const LevelExists& levelExists);

    // Sorts lands and their plots together by the bottom edge of the plot
    // placed at the land's position, smallest first, so nearer lands draw
    // later.
    static void SortByBottomEdge(std::vector<MapLayout::Land>& lands, std::vector<Plot>& plots);

    // A limit above 0 and below the number of lands holds back the lands
    // from that level index on; 0, -1 or a limit past the lands holds none.
    static bool BeyondLevelLimit(int limit, int landCount, int levelIndex);

    // The level the play button starts: the current one, or the last once
    // all are won.
    static int PlayLevelIndex(int won);
};

}  // namespace Lumo
