// A level of the sample set run twice from one seed tells the same story,
// and looks at 60 s with manure on as its stored picture shows it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../../render/display/GoldenCompare.h"
#include "SampleLevelHarness.h"

namespace {

constexpr int kLevel = 4;

struct SampleLevelRun {
    std::vector<std::string> log;
    int score = 0;
    int attached = 0;
    int harvested = 0;
    std::vector<uint32_t> picture;
};

SampleLevelRun RunSampleLevel() {
    SampleLevelRun run;
    LevelTest::SampleLevelHarness level;
    EXPECT_TRUE(level.Ok()) << level.Error();
    LevelTest::GardenPlan plan;
    plan.manureSecond = 30.0f;
    plan.pictureSecond = 60.0f;
    EXPECT_TRUE(level.Start(kLevel, plan));
    level.Run(120.0f);
    run.log = level.Log();
    run.score = level.Score();
    run.attached = level.Count("item_attached");
    for (const std::string& line : run.log) {
        run.harvested += line.find(" harvest ") != std::string::npos ? 1 : 0;
    }
    run.picture = level.Picture();
    return run;
}

TEST(SampleLevelTest, TwoRunsOfALevelLogTheSameEventsAndScore) {
    const SampleLevelRun first = RunSampleLevel();
    const SampleLevelRun second = RunSampleLevel();
    EXPECT_EQ(first.log, second.log);
    EXPECT_EQ(first.score, second.score);
    // The gardener got leaves onto the trees and harvested their fruit.
    EXPECT_GT(first.attached, 0);
    EXPECT_GT(first.harvested, 0);
    EXPECT_GT(first.score, 0);

    // At 60 s with manure on (FENWOLD_UPDATE_GOLDEN=1 rewrites the picture).
    ASSERT_EQ(first.picture.size(), size_t{LevelTest::kScreenWidth * LevelTest::kScreenHeight});
    EXPECT_EQ(first.picture, second.picture);
    const std::vector<uint32_t> golden =
        LumoTest::LoadGolden(LumoTest::GoldenPath("level_60s.png", "world"), first.picture);
    ASSERT_EQ(golden.size(), first.picture.size());
    LumoTest::ExpectWithinTolerance(LumoTest::Compare(first.picture, golden));
}

}  // namespace
