// Falling leaves handled by the player: caught, dropped on buds or beside
// them, and the sprays that grow several leaves at once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SceneItemsTestSupport.h"
#include "TreeTestSupport.h"
#include "world/items/TFallLeaf.h"
#include "world/items/TItemTree.h"
#include "world/tree/TShape.h"
#include "world/tree/TTree.h"
#include "world/tree/TTreeShapes.h"

namespace {

using Lumo::FallingItemDesc;
using Lumo::tfall_leaf;
using Lumo::titem_templ;
using Lumo::tshape;

// Records the listener calls as words, in the order they arrive.
class ListenerLog : public Lumo::tfall_leaf_listener {
public:
    void on_item_grabbed(tfall_leaf*) override { events.push_back("grabbed"); }
    void on_item_dropped(tfall_leaf*) override { events.push_back("dropped"); }
    void on_item_attached(tfall_leaf*) override { events.push_back("attached"); }
    std::vector<std::string> events;
};

// A hand-built tree: a trunk with trunkBuds buds and a branch with
// branchBuds buds and one leaf.
struct BuiltTree {
    // Owns the tree and builds its shapes in the world. The trunk's buds come first, then a branch
    // holding one leaf and then its buds, and every shape is then given this tree.
    BuiltTree(TreeTest::TreeWorld& world, int trunkBuds, int branchBuds)
        : grown(std::make_unique<Lumo::tree>(world.shapes.GetTreeKind("Apple-tree"))) {
        tshape* trunk = world.Make(TreeTest::kTrunk0);
        grown->set_trunk(static_cast<Lumo::tbranch*>(trunk));
        for (int i = 0; i < trunkBuds; ++i) {
            trunkSide.push_back(world.Add(TreeTest::kBud, trunk));
        }
        tshape* branch = world.Add(TreeTest::kBranch0, trunk);
        leaf = world.Add(TreeTest::kLeaf, branch);
        for (int i = 0; i < branchBuds; ++i) {
            onBranch.push_back(world.Add(TreeTest::kBud, branch));
        }
        std::vector<tshape*> all;
        tshape::collect_all(trunk, all);
        for (tshape* shape : all) {
            shape->set_tree(grown.get());
        }
    }
    // Counts the buds that report themselves grown.
    static int CountGrown(const std::vector<tshape*>& buds) {
        int count = 0;
        for (tshape* bud : buds) {
            count += bud->is_grown() ? 1 : 0;
        }
        return count;
    }

    std::unique_ptr<Lumo::tree> grown;
    std::vector<tshape*> trunkSide;
    std::vector<tshape*> onBranch;
    tshape* leaf = nullptr;
};

class TFallLeafTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(world.ok); }

    // Builds a leaf of the given type, named "leaf" plus the type (type 3 gives "leaf3"), with the
    // fx_leaf animation, reporting to the test's log.
    std::unique_ptr<tfall_leaf> MakeLeaf(int type) {
        FallingItemDesc kind;
        kind.type = type;
        kind.name = "leaf" + std::to_string(type);
        auto leaf =
            std::make_unique<tfall_leaf>(titem_templ(titem_templ::kFallingItem, kind.name), kind);
        leaf->get_drawable().set_anim("fx_leaf", -1, 0.0f);
        leaf->set_listener(&log);
        return leaf;
    }

    TreeTest::TreeWorld world;
    Lumo::TLevelMgr levels{800, 600};
    ListenerLog log;
};

// A spray of type 3 dropped on the branch's first bud attaches and grows that bud.
TEST_F(TFallLeafTest, ASprayGrowsTheTargetAndAtMostItsCountTrunkSideBudsFirst) {
    BuiltTree tree(world, 3, 6);
    std::unique_ptr<tfall_leaf> spray = MakeLeaf(3);
    tshape* target = tree.onBranch[0];
    spray->drop_on(target);
    EXPECT_EQ(log.events, (std::vector<std::string>{"attached"}));
    EXPECT_TRUE(target->is_grown());
    // Six more: the three on the trunk, then three of the branch's five.
    EXPECT_EQ(BuiltTree::CountGrown(tree.trunkSide), 3);
    EXPECT_EQ(BuiltTree::CountGrown(tree.onBranch), 1 + 3);
    EXPECT_TRUE(tree.onBranch[1]->is_grown());
    EXPECT_FALSE(tree.onBranch[5]->is_grown());
    // The spray bursts and ends a second later.
    EXPECT_TRUE(spray->is_alive());
    EXPECT_FLOAT_EQ(spray->get_life_timer(), 1.0f);
    EXPECT_FLOAT_EQ(spray->get_scale_2d().x, 0.0f);
}

// The half-scaled bud is not ready, so only the two ready buds, one on the trunk and one on the
// branch, grow.
TEST_F(TFallLeafTest, ASprayWithFewReadyBudsGrowsThemAll) {
    BuiltTree tree(world, 1, 2);
    tree.onBranch[1]->set_scale_2d(Lumo::LumoVector2(0.5f, 0.5f));  // not ready
    MakeLeaf(3)->drop_on(tree.trunkSide[0]);
    EXPECT_EQ(BuiltTree::CountGrown(tree.trunkSide), 1);
    EXPECT_EQ(BuiltTree::CountGrown(tree.onBranch), 1);
}

// The other tree's leaf buds are all set to full scale so they count as ready. Growing three
// leaves on the built tree uses its two buds and then one of the other tree's.
TEST_F(TFallLeafTest, TheTargetsTreeIsServedBeforeTheWorldsOtherTrees) {
    auto* other = static_cast<Lumo::titem_tree*>(
        levels.CreateItem(titem_templ(titem_templ::kTree, "Apple-tree"), true));
    ASSERT_NE(other, nullptr);
    levels.GetWorld().add_tree_item(other);
    std::vector<tshape*> otherBuds;
    tshape::collect_by_kind(other->get_tree().get_trunk(), tshape::kLeafBud, otherBuds);
    ASSERT_FALSE(otherBuds.empty());
    for (tshape* bud : otherBuds) {
        bud->set_scale_2d(Lumo::LumoVector2(1.0f, 1.0f));
    }

    BuiltTree tree(world, 1, 1);
    Lumo::tbonus_spray::grow_leaves(tree.grown.get(), 3);
    EXPECT_EQ(BuiltTree::CountGrown(tree.trunkSide) + BuiltTree::CountGrown(tree.onBranch), 2);
    EXPECT_EQ(BuiltTree::CountGrown(otherBuds), 1);
    // Resets the world so it no longer holds the other tree item.
    levels.GetWorld().reset();
}

// The bud at 0.9 scale is still growing. Grabbing stops the leaf's drawable updates.
TEST_F(TFallLeafTest, ADropBesideAReadyBudLetsTheLeafFallAgain) {
    BuiltTree tree(world, 1, 0);
    tree.trunkSide[0]->set_scale_2d(Lumo::LumoVector2(0.9f, 0.9f));  // still growing
    std::unique_ptr<tfall_leaf> leaf = MakeLeaf(0);
    leaf->grab();
    EXPECT_FALSE(leaf->get_drawable().is_update_enabled());
    // Dropping on the growing bud, on a leaf, or on nothing each keeps the leaf alive and falling
    // under affectors, with updates enabled again.
    for (tshape* beside : {tree.trunkSide[0], tree.leaf, static_cast<tshape*>(nullptr)}) {
        leaf->drop_on(beside);
        EXPECT_TRUE(leaf->is_alive());
        EXPECT_TRUE(world.affectors.HasAffectors(leaf.get()));
        EXPECT_TRUE(leaf->get_drawable().is_update_enabled());
    }
    EXPECT_EQ(log.events, (std::vector<std::string>{"grabbed", "dropped", "dropped", "dropped"}));
    EXPECT_FALSE(tree.trunkSide[0]->is_grown());

    leaf->grab();  // caught again: the fall stops
    EXPECT_FALSE(world.affectors.HasAffectors(leaf.get()));
}

// Halfway through a two second fade the alpha is 0.5.
TEST_F(TFallLeafTest, ACaughtLeafHoldsItsLookAndIsOpaqueAgain) {
    std::unique_ptr<tfall_leaf> leaf = MakeLeaf(0);
    leaf->set_fade_duration(2.0f);
    leaf->set_fading(true);
    leaf->update(1.0f);
    EXPECT_FLOAT_EQ(leaf->get_alpha(), 0.5f);
    // Grabbing restores full alpha, ends the fade and holds the animation at the held look time,
    // which a one second update does not change.
    leaf->grab();
    EXPECT_FLOAT_EQ(leaf->get_alpha(), 1.0f);
    EXPECT_FALSE(leaf->is_fading());
    EXPECT_FLOAT_EQ(leaf->get_drawable().get_current()->get_anim_time(), tfall_leaf::kHeldLookTime);
    leaf->update(1.0f);
    EXPECT_FLOAT_EQ(leaf->get_alpha(), 1.0f);
    EXPECT_FLOAT_EQ(leaf->get_drawable().get_current()->get_anim_time(), tfall_leaf::kHeldLookTime);
}

// Plain, golden and money leaves are consumed on a bud. The branch's leaf grows with the listed
// picture and special fruit count.
TEST_F(TFallLeafTest, PlainGoldenAndMoneyLeavesAreUsedUpOnTheBud) {
    struct Case {
        int type;
        const char* picture;  // the grown leaf's, "" when unchanged
        int mark;
    } cases[] = {{0, "fx_leaf", 0}, {4, "golden_leaf", 2}, {5, "money_leaf", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        BuiltTree tree(world, 0, 1);
        std::unique_ptr<tfall_leaf> leaf = MakeLeaf(c.type);
        leaf->drop_on(tree.onBranch[0]);
        EXPECT_FALSE(leaf->is_alive());
        EXPECT_TRUE(tree.onBranch[0]->is_grown());
        auto* grownLeaf = static_cast<Lumo::tleaf*>(tree.leaf);
        EXPECT_TRUE(grownLeaf->is_grown());
        EXPECT_EQ(grownLeaf->get_image_name(), c.picture);
        EXPECT_EQ(grownLeaf->get_special_fruits(), c.mark);
    }
    // A golden leaf on a bud that has grown already grows nothing.
    BuiltTree tree(world, 0, 1);
    tree.onBranch[0]->grow();
    tree.leaf->set_alpha(1.0f);
    std::unique_ptr<tfall_leaf> golden = MakeLeaf(4);
    golden->apply_to(static_cast<Lumo::tleafovary*>(tree.onBranch[0]));
    EXPECT_FALSE(golden->is_alive());
    EXPECT_EQ(static_cast<Lumo::tleaf*>(tree.leaf)->get_special_fruits(), 0);
}

}  // namespace
