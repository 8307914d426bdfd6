/*
 * Decides a level's outcome, its final total, and the task index the next attempt uses.
 */
#include "game/profile/LevelTasks.h"

#include <algorithm>

#include "game/profile/LevelStats.h"

namespace Lumo {
namespace LevelTasks {

int CheckResult(const LevelTask& task, float elapsed, int todayScore) {
    if (task.time > elapsed) {
        // Once elapsed reaches the task's time the level is decided; a score equal to the target
        // wins.
        return LevelStats::kRunning;
    }
    return todayScore >= task.score ? LevelStats::kWon : LevelStats::kLost;
}

int Total(const LevelStats& stats) {
    int total = stats.todayScore + stats.GetFlagBonus();
    if (stats.levelGlobalId != 0) {
        total += stats.GetRatioBonus();
    }
    return total;
}

int AdaptedTaskIndex(const LevelDesc& level, int index, int result, int total) {
    const int count = level.GetTaskCount();
    if (result == LevelStats::kWon) {
        // A total must beat the next task's score strictly: with scores 100, 200, 300 at index 0,
        // a total of 250 moves to index 1 and stops there.
        while (index < count - 1 && total > level.GetTask(index + 1).score) {
            ++index;
        }
        return index;
    }
    if (result == LevelStats::kLost) {
        const int limited = index >= count - 1 ? count - 1 : index;
        return std::max(limited - 1, 0);
    }
    return index;
}

}  // namespace LevelTasks
}  // namespace Lumo
