#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TreeOrchard.h"

// The headless check of the tree model on the fixture's small "Apple-tree":
// 120 good seconds, then 30 dry ones, and at 60 s a picture compared with a
// stored one (FENWOLD_UPDATE_GOLDEN=1 rewrites it).
namespace {

using TreeTest::CountBetween;
using TreeTest::EventRecorder;
using TreeTest::FirstAfter;
using TreeTest::Lines;
using TreeTest::OrchardPlan;
using TreeTest::OrchardRun;
using TreeTest::TreeWorld;

std::string GoldenTreePath() {
    const char* root = std::getenv("FENWOLD_TEST_DATA");
    return std::string(root ? root : "tests/fixtures") + "/world/apple_tree_60s.png";
}

TEST(TreeHeadlessTest, TheAppleTreeGrowsFruitsWithersAndLogsTheSameTwice) {
    const OrchardRun first = TreeTest::RunOrchard<TreeWorld>("Apple-tree");
    const OrchardRun second = TreeTest::RunOrchard<TreeWorld>("Apple-tree");
    ASSERT_FALSE(first.events.empty());
    EXPECT_EQ(Lines(first.events), Lines(second.events));

    // A good climate: the crown grows and a fruit runs its whole life.
    const OrchardPlan plan;
    const double good = plan.goodSeconds;
    EXPECT_GT(first.phaseThreeAt, 0.0);
    EXPECT_LE(first.phaseThreeAt, good);
    for (const char* event : {"flower_appeared", "flower_grew", "fruit_appeared", "fruit_ripe",
                              "fruit_falling", "fruit_landed", "fruit_rotted"}) {
        EXPECT_GT(CountBetween(first.events, event, 0.0, good), 0) << event;
    }
    const double landed = FirstAfter(first.events, "fruit_landed", 0.0);
    const double rotted = FirstAfter(first.events, "fruit_rotted", landed);
    EXPECT_GE(rotted - landed, 8.0 - 0.015);
    EXPECT_LE(rotted, good);
    EXPECT_EQ(CountBetween(first.events, "too_dry", 0.0, good), 0);

    // Then dry: told once; leaves wither every 3 s; a branch withers, falls
    // and grows again young.
    const double end = good + plan.drySeconds;
    EXPECT_EQ(CountBetween(first.events, "too_dry", good, end), 1);
    std::vector<double> withered;
    for (const EventRecorder::Entry& e : first.events) {
        if (e.name == "leaf_withered" && e.time > good) {
            withered.push_back(e.time);
        }
    }
    EXPECT_GE(withered.size(), 4u);
    for (size_t i = 1; i < withered.size(); ++i) {
        EXPECT_NEAR(withered[i] - withered[i - 1], 3.0, 0.05) << i;
    }
    EXPECT_GE(CountBetween(first.events, "branch_withered", good, end), 1);
    EXPECT_GE(CountBetween(first.events, "branch_torn_off", good, end), 1);
    EXPECT_TRUE(first.regrown);

    ASSERT_EQ(first.picture.size(), size_t{LumoTest::kGoldenWidth * LumoTest::kGoldenHeight});
    EXPECT_EQ(first.picture, second.picture);
    const std::vector<uint32_t> golden = LumoTest::LoadGolden(GoldenTreePath(), first.picture);
    ASSERT_EQ(golden.size(), first.picture.size());
    LumoTest::ExpectWithinTolerance(LumoTest::Compare(first.picture, golden));
}

}  // namespace
