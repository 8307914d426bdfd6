/*
 * Tests of tree shapes built from the world fixture's templates. They cover the factory's kind
 * codes and defaults, how buds link to and reopen leaves, when a trunk or branch counts as ready,
 * the timing of a branch's growth delay, and the collectors that walk a subtree depth first.
 * Shapes are made with world.Make and owned by the test, while children come from world.Add under
 * a parent, optionally with an id.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TreeTestSupport.h"

namespace {

using Lumo::LumoVector2;
using Lumo::tbranch;
using Lumo::tleaf;
using Lumo::tleafovary;
using Lumo::tshape;
using TreeTest::TreeWorld;

class TShapeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(world.ok); }
    TreeWorld world;
};

TEST_F(TShapeTest, TheFactoryMakesTheClassOfTheKindWithItsDefaults) {
    struct Case {
        int templateId;
        int kind;
        int drawPriority;
    };
    // Trunk through fruit map to kinds 0 to 5 and draw priorities 1 to 6. Every new shape starts
    // at phase -1 with no flags and shows its template's image.
    for (const Case& c : {Case{TreeTest::kTrunk0, 0, 1}, Case{TreeTest::kBranch0, 1, 2},
                          Case{TreeTest::kLeaf, 2, 3}, Case{TreeTest::kBud, 3, 4},
                          Case{TreeTest::kFlower, 4, 5}, Case{TreeTest::kFruit, 5, 6}}) {
        std::unique_ptr<tshape> shape(world.Make(c.templateId));
        ASSERT_NE(shape, nullptr) << c.templateId;
        EXPECT_EQ(shape->get_kind(), c.kind);
        EXPECT_EQ(shape->get_draw_priority(), c.drawPriority);
        EXPECT_EQ(shape->get_phase(), -1);
        EXPECT_EQ(shape->GetFlags(), 0);
        EXPECT_EQ(shape->get_image_name(), world.shapes.FindTemplate(c.templateId)->image_id);
    }
    // A leaf shows its healthy animation from the start.
    std::unique_ptr<tshape> leaf(world.Make(TreeTest::kLeaf));
    EXPECT_EQ(leaf->get_drawable().get_current()->get_anim_index(), 0);
    EXPECT_EQ(leaf->get_draw_scale().x, 1.0f);  // the fixture's scale 1.5 counts as 1
}

TEST_F(TShapeTest, ABudReopensItsOwnTornOffLeaf) {
    std::unique_ptr<tshape> branch(world.Make(TreeTest::kBranch0));
    auto* first = static_cast<tleaf*>(world.Add(TreeTest::kLeaf, branch.get(), 1));
    auto* second = static_cast<tleaf*>(world.Add(TreeTest::kLeaf, branch.get(), 2));
    auto* budA = static_cast<tleafovary*>(world.Add(TreeTest::kBud, branch.get(), 3));
    auto* budB = static_cast<tleafovary*>(world.Add(TreeTest::kBud, branch.get(), 4));
    // Buds take leaves in order: the first bud links the first leaf and the second bud the second,
    // opening it at full alpha.
    budA->grow();
    budB->grow();
    EXPECT_EQ(budA->get_linked_leaf(), first);
    EXPECT_EQ(budB->get_linked_leaf(), second);
    EXPECT_TRUE(second->is_grown());
    EXPECT_FLOAT_EQ(second->get_alpha(), 1.0f);

    // Both leaves torn off; the second bud comes back and opens its own leaf,
    // not the first free one.
    first->reset();
    second->reset();
    budB->reset();
    EXPECT_FLOAT_EQ(second->get_alpha(), 0.0f);
    budB->grow();
    EXPECT_TRUE(second->is_grown());
    EXPECT_FALSE(first->is_grown());
}

// With one leaf and two buds, the second bud links nothing, yet it still hides at alpha 0 and
// counts as grown.
TEST_F(TShapeTest, ABudWithoutAFreeLeafStillHidesAndCountsAsGrown) {
    std::unique_ptr<tshape> branch(world.Make(TreeTest::kBranch0));
    tshape* leaf = world.Add(TreeTest::kLeaf, branch.get());
    auto* budA = static_cast<tleafovary*>(world.Add(TreeTest::kBud, branch.get()));
    auto* budB = static_cast<tleafovary*>(world.Add(TreeTest::kBud, branch.get()));
    budA->grow();
    budB->grow();
    EXPECT_EQ(budA->get_linked_leaf(), leaf);
    EXPECT_EQ(budB->get_linked_leaf(), nullptr);
    EXPECT_TRUE(budB->is_grown());
    EXPECT_FLOAT_EQ(budB->get_alpha(), 0.0f);

    // A shrunken bud is not ready and opens nothing.
    tshape* small = world.Add(TreeTest::kBud, branch.get());
    // Half width makes the bud unready, so growing it does nothing.
    small->set_scale_2d(LumoVector2(0.5f, 1.0f));
    small->grow();
    EXPECT_FALSE(small->is_grown());
}

TEST_F(TShapeTest, TheTrunkWaitsForALaterBranchABranchForOneAtItsPhase) {
    struct Case {
        int parentKind;
        int parentPhase;
        std::vector<int> childPhases;
        bool ready;
    };
    // A trunk at phase 1 needs a child branch at a later phase (2), while a branch at phase 1
    // accepts a child at phase 1 or above, but not 0. With no child branches either parent is
    // ready.
    const Case cases[] = {
        {0, 1, {1}, false}, {0, 1, {2}, true}, {0, 1, {0, 2}, true}, {1, 1, {1}, true},
        {1, 1, {0}, false}, {1, 1, {3}, true}, {1, 1, {}, true},     {0, 1, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << c.parentKind << " with " << c.childPhases.size() << " branches");
        std::unique_ptr<tshape> parent(
            world.Make(c.parentKind == 0 ? TreeTest::kTrunk0 : TreeTest::kBranch0));
        parent->set_phase(c.parentPhase);
        world.Add(TreeTest::kBud, parent.get());
        for (int phase : c.childPhases) {
            world.Add(TreeTest::kBranch0, parent.get())->set_phase(phase);
        }
        EXPECT_EQ(parent->is_ready(), c.ready);
    }
}

// A branch needs the trunk's phase to have reached its own, its leaf grown, and no withering.
TEST_F(TShapeTest, ABranchWaitsForItsLeavesItsParentAndHealth) {
    std::unique_ptr<tshape> trunk(world.Make(TreeTest::kTrunk0));
    trunk->set_phase(0);
    tshape* branch = world.Add(TreeTest::kBranch0, trunk.get());
    branch->set_phase(1);
    tshape* leaf = world.Add(TreeTest::kLeaf, branch);
    EXPECT_FALSE(branch->is_ready());  // the trunk is behind it
    trunk->set_phase(1);
    EXPECT_FALSE(branch->is_ready());  // its full-size leaf has not opened
    leaf->grow();
    EXPECT_TRUE(branch->is_ready());
    branch->Set(tshape::kWithered, true);
    EXPECT_FALSE(branch->is_ready());
}

TEST_F(TShapeTest, ABranchGrowsWhenItsDelayHasRunOutAndItIsReady) {
    struct Case {
        const char* name;
        double readyAt;  // when its leaf opens
        float alpha;
        bool withered;
        std::vector<double> growths;  // within 8 s
    };
    // Quarter-second updates. A new branch waits 1 s, then the kind's 3 s
    // after every growth. The delay keeps running while the branch is not
    // ready, and a hidden branch still counts it down.
    const Case cases[] = {
        {"ready", 0.0, 1.0f, false, {1.25, 4.5, 7.75}},
        {"ready late", 5.0, 1.0f, false, {5.0}},
        {"hidden", 0.0, 0.0f, false, {1.25, 4.5, 7.75}},
        {"withered", 0.0, 1.0f, true, {}},
    };
    const auto owner = std::make_unique<Lumo::tree>(world.shapes.GetTreeKind("Apple-tree"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<tshape> branch(world.Make(TreeTest::kBranch0));
        auto* leaf = static_cast<tleaf*>(world.Add(TreeTest::kLeaf, branch.get()));
        // The last phase: a growth resets the delay and finds no next phase.
        branch->set_phase(3);
        branch->set_tree(owner.get());
        branch->set_alpha(c.alpha);
        branch->Set(tshape::kWithered, c.withered);
        std::vector<double> growths;
        for (int update = 1; update <= 32; ++update) {
            const double now = update * 0.25;
            if (!leaf->is_grown() && now >= c.readyAt) {
                leaf->grow();
            }
            branch->update(0.25f);
            // Right after a growth the delay is reset to exactly the kind's 3 s, and no update
            // runs before this check, so equality marks a growth.
            if (static_cast<tbranch*>(branch.get())->get_grow_delay() == 3.0f) {
                growths.push_back(now);
            }
        }
        EXPECT_EQ(growths, c.growths);
    }
}

TEST_F(TShapeTest, CollectorsWalkDepthFirstAndPickByTheirTest) {
    std::unique_ptr<tshape> trunk(world.Make(TreeTest::kTrunk0));
    tshape* b1 = world.Add(TreeTest::kBranch0, trunk.get(), 1);
    tshape* leaf = world.Add(TreeTest::kLeaf, b1, 2);
    tshape* b2 = world.Add(TreeTest::kBranch0, b1, 3);
    tshape* b3 = world.Add(TreeTest::kBranch0, trunk.get(), 4);
    tshape* fruit = world.Add(TreeTest::kFruit, b3, 5);
    fruit->reset();  // hidden and unscaled, as every level starts

    std::vector<tshape*> found;
    // The walk includes the start shape itself, then its descendants depth first.
    tshape::collect_by_kind(b1, tshape::kBranch, found);
    EXPECT_EQ(found, (std::vector<tshape*>{b1, b2}));

    leaf->grow();
    leaf->Set(tshape::kWithered, true);
    b3->Set(tshape::kWithered, true);
    found.clear();
    // Only the withered grown leaf and the withered branch b3 are collected; healthy b1 and b2 are
    // left out.
    tshape::collect_clickable(trunk.get(), found);
    EXPECT_EQ(found, (std::vector<tshape*>{leaf, b3}));

    found.clear();
    // The reset fruit is hidden, so it is not present.
    tshape::collect_present_fruits(trunk.get(), found);
    EXPECT_TRUE(found.empty());
    b2->Set(tshape::kDetached, true);
    found.clear();
    tshape::collect_attached_branches(trunk.get(), found);
    EXPECT_EQ(found, (std::vector<tshape*>{b1, b3}));

    // A withered branch the player stopped is no longer waiting to fall.
    b3->Set(tshape::kStopped, true);
    found.clear();
    tshape::collect_withered_branches(trunk.get(), found);
    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(static_cast<tbranch*>(b1)->has_no_grown_leaf_ovary());
}

}  // namespace
