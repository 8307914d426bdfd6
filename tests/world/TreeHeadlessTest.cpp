#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TreeOrchard.h"

// The headless check of the tree model on the fixture's small "Apple-tree":
// 120 good seconds, then 30 dry ones, and at 60 s a picture compared with a
// stored one (FENWOLD_UPDATE_GOLDEN=1 rewrites it).
namespace {

using TreeTest::OrchardRun;
using TreeTest::TreeWorld;

std::string GoldenTreePath() {
    const char* root = std::getenv("FENWOLD_TEST_DATA");
    return std::string(root ? root : "tests/fixtures") + "/world/fixture_tree_60s.png";
}

TEST(TreeHeadlessTest, TheAppleTreeGrowsFruitsWithersAndLogsTheSameTwice) {
    const OrchardRun first = TreeTest::RunOrchard<TreeWorld>("Apple-tree");
    const OrchardRun second = TreeTest::RunOrchard<TreeWorld>("Apple-tree");

    TreeTest::ExpectOrchardStory(first, second, GoldenTreePath());
}

}  // namespace
