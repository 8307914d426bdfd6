/*
 * Gives the lookups and size accounting for the level and tree records: a fruit's cost within one
 * cost list, a level's task with clamped indexing, and the bytes held by a tree kind.
 */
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
    // Indexing is clamped. With 3 tasks, i = 5 gives tasks[2], while a negative i or an empty task
    // list gives the default task.
    if (i < 0 || tasks.empty()) {
        return LevelTask{};
    }
    if (i >= GetTaskCount()) {
        return tasks.back();
    }
    return tasks[i];
}

size_t TreeDesc::HeldBytes() const {
    // Counts the struct plus each string's size() in characters, and each cost entry and phase
    // file name separately.
    size_t bytes = sizeof *this + name.size() + tree_templ.size();
    for (const std::vector<TreeCost>& list : costs) {
        for (const TreeCost& cost : list) {
            bytes += sizeof cost + cost.name.size();
        }
    }
    for (const std::string& file : phase_files) {
        bytes += sizeof file + file.size();
    }
    return bytes;
}

}  // namespace Lumo
