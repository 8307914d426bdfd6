#include "world/levels/LevelDesc.h"

namespace Lumo {

int TreeDesc::GetCost(int list, const std::string& fruitImage) const {
    if (list < 0 || list >= kCostLists) {
        return kUnlistedCost;
    }
    for (const TreeCost& entry : costs[list]) {
        if (entry.name == fruitImage) {
            return entry.cost;
        }
    }
    return kUnlistedCost;
}

LevelTask LevelDesc::GetTask(int i) const {
    if (i < 0 || tasks.empty()) {
        return LevelTask{};
    }
    if (i >= GetTaskCount()) {
        return tasks.back();
    }
    return tasks[i];
}

}  // namespace Lumo
