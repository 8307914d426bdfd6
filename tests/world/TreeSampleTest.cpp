#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../assets/TestResourceHost.h"
#include "TempDir.h"
#include "TreeOrchard.h"
#include "assets/ResourceManager.h"
#include "catalog/ResCatalog.h"
#include "platform/files/UserFolders.h"

// The generated sample set beside the test programs: its tree kinds, shape
// templates, phase files and pictures grow real trees.
namespace {

using TreeTest::CountBetween;
using TreeTest::FirstAfter;
using TreeTest::OrchardPlan;
using TreeTest::OrchardRun;

// The sample set's trees with the pictures of the "Game" group, working in
// the program folder where the build writes the set.
class SampleTreeWorld {
public:
    SampleTreeWorld() : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(Lumo::Platform::ProgramFolder());
        resources = std::make_unique<Lumo::ResourceManager>(&host);
        ok = resources->ParseResourcesFile("properties\\resources.xml") &&
             resources->LoadResources("Game");
        catalogue = std::make_unique<Lumo::TImgMgr>(resources.get());
        ok = ok && catalogue->Load() && shapes.LoadTreeShapes() &&
             shapes.LoadTrees(Lumo::TShapeMgr::GetTreesXmlPath());
    }
    ~SampleTreeWorld() {
        shapes.DeleteRoots();
        catalogue.reset();
        Lumo::ResCatalog::DeleteGroupResources(resources.get(), "Game");
        std::filesystem::current_path(previous);
    }

    std::filesystem::path previous;
    LumoTest::TestResourceHost host;
    std::unique_ptr<Lumo::ResourceManager> resources;
    std::unique_ptr<Lumo::TImgMgr> catalogue;
    Lumo::TNodeAffMgr affectors;
    Lumo::TShapeMgr shapes;
    bool ok = false;
};

TEST(TreeSampleTest, EverySampleKindFruitsWithinTwoMinutesUnderTheGardener) {
    std::vector<std::string> kinds;
    {
        SampleTreeWorld world;
        ASSERT_TRUE(world.ok);
        for (const Lumo::TreeDesc& kind : world.shapes.GetTreeKinds()) {
            kinds.push_back(kind.name);
        }
    }
    EXPECT_EQ(kinds.size(), 6u);
    OrchardPlan plan;
    plan.drySeconds = 0;
    plan.pictureSecond = 0;
    for (const std::string& kind : kinds) {
        const OrchardRun run = TreeTest::RunOrchard<SampleTreeWorld>(kind.c_str(), plan);
        for (const char* event : {"flower_appeared", "fruit_appeared", "fruit_ripe"}) {
            EXPECT_GT(CountBetween(run.events, event, 0.0, plan.goodSeconds), 0)
                << kind << " " << event;
        }
    }
}

TEST(TreeSampleTest, TheSampleAppleTreeTellsTheWholeStoryTwiceTheSame) {
    // The golden picture is found from the source tree, not the program folder.
    const std::string golden = std::filesystem::absolute(LumoTest::FixturePath("world/apple_tree_60s.png")).string();
    const OrchardRun first = TreeTest::RunOrchard<SampleTreeWorld>("Apple-tree");
    const OrchardRun second = TreeTest::RunOrchard<SampleTreeWorld>("Apple-tree");
    TreeTest::ExpectOrchardStory(first, second, golden);
}

}  // namespace
