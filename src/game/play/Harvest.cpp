#include "game/play/Harvest.h"

namespace Lumo {
namespace Harvest {

int Value(const TreeDesc& kind, FruitPlace place, const std::string& fruitImage, int growthStep,
          int growthSteps) {
    const int cost = kind.GetCost(place, fruitImage);
    if (place != kOnBranch || growthSteps <= 0) {
        return cost;
    }
    // Integer arithmetic keeps exact multiples from rounding up by a hair.
    const long long scaled = static_cast<long long>(cost) * (growthStep + 1);
    const long long value =
        scaled >= 0 ? (scaled + growthSteps - 1) / growthSteps : scaled / growthSteps;
    return static_cast<int>(value);
}

int PanAt(float screenX) {
    return 4 * static_cast<int>(screenX) - 1600;
}

}  // namespace Harvest
}  // namespace Lumo
