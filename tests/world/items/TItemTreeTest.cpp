// The tree item: made only for a tree kind that grows, its climate gauges,
// the manure glow and the anti-pest effects.
#include <gtest/gtest.h>

#include <memory>

#include "SceneItemsTestSupport.h"
#include "TreeTestSupport.h"
#include "render/Graphics.h"
#include "render/MemoryImage.h"
#include "world/items/TItemTree.h"
#include "world/tree/TShape.h"
#include "world/tree/TTree.h"
#include "world/visuals/TParticleSystemMgr.h"

namespace {

using Lumo::FRect;
using Lumo::LumoVector2;
using Lumo::titem_templ;
using Lumo::titem_tree;

// The anti-pest effects' templates are read before the test moves into the
// tree fixture's folder.
class TItemTreeTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the scene path is resolved before the TreeWorld
    // member exists. The particle image also exists before the templates load. Every template gets
    // that same image from the lambda, and it is sized 2 by 2 only afterwards.
    TItemTreeTest()
        : effects([this](const std::string&) { return &particle; }),
          mScenePath(SceneItemsTest::WorldFixture("falling/orchard.lvl")) {
        effects.LoadTemplatesFrom(SceneItemsTest::WorldFixture("falling/anti_pest.xml"));
        particle.SetSize(2, 2);
    }
    void SetUp() override {
        ASSERT_TRUE(world.ok);
        ASSERT_EQ(effects.GetNumTemplates(), 3);
    }

    // Built with true, the tree joins the manager's roots. The static_cast relies on CreateItem
    // giving a titem_tree or null for kTree.
    titem_tree* MakeTree(const char* kind = "Apple-tree") {
        return static_cast<titem_tree*>(
            levels.CreateItem(titem_templ(titem_templ::kTree, kind), true));
    }

    Lumo::MemoryImage particle;
    Lumo::TParticleSystemMgr effects;
    std::string mScenePath;
    TreeTest::TreeWorld world;
    Lumo::TLevelMgr levels{800, 600};
};

// Both kinds give null. The loaded scene then holds just two roots: a tree and fx_leaf.
TEST_F(TItemTreeTest, AKindThatYieldsNoTreeMakesNoItemAndTheSceneSkipsIt) {
    EXPECT_EQ(MakeTree("No-tree"), nullptr);
    EXPECT_EQ(MakeTree("Broken-tree"), nullptr);
    ASSERT_TRUE(levels.LoadLevelItems(mScenePath));
    const auto& roots = levels.GetRoots();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_NE(dynamic_cast<titem_tree*>(roots[0]), nullptr);
    EXPECT_EQ(roots[1]->get_str_id(), "fx_leaf");
}

TEST_F(TItemTreeTest, TheItemKeepsTheTreesShapesAtItsPlaceAndAnswersAFixedBox) {
    titem_tree* item = MakeTree();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->get_tree().get_owner_item(), item);
    // After an update the trunk shape stands at the item's position (400, 500). The box is 300 by
    // 300 from (250, 0), and 250 + 150 centres it on x 400.
    item->set_position_2d(LumoVector2(400.0f, 500.0f));
    item->update(0.01f);
    const LumoVector2 trunk = item->get_tree().get_trunk()->get_world_position_2d();
    EXPECT_FLOAT_EQ(trunk.x, 400.0f);
    EXPECT_FLOAT_EQ(trunk.y, 500.0f);
    EXPECT_NE(item->get_current_image(), nullptr);

    FRect box;
    ASSERT_TRUE(item->get_bounds(box));
    EXPECT_FLOAT_EQ(box.x, 250.0f);
    EXPECT_FLOAT_EQ(box.y, 0.0f);
    EXPECT_FLOAT_EQ(box.width, 300.0f);
    EXPECT_FLOAT_EQ(box.height, 300.0f);

    Lumo::MemoryImage canvas;
    canvas.SetSize(800, 600);
    Lumo::Graphics graphics(&canvas);
    item->draw(graphics);
}

// Limits are inclusive, so values at them, such as 0.25 and 0.8, do not blink. Wetness 0.0 lies
// below its range and blinks with period 0.05. Temperature 0.9 lies past 0.8, blinks, and keeps
// 0.9 as its value.
TEST_F(TItemTreeTest, AGaugeBlinksOnlyWhileTheClimateLiesOutsideTheTreesRange) {
    titem_tree* item = MakeTree();
    ASSERT_NE(item, nullptr);
    EXPECT_FLOAT_EQ(item->get_wetness_gauge().get_value(), 0.5f);
    EXPECT_FLOAT_EQ(item->get_temperature_gauge().low_limit, 0.25f);
    EXPECT_FLOAT_EQ(item->get_temperature_gauge().high_limit, 0.8f);

    item->set_climate(0.25f, 0.8f);  // both at a limit
    EXPECT_FALSE(item->get_wetness_gauge().is_blinking());
    EXPECT_FALSE(item->get_temperature_gauge().is_blinking());

    item->set_climate(0.0f, 0.9f);
    EXPECT_TRUE(item->get_wetness_gauge().is_blinking());
    EXPECT_FLOAT_EQ(item->get_wetness_gauge().get_blink_period(), 0.05f);
    EXPECT_TRUE(item->get_temperature_gauge().is_blinking());
    EXPECT_FLOAT_EQ(item->get_temperature_gauge().get_value(), 0.9f);

    item->set_climate(0.5f, 0.5f);
    EXPECT_FALSE(item->get_wetness_gauge().is_blinking());
    EXPECT_FALSE(item->get_temperature_gauge().is_blinking());
}

TEST_F(TItemTreeTest, TheManureGlowEasesInAndTheWorldResetEndsTheTools) {
    titem_tree* item = MakeTree();
    ASSERT_NE(item, nullptr);
    // Each 0.01 s update closes 8% of the gap to the target: 0 + 1 × 0.08 = 0.08, then 0.08 + 0.92
    // × 0.08 = 0.1536.
    item->set_manure_target(1.0f);
    item->update(0.01f);
    EXPECT_NEAR(item->get_manure_level(), 0.08f, 1e-6);
    item->update(0.01f);
    EXPECT_NEAR(item->get_manure_level(), 0.1536f, 1e-6);

    ASSERT_NE(item->get_clouds(), nullptr);
    ASSERT_NE(item->get_stars(), nullptr);
    EXPECT_FALSE(item->get_clouds()->IsActive());  // silent from the start
    item->set_anti_pest(1.0f);
    EXPECT_TRUE(item->get_clouds()->IsActive());
    item->set_anti_pest(0.5f);
    EXPECT_TRUE(item->get_clouds()->IsActive());
    EXPECT_TRUE(item->get_stars()->IsActive());

    // Once the world resets a listed tree, both effects stop and set_anti_pest(0.5) no longer
    // restarts the stars. The manure level then only shrinks by a factor of 0.92 per step, the
    // same as easing toward 0.
    levels.GetWorld().add_tree_item(item);
    levels.GetWorld().reset();
    EXPECT_FALSE(item->get_clouds()->IsActive());
    EXPECT_FALSE(item->get_stars()->IsActive());
    item->set_anti_pest(0.5f);
    EXPECT_FALSE(item->get_stars()->IsActive());
    const float level = item->get_manure_level();
    item->update(0.01f);
    EXPECT_NEAR(item->get_manure_level(), level * 0.92f, 1e-6);
}

// Loading the next scene while the world lists the old trees with their
// tools running: the world lets go of them before they are deleted, so no
// freed tree is touched (a sanitizer build sees any such read).
TEST_F(TItemTreeTest, ClearingTheLevelEndsTheListedTreesToolsBeforeDeletingThem) {
    // The tree from the first load is listed in the world with its clouds running. A second load
    // of the same scene must empty that list before the old items go.
    ASSERT_TRUE(levels.LoadLevelItems(mScenePath));
    auto* item = dynamic_cast<titem_tree*>(levels.GetRoots().front());
    ASSERT_NE(item, nullptr);
    item->set_anti_pest(1.0f);
    levels.GetWorld().add_tree_item(item);

    ASSERT_TRUE(levels.LoadLevelItems(mScenePath));
    EXPECT_EQ(levels.GetWorld().get_tree_item_count(), 0);
    levels.ClearItems();
    EXPECT_TRUE(levels.GetRoots().empty());
}

TEST_F(TItemTreeTest, TheAntiPestEffectsPlayOverTheCrown) {
    titem_tree* item = MakeTree();
    ASSERT_NE(item, nullptr);
    // After ten 0.01 s updates the clouds have emitted particles. Their position ends no lower
    // than the item's y 500.
    item->set_position_2d(LumoVector2(400.0f, 500.0f));
    item->set_anti_pest(1.0f);
    for (int step = 0; step < 10; ++step) {
        item->update(0.01f);
    }
    float x = 0.0f, y = 0.0f;
    item->get_clouds()->GetPosition(x, y);
    EXPECT_LE(y, 500.0f);
    EXPECT_GT(item->get_clouds()->GetEmitter(0)->GetParticles().size(), 0u);
    // A young tree's effects keep their sizes scaled by its growth.
    EXPECT_GE(item->get_clouds()->GetEmitter(0)->GetSizeStart(), 0.5f);
    EXPECT_LE(item->get_clouds()->GetEmitter(0)->GetSizeStart(), 0.75f);
}

}  // namespace
