// A level run twice from one seed tells the same story.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelHarness.h"

namespace {

std::vector<std::string> RunLevel(int& attached) {
    LevelTest::LevelHarness level;
    EXPECT_TRUE(level.Ok());
    EXPECT_TRUE(level.Start(LevelTest::LevelPlan()));
    level.Run(120.0f);
    attached = level.Count("item_attached");
    return level.Log();
}

TEST(LevelHarnessTest, TwoRunsOfALevelLogTheSameEvents) {
    int attachedFirst = 0;
    int attachedSecond = 0;
    const std::vector<std::string> first = RunLevel(attachedFirst);
    const std::vector<std::string> second = RunLevel(attachedSecond);
    EXPECT_EQ(first, second);
    // The gardener got leaves onto the tree, and the tree grew on them.
    EXPECT_GT(attachedFirst, 0);
    EXPECT_GT(first.size(), 20u);
}

}  // namespace
