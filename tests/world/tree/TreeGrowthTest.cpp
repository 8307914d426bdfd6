#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "TreeTestSupport.h"

namespace {

using Lumo::LumoVector2;
using Lumo::tbranch;
using Lumo::tree;
using Lumo::tshape;
using TreeTest::TreeWorld;

class TreeGrowthTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.ok);
        apple.reset(world.shapes.CreateTree("Apple-tree"));
        ASSERT_NE(apple, nullptr);
        trunk = apple->get_trunk();
        trunk->set_alpha(1.0f);
    }
    tshape* Find(tshape* root, int id) {
        std::vector<tshape*> found;
        tshape::collect_by_id(root, id, found);
        return found.empty() ? nullptr : found[0];
    }

    TreeWorld world;
    std::unique_ptr<tree> apple;
    tbranch* trunk = nullptr;
};

TEST_F(TreeGrowthTest, ABranchTakesTheNextPhaseAndItsNewShapesComeHidden) {
    tshape* next = apple->get_phase_root(1);
    Find(next, 5)->set_alpha(0.0f);  // leaves of the phase roots are hidden
    tshape* branch = Find(trunk, 2);
    ASSERT_TRUE(apple->grow_branch(static_cast<tbranch*>(branch)));
    EXPECT_EQ(branch->get_phase(), 1);
    EXPECT_EQ(branch->get_shape_template()->id, TreeTest::kBranch1);
    // Leaf 5 and bud 6 are new; leaf 3 and bud 4 were there already.
    ASSERT_NE(Find(branch, 5), nullptr);
    EXPECT_FLOAT_EQ(Find(branch, 5)->get_alpha(), 0.0f);
    EXPECT_EQ(Find(branch, 5)->get_parent(), branch);
    EXPECT_EQ(Find(branch, 6)->get_tree(), apple.get());
    // While it blends it does not grow again.
    EXPECT_FALSE(apple->grow_branch(static_cast<tbranch*>(branch)));
    for (int update = 0; update < 40; ++update) {
        world.affectors.Update(0.01f);
    }
    // The children move where the next phase puts them; the branch stays.
    EXPECT_FLOAT_EQ(Find(branch, 5)->get_position_2d().y, Find(next, 5)->get_position_2d().y);
    EXPECT_FLOAT_EQ(branch->get_position_2d().y, -36.0f);
    // After the last phase there is nothing to grow into.
    tshape* last = Find(apple->get_phase_root(3), 2);
    last->set_phase(3);
    EXPECT_FALSE(apple->grow_branch(static_cast<tbranch*>(last)));
}

TEST_F(TreeGrowthTest, TheGrowingBranchKeepsItsSizeOnScreenUnlessAPictureIsMissing) {
    struct Case {
        const char* image;
        LumoVector2 scale;
    };
    // The phase-0 trunk picture is 8 x 40, the phase-1 one 10 x 58.
    const Case cases[] = {
        {"fx_trunk0", LumoVector2(8.0f / 10.0f, 40.0f / 58.0f)},
        {"no_such_picture", LumoVector2(1.0f, 1.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        std::unique_ptr<tree> fresh(world.shapes.CreateTree("Apple-tree"));
        tbranch* freshTrunk = fresh->get_trunk();
        freshTrunk->get_drawable().set_anim(c.image, -1, 0.0f);
        ASSERT_TRUE(fresh->grow_branch(freshTrunk));
        EXPECT_FLOAT_EQ(freshTrunk->get_scale_2d().x, c.scale.x);
        EXPECT_FLOAT_EQ(freshTrunk->get_scale_2d().y, c.scale.y);
        EXPECT_EQ(freshTrunk->get_image_name(), "fx_trunk1");
    }
}

TEST_F(TreeGrowthTest, ARipeFruitBendsItsBranchChainAndTheReleaseSwingsIt) {
    tshape* branch = Find(trunk, 2);
    EXPECT_EQ(apple->start_bend(trunk, 0.07f, 0.5f), nullptr);  // no parent
    EXPECT_EQ(apple->start_bend(branch, 0.07f, 1.0f), nullptr);
    EXPECT_EQ(apple->start_bend(branch, 0.0f, 0.5f), nullptr);
    Lumo::SwingRecord* record = apple->start_bend(branch, 2.0f, 0.5f);
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(record->strength, 1.0f);
    // Only the branch bends: the chain stops below the trunk.
    EXPECT_EQ(record->animations.size(), 1u);
    EXPECT_EQ(world.affectors.GetCount(), 1u);
    apple->end_swing(record);
    EXPECT_TRUE(apple->get_swing_records().empty());
    EXPECT_TRUE(world.affectors.HasAffectors(branch));
}

TEST_F(TreeGrowthTest, TheSwingAngleFollowsTheSideTheBranchGrowsTo) {
    trunk->set_position_2d(LumoVector2(400.0f, 500.0f));
    tshape* branch = Find(trunk, 2);
    // Branch 2 leans to the right (its angle -0.5 turns it clockwise) and its
    // leaf sits right of the trunk.
    ASSERT_GT(Find(branch, 3)->get_world_position_2d().x, 400.0f);
    EXPECT_NEAR(tree::swing_angle(branch, 0.4f), 0.4f * 0.5235988f, 1e-6f);
    EXPECT_NEAR(tree::swing_angle(branch, 3.0f), 0.5235988f, 1e-6f);  // clamped to 1
    EXPECT_EQ(tree::swing_angle(trunk, 0.4f), 0.0f);                  // no parent
    // Mirrored, it leans and swings the other way.
    branch->set_angle_2d(0.5f);
    EXPECT_NEAR(tree::swing_angle(branch, 0.4f), -0.4f * 0.5235988f, 1e-6f);
}

}  // namespace
