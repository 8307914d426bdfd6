// A level run twice from one seed tells the same story.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "LevelHarness.h"

namespace {

struct LevelRun {
    std::vector<std::string> log;
    int attached = 0;
    std::vector<uint32_t> picture;
};

LevelRun RunLevel() {
    LevelRun run;
    LevelTest::LevelHarness level;
    EXPECT_TRUE(level.Ok());
    EXPECT_TRUE(level.Start(LevelTest::LevelPlan()));
    level.Run(120.0f);
    run.attached = level.Count("item_attached");
    run.log = level.Log();
    run.picture = level.Picture();
    return run;
}

TEST(LevelHarnessTest, TwoRunsOfALevelLogTheSameEventsAndShowTheSamePicture) {
    const LevelRun first = RunLevel();
    const LevelRun second = RunLevel();
    EXPECT_EQ(first.log, second.log);
    // The gardener got leaves onto the tree, and the tree grew on them.
    EXPECT_GT(first.attached, 0);
    EXPECT_GT(first.log.size(), 20u);

    // At 60 s with manure on (FENWOLD_UPDATE_GOLDEN=1 rewrites the picture).
    ASSERT_EQ(first.picture.size(), size_t{LumoTest::kGoldenWidth * LumoTest::kGoldenHeight});
    EXPECT_EQ(first.picture, second.picture);
    const std::vector<uint32_t> golden =
        LumoTest::LoadGolden(LumoTest::GoldenPath("fixture_level_60s.png", "world"), first.picture);
    ASSERT_EQ(golden.size(), first.picture.size());
    LumoTest::ExpectWithinTolerance(LumoTest::Compare(first.picture, golden));
}

}  // namespace
