#pragma once

#include "world/levels/LevelDesc.h"

namespace Lumo {

struct LevelStats;

// How a level ends and what the player's next task becomes.
namespace LevelTasks {

// 0 while the task's time has not run out, then 2 (won) when today's score
// reached the task's score, else 1 (lost).
int CheckResult(const LevelTask& task, float elapsed, int todayScore);

// Today's score plus the flag bonus, and the speed bonus in every level but
// the first (global id 0).
int Total(const LevelStats& stats);

// After a win the task index rises past every task whose score the total
// beat; after a loss it drops by one (at the last task at most, never below
// 0).
int AdaptedTaskIndex(const LevelDesc& level, int index, int result, int total);

}  // namespace LevelTasks
}  // namespace Lumo
