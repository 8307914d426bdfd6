/*
 * Checks the timed processes of a tree: leaves withering and being torn off, the choice of branch
 * to wither, branches torn off and regrown in their earliest form, bends coming to rest, and fruit
 * falling. Most tests build a tree from a copy of the "Apple-tree" kind with their own periods and
 * a trunk made by hand, and count the tree's reported events by name through an EventRecorder. The
 * rest use the full tree from CreateTree. A fixed random table keeps the timers' choices the same
 * from run to run. The tests treat check_climate(0.0f, 0.5f) as a bad climate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "TreeTestSupport.h"
#include "world/toolkit/RandomTable.h"

namespace {

using Lumo::LumoVector2;
using Lumo::tbranch;
using Lumo::tleaf;
using Lumo::tleafovary;
using Lumo::tree;
using Lumo::tshape;
using TreeTest::EventRecorder;
using TreeTest::TreeWorld;

// A tree of the fixture kind with the periods given and a trunk built by the
// test.
class TreeTimersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.ok);
        // Filling the random table from 7 before every test makes any random choice made by the
        // timers repeat exactly.
        Lumo::RandomTable::Fill(7);
    }
    // Sets the same period for withering and tearing off, first for leaves and then for branches.
    // Calling this again inside a loop replaces the previous tree, since owner is a unique_ptr.
    // set_tree links the hand-made trunk back to its owner.
    void MakeTree(float leafPeriod, float branchPeriod) {
        Lumo::TreeDesc kind = world.shapes.GetTreeKind("Apple-tree");
        kind.wither_leafs_period = leafPeriod;
        kind.tear_off_leafs_period = leafPeriod;
        kind.wither_branches_period = branchPeriod;
        kind.tear_off_branches_period = branchPeriod;
        owner = std::make_unique<tree>(kind);
        owner->set_listener(&events);
        owner->set_trunk(static_cast<tbranch*>(world.Make(TreeTest::kTrunk0)));
        trunk = owner->get_trunk();
        trunk->set_tree(owner.get());
    }
    // Only grown leaves are counted by the wither timers and by the leaf-to-bud ratio, so the leaf
    // is grown as soon as it is added.
    tshape* AddGrownLeaf(tshape* branch) {
        tshape* leaf = world.Add(TreeTest::kLeaf, branch);
        leaf->grow();
        return leaf;
    }
    void MakeBad() { owner->check_climate(0.0f, 0.5f); }

    TreeWorld world;
    EventRecorder events;
    std::unique_ptr<tree> owner;
    tshape* trunk = nullptr;
};

TEST_F(TreeTimersTest, ALeafWithersJustAfterThePeriodOrAQuarterOfItInABadClimate) {
    struct Case {
        bool bad;
        float period;
    };
    // In a bad climate a leaf withers after a quarter of the period: 5.0 × 0.25 = 1.25 s. Updating
    // by exactly the period does not wither the leaf, and 0.01 s more does, switching it to
    // animation 1 and reporting one event. The events are cleared so the next case counts from
    // zero.
    for (const Case& c : {Case{false, 5.0f}, Case{true, 1.25f}}) {
        SCOPED_TRACE(c.bad);
        MakeTree(5.0f, 8.0f);
        tshape* leaf = AddGrownLeaf(world.Add(TreeTest::kBranch1, trunk));
        if (c.bad) {
            MakeBad();
        }
        owner->get_leafs_wither().update(c.period);
        EXPECT_FALSE(leaf->is_withered());
        owner->get_leafs_wither().update(0.01f);
        EXPECT_TRUE(leaf->is_withered());
        EXPECT_EQ(leaf->get_drawable().get_current()->get_anim_index(), 1);
        EXPECT_EQ(events.Count("leaf_withered"), 1);
        events.entries.clear();
    }
}

TEST_F(TreeTimersTest, AGoldenLeafWithersOnlyInABadClimate) {
    MakeTree(1.0f, 8.0f);
    tshape* leaf = AddGrownLeaf(world.Add(TreeTest::kBranch1, trunk));
    // Twenty updates of 1.01 s pass the 1 s period twenty times over, yet the golden leaf stays
    // green. Once the climate turns bad, 0.3 s is enough, because it is more than a quarter of the
    // period (0.25 s).
    leaf->get_drawable().set_anim(tleaf::kGoldenLeaf, 0, 0.0f);
    for (int period = 0; period < 20; ++period) {
        owner->get_leafs_wither().update(1.01f);
    }
    EXPECT_FALSE(leaf->is_withered());
    MakeBad();
    owner->get_leafs_wither().update(0.3f);
    EXPECT_TRUE(leaf->is_withered());
}

// The leaf is queued while its 1 s withering fade is still running, so the first tear-off update
// leaves it where it is. Once the drawable has run 1.1 s, the leaf is torn off exactly once. A
// falling copy flagged as detached goes under the trunk, and the original leaf goes back to
// ungrown and invisible.
TEST_F(TreeTimersTest, AQueuedLeafIsTornOffOnceWhenItHasFadedAndItsBudComesBack) {
    for (bool bad : {false, true}) {
        SCOPED_TRACE(bad);
        MakeTree(100.0f, 100.0f);
        tshape* branch = world.Add(TreeTest::kBranch1, trunk);
        tshape* leaf = world.Add(TreeTest::kLeaf, branch);
        auto* bud = static_cast<tleafovary*>(world.Add(TreeTest::kBud, branch));
        bud->grow();
        ASSERT_EQ(bud->get_linked_leaf(), leaf);
        tree::wither_leaf(leaf, 1.0f);  // fading to its withered picture
        if (bad) {
            MakeBad();
        }
        Lumo::leafs_tear_off& tearOff = owner->get_leafs_tear_off();
        owner->on_shape_clicked(leaf);
        tearOff.queue_leaf(leaf);
        EXPECT_EQ(tearOff.get_queue().size(), 1u);
        tearOff.update(0.01f);
        EXPECT_EQ(events.Count("leaf_torn_off"), 0);  // still fading

        leaf->get_drawable().update(1.1f);
        tearOff.update(0.01f);
        tearOff.update(0.01f);
        EXPECT_EQ(events.Count("leaf_torn_off"), 1);
        EXPECT_TRUE(tearOff.get_queue().empty());
        ASSERT_EQ(tearOff.get_falling().size(), 1u);
        tshape* copy = tearOff.get_falling()[0];
        EXPECT_EQ(copy->get_parent(), trunk);
        EXPECT_TRUE(copy->Has(tshape::kDetached));
        EXPECT_FALSE(leaf->is_grown());
        EXPECT_FLOAT_EQ(leaf->get_alpha(), 0.0f);
        // In a good climate the bud shows again; in a bad one it stays shut.
        EXPECT_FLOAT_EQ(bud->get_alpha(), bad ? 0.0f : 1.0f);

        // The copy goes once its fall is over.
        for (int update = 0; update < 110; ++update) {
            // Running the affectors for 1.1 s lets the copy's fall finish; the next tear-off
            // update then drops the copy from the falling list.
            world.affectors.Update(0.01f);
        }
        tearOff.update(0.01f);
        EXPECT_TRUE(tearOff.get_falling().empty());
        events.entries.clear();
    }
}

// choose_branch never picks the trunk, a phase-0 branch, or a branch marked to omit withering; it
// returns null when only those remain.
TEST_F(TreeTimersTest, NeitherTheTrunkNorAPhaseZeroBranchIsChosenToWither) {
    MakeTree(100.0f, 8.0f);
    world.Add(TreeTest::kBranch0, trunk);
    EXPECT_EQ(owner->get_branches_wither().choose_branch(), nullptr);
    tshape* later = world.Add(TreeTest::kBranch1, trunk);
    EXPECT_EQ(owner->get_branches_wither().choose_branch(), later);
    later->set_omit_wither(true);
    EXPECT_EQ(owner->get_branches_wither().choose_branch(), nullptr);
}

TEST_F(TreeTimersTest, TheBarestBranchWithersFirstThenTheSmaller) {
    MakeTree(100.0f, 8.0f);
    // Grown leaves to ready buds: 2, then 0.5 with two sub-branches, then
    // 0.5 alone.
    tshape* rich = world.Add(TreeTest::kBranch1, trunk, 10);
    AddGrownLeaf(rich);
    AddGrownLeaf(rich);
    world.Add(TreeTest::kBud, rich);
    tshape* bushy = world.Add(TreeTest::kBranch1, trunk, 20);
    AddGrownLeaf(bushy);
    world.Add(TreeTest::kBud, bushy);
    world.Add(TreeTest::kBud, bushy);
    world.Add(TreeTest::kBranch1, bushy, 21);
    world.Add(TreeTest::kBranch1, bushy, 22);
    tshape* bare = world.Add(TreeTest::kBranch1, trunk, 30);
    AddGrownLeaf(bare);
    world.Add(TreeTest::kBud, bare);
    world.Add(TreeTest::kBud, bare);
    // The rich branch has a ratio of 2 and the other two share 0.5; the tie goes to the branch
    // without sub-branches, so bare is chosen over bushy.
    EXPECT_EQ(owner->get_branches_wither().choose_branch(), bare);

    // Nothing withers while the climate is good; in a bad one just after
    // the period.
    owner->get_branches_wither().update(20.0f);
    // Twenty seconds, more than twice the 8 s period, pass in a good climate without anything
    // withering.
    EXPECT_FALSE(bare->is_withered());
    MakeBad();
    // In a bad climate the branch withers only once the full 8 s period is passed, as the extra
    // 0.01 s shows; unlike leaves, the period is not shortened.
    owner->get_branches_wither().update(8.0f);
    EXPECT_FALSE(bare->is_withered());
    owner->get_branches_wither().update(0.01f);
    EXPECT_TRUE(bare->is_withered());
    EXPECT_EQ(events.Count("branch_withered"), 1);
}

TEST_F(TreeTimersTest, ATornBranchIsReplacedAtOnceByItsEarliestForm) {
    std::unique_ptr<tree> apple(world.shapes.CreateTree("Apple-tree"));
    ASSERT_NE(apple, nullptr);
    apple->set_listener(&events);
    tshape* appleTrunk = apple->get_trunk();
    appleTrunk->set_alpha(1.0f);
    appleTrunk->set_position_2d(LumoVector2(400.0f, 500.0f));
    std::vector<tshape*> grown;
    tshape::collect_by_id(apple->get_phase_root(2), 2, grown);
    // A phase-2 copy of branch 2 replaces the young branch of the same id under the trunk.
    // first_phase_of still reports phase 0, the earliest phase that holds id 2, and that is the
    // form the branch grows back in.
    tshape* branch = Lumo::TShapeMgr::CopyShape(grown[0]);
    // Where the phase-0 branch stood, now in its phase-2 form.
    std::vector<tshape*> young;
    tshape::collect_by_id(appleTrunk, 2, young);
    world.shapes.DeleteNode(young[0]);
    tree::attach(branch, appleTrunk, false);
    EXPECT_EQ(apple->first_phase_of(branch), 0);
    const LumoVector2 place = branch->get_world_position_2d();
    apple->check_climate(0.0f, 0.5f);
    apple->wither_branch(branch);
    branch->get_drawable().update(1.1f);  // the withering fade is over

    apple->get_branches_tear_off().tear_off_branch(branch);
    EXPECT_EQ(events.Count("branch_torn_off"), 1);
    EXPECT_EQ(events.Count("branch_withered"), 2);  // the branch, then its falling copy
    std::vector<tshape*> replaced;
    tshape::collect_by_id(appleTrunk, 2, replaced);
    ASSERT_EQ(replaced.size(), 2u);  // the falling copy and the young branch
    // The order in which collect_by_id returns the two shapes is not relied on; the young branch
    // is the one not flagged as detached.
    tshape* regrown = replaced[0]->Has(tshape::kDetached) ? replaced[1] : replaced[0];
    // The regrown branch uses the phase-0 template, carries no flags, and stands at the same world
    // position. Its buds stay hidden while the climate is bad.
    EXPECT_EQ(regrown->get_shape_template()->id, TreeTest::kBranch0);
    EXPECT_EQ(regrown->get_phase(), 0);
    EXPECT_EQ(regrown->GetFlags(), 0);
    EXPECT_FLOAT_EQ(regrown->get_world_position_2d().x, place.x);
    EXPECT_FLOAT_EQ(regrown->get_world_position_2d().y, place.y);
    std::vector<tshape*> buds;
    tshape::collect_by_kind(regrown, tshape::kLeafBud, buds);
    ASSERT_FALSE(buds.empty());
    EXPECT_FLOAT_EQ(buds[0]->get_alpha(), 0.0f);  // hidden while the climate is bad
    EXPECT_EQ(apple->get_branches_tear_off().get_falling().size(), 1u);
}

// The trees of a scene share a budget of shapes; a young branch that would
// pass it is not grown. The torn branch leaves the tree all the same, as its
// falling copy, and its place stays bare.
TEST_F(TreeTimersTest, ATornBranchWithoutRoomForItsYoungFormStillLeavesTheTree) {
    std::unique_ptr<tree> apple(world.shapes.CreateTree("Apple-tree"));
    ASSERT_NE(apple, nullptr);
    apple->set_listener(&events);
    tshape* appleTrunk = apple->get_trunk();
    appleTrunk->set_alpha(1.0f);
    std::vector<tshape*> found;
    tshape::collect_by_id(appleTrunk, 2, found);
    ASSERT_EQ(found.size(), 1u);
    tshape* branch = found[0];
    // Bare of its buds, the branch is smaller than the young form that
    // would replace it, and the budget is spent.
    while (branch->get_first_child() != nullptr) {
        // Taking away every child makes the branch smaller than its young phase-0 form, so the
        // swap would need extra bytes.
        world.shapes.DeleteNode(branch->get_first_child());
    }
    Lumo::TShapeMgr& shapes = world.shapes;
    // Reserving everything left of the budget makes GetTreeBytes reach kMaxTreeBytes, so there is
    // no room for the young form.
    ASSERT_TRUE(shapes.ReserveTreeBytes(Lumo::TShapeMgr::kMaxTreeBytes - shapes.GetTreeBytes()));
    apple->check_climate(0.0f, 0.5f);
    apple->wither_branch(branch);
    branch->get_drawable().update(1.1f);

    apple->get_branches_tear_off().tear_off_branch(branch);
    EXPECT_EQ(events.Count("branch_torn_off"), 1);
    std::vector<tshape*> left;
    tshape::collect_by_id(appleTrunk, 2, left);
    ASSERT_EQ(left.size(), 1u);
    // The only shape with id 2 left under the trunk is the detached falling copy, which is also
    // the whole falling list.
    EXPECT_TRUE(left[0]->Has(tshape::kDetached));
    EXPECT_EQ(apple->get_branches_tear_off().get_falling(), left);
    // What the branch held is free again: its room and its bytes.
    EXPECT_LT(shapes.GetTreeBytes(), Lumo::TShapeMgr::kMaxTreeBytes);
}

TEST_F(TreeTimersTest, ARegrownBranchTakesItsQueuedLeavesAndBendsWithIt) {
    std::unique_ptr<tree> apple(world.shapes.CreateTree("Apple-tree"));
    ASSERT_NE(apple, nullptr);
    tshape* appleTrunk = apple->get_trunk();
    appleTrunk->set_alpha(1.0f);
    std::vector<tshape*> found;
    tshape::collect_by_id(appleTrunk, 2, found);
    tshape* branch = found[0];
    // The branch is set to phase 1 and its leaf 3 is grown and withering. The leaf sits in the
    // tear-off queue and a bend is running on the branch, so the regrow has to clear both.
    branch->set_phase(1);
    found.clear();
    tshape::collect_by_id(branch, 3, found);
    tshape* leaf = found[0];
    leaf->grow();
    tree::wither_leaf(leaf, 1.0f);  // still fading: it waits in the queue
    apple->get_leafs_tear_off().queue_leaf(leaf);
    ASSERT_NE(apple->start_bend(branch, 0.07f, 0.5f), nullptr);

    ASSERT_NE(apple->regrow_branch(branch), nullptr);
    EXPECT_TRUE(apple->get_leafs_tear_off().get_queue().empty());
    EXPECT_TRUE(apple->get_swing_records().empty());
    // This update runs over the regrown tree after the queue and swing records have been emptied,
    // so neither still points at the removed branch.
    apple->update(0.01f);
}

TEST_F(TreeTimersTest, ARegrownBranchLetsTheAncestorsItsBendReachedComeToRest) {
    std::unique_ptr<tree> apple(world.shapes.CreateTree("Apple-tree"));
    ASSERT_NE(apple, nullptr);
    tshape* appleTrunk = apple->get_trunk();
    // The phase-2 branch 2 carries branch 12; the bend of branch 12 reaches
    // up into branch 2.
    std::vector<tshape*> grown;
    tshape::collect_by_id(apple->get_phase_root(2), 2, grown);
    tshape* outer = Lumo::TShapeMgr::CopyShape(grown[0]);
    tree::attach(outer, appleTrunk, false);
    std::vector<tshape*> found;
    tshape::collect_by_id(outer, 12, found);
    ASSERT_EQ(found.size(), 1u);
    tshape* inner = found[0];
    const float restAngle = outer->get_angle_2d();
    Lumo::SwingRecord* record = apple->start_bend(inner, 0.07f, 0.5f);
    ASSERT_NE(record, nullptr);
    // The bend of branch 12 records two animations, one for branch 12 and one for its parent
    // branch 2. After 1 s of updates, branch 2 is still held more than 0.01 away from its rest
    // angle.
    ASSERT_EQ(record->animations.size(), 2u);
    for (int i = 0; i < 100; ++i) {
        world.affectors.Update(0.01f);
    }
    ASSERT_GT(std::abs(outer->get_angle_2d() - restAngle), 0.01f);  // held bent

    // Regrowing the inner branch removes the swing record. Three more seconds of updates bring the
    // outer branch back to its rest angle, within 1e-4.
    ASSERT_NE(apple->regrow_branch(inner), nullptr);
    EXPECT_TRUE(apple->get_swing_records().empty());
    for (int i = 0; i < 300; ++i) {
        world.affectors.Update(0.01f);
    }
    // The bend turned back and the swing it gave way to has died down.
    EXPECT_NEAR(outer->get_angle_2d(), restAngle, 1e-4f);
}

TEST_F(TreeTimersTest, AFruitOfAKindWithoutFallSpeedLandsAtOnce) {
    Lumo::TreeDesc kind = world.shapes.GetTreeKind("Apple-tree");
    // With a fall speed of 0, the detached fruit copy lands within a single 0.01 s update. It
    // reports one landing and ends up at world y 20.
    kind.fruits_fall_velocity = 0.0f;
    owner = std::make_unique<tree>(kind);
    owner->set_listener(&events);
    owner->set_trunk(static_cast<tbranch*>(world.Make(TreeTest::kTrunk0)));
    tshape* branch = world.Add(TreeTest::kBranch1, owner->get_trunk());
    branch->set_position_2d(LumoVector2(0.0f, -50.0f));
    auto* fruit = static_cast<Lumo::tfruit*>(world.Add(TreeTest::kFruit, branch));
    fruit->set_tree(owner.get());
    Lumo::tfruit* copy = Lumo::tfruit::detach(fruit, true);
    world.affectors.Update(0.01f);
    EXPECT_EQ(events.Count("fruit_landed"), 1);
    EXPECT_NEAR(copy->get_world_position_2d().y, 20.0f, 0.01f);
}

}  // namespace
