/*
 * Tests for the shape manager: it publishes itself as the global instance only while it lives, and
 * it loads tree kinds from an XML fixture. A loaded kind carries periods, a fruiting phase,
 * climate ranges, phase files and per-phase costs. Attributes left out get defaults, an unknown
 * name gives an empty kind, and a failed load drops the kinds loaded before.
 */
#include <gtest/gtest.h>

#include "LevelTestSupport.h"
#include "world/tree/TShapeMgr.h"

namespace {

using LevelTest::LevelFixture;
using Lumo::TreeDesc;
using Lumo::TShapeMgr;

TEST(TShapeMgrTest, PublishesItselfWhileItLives) {
    {
        TShapeMgr shapes;
        // The instance pointer is set on construction and cleared on destruction, so it is null
        // once the scope closes.
        EXPECT_EQ(TShapeMgr::GetInstance(), &shapes);
    }
    EXPECT_EQ(TShapeMgr::GetInstance(), nullptr);
}

TEST(TShapeMgrTest, AnAttributelessTreeGetsTheDefaults) {
    TShapeMgr shapes;
    ASSERT_TRUE(shapes.LoadTrees(LevelFixture("trees.xml")));
    // The fixture's kind without attributes gets every period as 5 s, fruiting from phase 10,
    // rotting in 8 s, a fall velocity of 200, and full 0..1 wet and temperature ranges.
    TreeDesc kind = shapes.GetTreeKind("");
    EXPECT_FLOAT_EQ(kind.wither_leafs_period, 5.0f);
    EXPECT_FLOAT_EQ(kind.tear_off_leafs_period, 5.0f);
    EXPECT_FLOAT_EQ(kind.wither_branches_period, 5.0f);
    EXPECT_FLOAT_EQ(kind.tear_off_branches_period, 5.0f);
    EXPECT_FLOAT_EQ(kind.grow_delay, 5.0f);
    EXPECT_FLOAT_EQ(kind.flowers_grow_period, 5.0f);
    EXPECT_FLOAT_EQ(kind.fruits_grow_period, 5.0f);
    EXPECT_EQ(kind.fruiting_start_phase_idx, 10);
    EXPECT_FLOAT_EQ(kind.fruits_rot_period, 8.0f);
    EXPECT_FLOAT_EQ(kind.fruits_fall_velocity, 200.0f);
    EXPECT_FLOAT_EQ(kind.wet_min, 0.0f);
    EXPECT_FLOAT_EQ(kind.wet_max, 1.0f);
    EXPECT_FLOAT_EQ(kind.temp_min, 0.0f);
    EXPECT_FLOAT_EQ(kind.temp_max, 1.0f);
    EXPECT_TRUE(kind.phase_files.empty());
}

TEST(TShapeMgrTest, ATreeReadsPeriodsClimatePhasesAndCosts) {
    TShapeMgr shapes;
    ASSERT_TRUE(shapes.LoadTrees(LevelFixture("trees.xml")));
    EXPECT_EQ(shapes.GetTreeKindCount(), 2);
    TreeDesc apple = shapes.GetTreeKind("Apple-tree");
    EXPECT_EQ(apple.tree_templ, "Apple-tree");
    EXPECT_FLOAT_EQ(apple.wither_leafs_period, 8.0f);
    EXPECT_FLOAT_EQ(apple.wither_leafs_quarter, 2.0f);
    EXPECT_FLOAT_EQ(apple.tear_off_leafs_quarter, 3.0f);
    EXPECT_EQ(apple.fruiting_start_phase_idx, 3);
    EXPECT_FLOAT_EQ(apple.fruits_fall_velocity, 150.0f);
    EXPECT_FLOAT_EQ(apple.wet_min, 0.2f);
    EXPECT_FLOAT_EQ(apple.temp_max, 0.9f);
    EXPECT_EQ(apple.phase_files, (std::vector<std::string>{"apple_0.xml", "apple_1.xml"}));
    // The first argument indexes costs by phase list: phase 0 prices apple at 30, phase 2 has a
    // single entry for its list 2, and phase 1 has none.
    EXPECT_EQ(apple.GetCost(0, "apple"), 30);
    EXPECT_EQ(apple.GetCost(2, "apple_rotten"), 100);
    ASSERT_EQ(apple.costs[2].size(), 1u);
    EXPECT_EQ(apple.costs[2][0].list, 2);
    EXPECT_TRUE(apple.costs[1].empty());
}

TEST(TShapeMgrTest, UnknownNamesAndFailedLoadsAnswerTheEmptyKind) {
    TShapeMgr shapes;
    ASSERT_TRUE(shapes.LoadTrees(LevelFixture("trees.xml")));
    // Names are matched with case, so the lower-case spelling finds nothing.
    TreeDesc missing = shapes.GetTreeKind("apple-tree");
    EXPECT_TRUE(missing.name.empty());
    EXPECT_TRUE(missing.phase_files.empty());

    // A failed load also drops the kinds loaded before, and an empty path succeeds with none
    // loaded.
    EXPECT_FALSE(shapes.LoadTrees(LevelFixture("broken.xml")));
    EXPECT_EQ(shapes.GetTreeKindCount(), 0);
    EXPECT_TRUE(shapes.LoadTrees(""));
    EXPECT_EQ(shapes.GetTreeKindCount(), 0);
}

}  // namespace
