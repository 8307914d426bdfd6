// A casual player (CasualGardener: a person new to the garden) wins the
// later sample levels, from the sixth on, in at least 16 of 20 seeds, pests
// and weather in play. Each seed gives the level its own random tables and
// the player his own misses. The first five levels, where the harness scores
// up to a quarter more than the whole game (the first hints, the short
// first gardens), are played through the real screens instead
// (CasualPlayRunCheckTest, 19 of 20 seeds with a quarter to spare). A run
// stops once it has what the check needs, and a level stops once enough
// seeds have won, so the check stays cheap; FENWOLD_PRINT_TABLE=1 plays
// every seed of every level to the end, the first five too, and prints the
// table of wins and of the lowest and middle scores. One case per group
// scene, so they run side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "PestLevelHarness.h"

namespace {

constexpr int kSeeds = 20;
constexpr int kLevelsPerGroup = 8;
constexpr int kGroups = 5;
// The first five levels need this share more than their target; the whole
// game checks them.
constexpr int kFirstLevelsWithSpare = 5;
constexpr double kSpare = 1.25;
constexpr int kWinsLater = 16;

struct SeedScore {
    int score = 0;
    bool won = false;
};

class CasualFortyLevelsTest : public ::testing::TestWithParam<int> {};

TEST_P(CasualFortyLevelsTest, ACasualPlayerWinsEachLevelInMostSeeds) {
    const bool fullTable = std::getenv("FENWOLD_PRINT_TABLE") != nullptr;
    LevelTest::PestLevelHarness level;
    ASSERT_TRUE(level.Ok()) << level.Error();
    for (int id = 0; id < kLevelsPerGroup; ++id) {
        const int globalId = GetParam() * kLevelsPerGroup + id;
        const bool early = globalId < kFirstLevelsWithSpare;
        if (early && !fullTable) {
            continue;
        }
        std::vector<SeedScore> seeds;
        int wins = 0;
        int needed = 0;
        int target = 0;
        for (int seed = 1; seed <= kSeeds && (fullTable || wins < kWinsLater); ++seed) {
            LevelTest::GardenPlan plan;
            plan.player = LevelTest::GardenPlan::kCasualPlayer;
            plan.seed = seed * 7919;
            plan.casualSeed = static_cast<uint32_t>(seed);
            ASSERT_TRUE(level.Begin(globalId, plan)) << "level " << globalId;
            const Lumo::LevelTask task = level.Level().GetTask(0);
            target = task.score;
            needed = early ? static_cast<int>(task.score * kSpare + 0.999) : task.score;
            level.Run(task.time, fullTable ? -1 : needed);
            seeds.push_back({level.Score(), level.Score() >= needed});
            wins += seeds.back().won ? 1 : 0;
        }
        if (!early) {
            EXPECT_GE(wins, kWinsLater) << "level " << globalId << ": the casual player reached "
                                        << needed << " in " << wins << " of " << seeds.size()
                                        << " seeds";
        }
        if (fullTable) {
            std::vector<int> scores;
            for (const SeedScore& seed : seeds) {
                scores.push_back(seed.score);
            }
            std::sort(scores.begin(), scores.end());
            std::printf("| %d | %d | %d | %d / %d | %d | %d |\n", globalId, target, needed, wins,
                        kSeeds, scores.front(), scores[scores.size() / 2]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Groups, CasualFortyLevelsTest, ::testing::Range(0, kGroups));

}  // namespace
