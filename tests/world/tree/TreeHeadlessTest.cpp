#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TreeOrchard.h"
#include "TempDir.h"

// The headless check of the tree model on the fixture's small "Apple-tree":
// 120 good seconds, then 30 dry ones, and at 60 s a picture compared with a
// stored one (FENWOLD_UPDATE_GOLDEN=1 rewrites it).
namespace {

using TreeTest::OrchardRun;
using TreeTest::TreeWorld;

TEST(TreeHeadlessTest, TheAppleTreeGrowsFruitsWithersAndLogsTheSameTwice) {
    const OrchardRun first = TreeTest::RunOrchard<TreeWorld>("Apple-tree");
    const OrchardRun second = TreeTest::RunOrchard<TreeWorld>("Apple-tree");

    TreeTest::ExpectOrchardStory(first, second, LumoTest::FixturePath("world/fixture_tree_60s.png"));
}

}  // namespace
