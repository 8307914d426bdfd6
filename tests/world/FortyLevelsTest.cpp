// The gardener reaches the first task of every level of the sample set in
// its time, pests aside; one test per group scene, so they run in parallel.
#include <gtest/gtest.h>

#include <string>

#include "SampleLevelHarness.h"

namespace {

constexpr int kGroups = 5;
constexpr int kLevelsPerGroup = 8;

class FortyLevelsTest : public ::testing::TestWithParam<int> {};

TEST_P(FortyLevelsTest, TheGardenerReachesTheFirstTaskOfEachLevelInTime) {
    const int group = GetParam();
    int previousTarget = 0;
    for (int id = 0; id < kLevelsPerGroup; ++id) {
        const int globalId = group * kLevelsPerGroup + id;
        LevelTest::SampleLevelHarness level;
        ASSERT_TRUE(level.Ok()) << level.Error();
        ASSERT_TRUE(level.Start(globalId, LevelTest::GardenPlan())) << globalId;
        const Lumo::LevelTask task = level.Level().GetTask(0);
        // The targets rise from level to level, and each takes some playing.
        EXPECT_GE(task.score, previousTarget) << globalId;
        previousTarget = task.score;
        level.Run(task.time, task.score);
        EXPECT_GE(level.Score(), task.score) << "level " << globalId;
        EXPECT_GT(level.Elapsed(), task.time * 0.25) << "level " << globalId << " is trivial";
    }
}

INSTANTIATE_TEST_SUITE_P(Groups, FortyLevelsTest, ::testing::Range(0, kGroups));

}  // namespace
