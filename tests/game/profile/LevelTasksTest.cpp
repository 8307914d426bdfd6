/*
 * Tests the level scoring rules. CheckResult keeps a level running until the task's time, then
 * calls it won when the score reaches the task's score. LevelStats adds flag and speed bonuses to
 * the day's score, and Total sums them. AdaptedTaskIndex picks the next task from the outcome and
 * the total.
 */
#include <gtest/gtest.h>

#include "game/profile/LevelStats.h"
#include "game/profile/LevelTasks.h"

namespace {

using Lumo::LevelStats;
namespace LevelTasks = Lumo::LevelTasks;

// A score on level 3 after 120 s, so global id 0 does not shut off the speed bonus.
LevelStats Scored(int score) {
    LevelStats stats;
    stats.todayScore = score;
    stats.elapsed = 120.0f;
    stats.levelGlobalId = 3;
    return stats;
}

TEST(LevelTasksTest, TheLevelRunsUntilItsTaskTimeAndIsWonExactlyAtTheTaskScore) {
    const Lumo::LevelTask task{1000, 120.0f, 0};
    EXPECT_EQ(LevelTasks::CheckResult(task, 119.99f, 5000), LevelStats::kRunning);
    EXPECT_EQ(LevelTasks::CheckResult(task, 120.0f, 1000), LevelStats::kWon);
    EXPECT_EQ(LevelTasks::CheckResult(task, 120.0f, 999), LevelStats::kLost);
}

// The rounding applies to the sum: four kept flags give 30, three give 22.5 rounded up to 23, and
// none give 0.
TEST(LevelTasksTest, EachKeptFlagPaysThreeQuartersOfAPercentRoundedUp) {
    LevelStats stats = Scored(1000);
    EXPECT_EQ(stats.GetFlagBonus(), 30);
    stats.noFruitEaten = false;
    EXPECT_EQ(stats.GetFlagBonus(), 23);
    stats.noBranchTornOff = stats.noFruitRotted = stats.noLeafEaten = false;
    EXPECT_EQ(stats.GetFlagBonus(), 0);
}

TEST(LevelTasksTest, TheSpeedBonusPaysForReachingTheTargetEarly) {
    struct Case {
        float goalTime;
        int bonus;
    };
    const Case cases[] = {{60.0f, 35}, {90.0f, 18}, {91.0f, 0}, {0.0f, 0}};
    for (const Case& c : cases) {
        LevelStats stats = Scored(1000);
        stats.goalTime = c.goalTime;
        EXPECT_EQ(stats.GetRatioBonus(), c.bonus) << c.goalTime;
    }
    // Zero elapsed time pays no speed bonus even when a goal time is set.
    LevelStats noTime = Scored(1000);
    noTime.elapsed = 0.0f;
    noTime.goalTime = 1.0f;
    EXPECT_EQ(noTime.GetRatioBonus(), 0);
}

TEST(LevelTasksTest, TheFirstLevelPaysNoSpeedBonus) {
    LevelStats stats = Scored(1000);
    stats.goalTime = 60.0f;
    EXPECT_EQ(LevelTasks::Total(stats), 1000 + 30 + 35);
    stats.levelGlobalId = 0;
    EXPECT_EQ(LevelTasks::Total(stats), 1000 + 30);
}

TEST(LevelTasksTest, AWinRaisesTheTaskPastEveryScoreBeatenAndALossLowersItByOne) {
    Lumo::LevelDesc level;
    level.tasks = {{1000, 60.0f, 0}, {1500, 90.0f, 1}, {2000, 120.0f, 2}};
    struct Case {
        int index;
        int result;
        int total;
        int next;
    };
    // A win moves to the highest task whose score the total strictly beats. 1600 beats 1000 and
    // 1500, giving 1. 1500 beats only 1000, giving 0. 2500 beats all three and is capped at 2. A
    // loss steps down one task, never below 0.
    const Case cases[] = {
        {0, LevelStats::kWon, 1600, 1}, {0, LevelStats::kWon, 1500, 0},
        {0, LevelStats::kWon, 2500, 2}, {2, LevelStats::kWon, 9000, 2},
        {2, LevelStats::kLost, 0, 1},   {0, LevelStats::kLost, 0, 0},
        {7, LevelStats::kLost, 0, 1},  // beyond the last task: from the last
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LevelTasks::AdaptedTaskIndex(level, c.index, c.result, c.total), c.next)
            << c.index << " " << c.result << " " << c.total;
    }
    const Lumo::LevelDesc noTasks;
    EXPECT_EQ(LevelTasks::AdaptedTaskIndex(noTasks, 0, LevelStats::kWon, 5000), 0);
}

}  // namespace
