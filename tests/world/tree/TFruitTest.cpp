/*
 * Tests of flowers (tfruitovary) and fruit (tfruit) on a small tree that the fixture builds from
 * the Apple-tree kind, with a leaf that the fixture grows. Each shape added through the fixture
 * joins the owner tree at phase 2, so its flowers can fruit. The tree reports to an EventRecorder:
 * tests count events by name, and where a test sets the recorder's clock they read when each event
 * first came. Steps follow the flower and fruit periods; growth also depends on the flower being
 * ready or started, on golden or money leaves, on pauses, and on fruit detaching.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TreeTestSupport.h"
#include "world/toolkit/RandomTable.h"

namespace {

using Lumo::LumoVector2;
using Lumo::tbranch;
using Lumo::tfruit;
using Lumo::tfruitovary;
using Lumo::tleaf;
using Lumo::tree;
using Lumo::tshape;
using TreeTest::EventRecorder;
using TreeTest::TreeWorld;

// A tree of the fixture kind (flowers 2 s, fruit 4 s, fruiting from phase 2)
// whose trunk at (400, 500) carries one phase-2 branch with a grown leaf.
class TFruitTest : public ::testing::Test {
protected:
    // Fills the shared random table before any shape is made, so draws from it, such as a flower's
    // restart timer, come out the same on every run.
    void SetUp() override {
        ASSERT_TRUE(world.ok);
        Lumo::RandomTable::Fill(3);
        owner = std::make_unique<tree>(world.shapes.GetTreeKind("Apple-tree"));
        owner->set_listener(&events);
        owner->set_trunk(static_cast<tbranch*>(world.Make(TreeTest::kTrunk0)));
        trunk = owner->get_trunk();
        trunk->set_position_2d(LumoVector2(400.0f, 500.0f));
        branch = Add(TreeTest::kBranch1, trunk);
        branch->set_position_2d(LumoVector2(0.0f, -60.0f));
        branch->set_phase(2);
        leaf = static_cast<tleaf*>(Add(TreeTest::kLeaf, branch));
        leaf->grow();
    }
    // Every added shape gets the owner tree and phase 2. Without the tree it has no kind, periods
    // or listener, and at a lower phase its flowers are never ready.
    tshape* Add(int templateId, tshape* parent) {
        tshape* shape = world.Add(templateId, parent);
        shape->set_tree(owner.get());
        shape->set_phase(2);
        return shape;
    }
    // The fruit hangs 10 units above its branch, and reset puts it at step -1 so its first growth
    // is the appearing one.
    tfruit* AddFruit() {
        auto* fruit = static_cast<tfruit*>(Add(TreeTest::kFruit, branch));
        fruit->set_position_2d(LumoVector2(0.0f, -10.0f));
        fruit->reset();
        return fruit;
    }

    TreeWorld world;
    EventRecorder events;
    std::unique_ptr<tree> owner;
    tshape* trunk = nullptr;
    tshape* branch = nullptr;
    tleaf* leaf = nullptr;
};

TEST_F(TFruitTest, TheSpecialFlowerWaitsForAGoldenOrMoneyLeaf) {
    auto* special = static_cast<tfruitovary*>(Add(TreeTest::kSpecialFlower, branch));
    auto* plain = static_cast<tfruitovary*>(Add(TreeTest::kFlower, branch));
    EXPECT_TRUE(plain->is_ready());
    // The special flower is not ready until a leaf on its branch shows a money or golden picture,
    // and growing it while it is not ready leaves it at step -1.
    EXPECT_FALSE(special->is_ready());
    special->grow();
    EXPECT_EQ(special->get_step(), -1);
    for (const char* image : {tleaf::kMoneyLeaf, tleaf::kGoldenLeaf}) {
        leaf->get_drawable().set_anim(image, 0, 0.0f);
        EXPECT_TRUE(special->is_ready()) << image;
        EXPECT_TRUE(plain->is_ready()) << image;
    }
    // Below the fruiting phase no flower is ready.
    branch->set_phase(1);
    // Phase 1 is below the kind's fruiting phase of 2, so even the plain flower fails.
    EXPECT_FALSE(plain->is_ready());
}

TEST_F(TFruitTest, AFlowerOpensStepByStepWhenReady) {
    auto* flower = static_cast<tfruitovary*>(Add(TreeTest::kFlower, branch));
    flower->set_alpha(0.0f);
    ASSERT_EQ(flower->get_step_count(), 3);
    EXPECT_FLOAT_EQ(flower->get_step_time(), 2.0f);
    // The step time is 2 s: 1.99 s stays at step -1, and 0.02 s more crosses 2 s, giving step 0 at
    // full alpha.
    flower->update(1.99f);
    EXPECT_EQ(flower->get_step(), -1);
    flower->update(0.02f);
    EXPECT_EQ(flower->get_step(), 0);
    EXPECT_FLOAT_EQ(flower->get_alpha(), 1.0f);
    // Two more periods reach step 2, the last of 3. Only the first step is told as appeared, so
    // there are two grew events, and the picture index follows the step.
    flower->update(2.01f);
    flower->update(2.01f);
    EXPECT_TRUE(flower->is_at_last_step());
    EXPECT_EQ(events.Count("flower_appeared"), 1);
    EXPECT_EQ(events.Count("flower_grew"), 2);
    EXPECT_EQ(flower->get_drawable().get_current()->get_anim_index(), 2);
}

TEST_F(TFruitTest, AFruitAppearsRipensAndFallsOnItsFourthStep) {
    auto* flower = static_cast<tfruitovary*>(Add(TreeTest::kFlower, branch));
    tfruit* fruit = AddFruit();
    const struct {
        const char* event;
        int count;
    } steps[] = {{"fruit_appeared", 1}, {"fruit_ripe", 0}, {"fruit_ripe", 1}, {"fruit_falling", 1}};
    for (const auto& step : steps) {
        fruit->grow();
        EXPECT_EQ(events.Count(step.event), step.count) << step.event;
    }
    EXPECT_EQ(events.Count("fruit_appeared"), 1);
    // The fruit on the branch starts over, its branch released; a copy falls.
    EXPECT_EQ(fruit->get_step(), -1);
    EXPECT_FLOAT_EQ(fruit->get_alpha(), 0.0f);
    // Ripening bent the branch through a swing record; falling ended it and left no record.
    EXPECT_TRUE(owner->get_swing_records().empty());
    EXPECT_EQ(flower->get_step(), -1);
    // The falling copy is inserted right after the branch among the trunk's children. It is
    // flagged detached and drawn above the rest at priority 10000.
    tshape* copy = trunk->get_first_child()->get_next_sibling();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->Has(tshape::kDetached));
    EXPECT_EQ(copy->get_draw_priority(), 10000);
}

TEST_F(TFruitTest, AFruitStepsEveryStepTimeOnceItsFlowerHasOpened) {
    struct Case {
        float multiplier;
        double flowerOpensAt;  // when the flower reaches its last step
        bool paused;
        std::vector<double> appearedRipeFalling;  // -1: not within 30 s
    };
    // Quarter-second updates, a fruit period of 4 s: a step comes on the
    // update that takes the timer below 0. The timer keeps running while the
    // flower is closed, so a late flower's fruit comes out at once.
    const Case cases[] = {
        {1.0f, 0.0, false, {4.25, 12.75, 17.0}},
        {2.0f, 0.0, false, {2.25, 6.75, 9.0}},
        {1.0f, 10.0, false, {10.0, 18.5, 22.75}},
        {1.0f, 0.0, true, {-1.0, -1.0, -1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "multiplier " << c.multiplier << ", flower at "
                                        << c.flowerOpensAt << (c.paused ? ", paused" : ""));
        // Each case builds its own branch, leaf, flower and fruit, so shapes from earlier cases
        // cannot satisfy or block it.
        tshape* own = Add(TreeTest::kBranch1, trunk);
        static_cast<tleaf*>(Add(TreeTest::kLeaf, own))->grow();
        auto* flower = static_cast<tfruitovary*>(Add(TreeTest::kFlower, own));
        auto* fruit = static_cast<tfruit*>(Add(TreeTest::kFruit, own));
        fruit->reset();
        fruit->set_grow_multiplier(c.multiplier);
        owner->set_paused(c.paused);
        events.entries.clear();
        bool opened = false;
        for (int update = 1; update <= 120; ++update) {
            // Stamps the next events with the update's time, which is what First reports.
            events.now = update * 0.25;
            if (!opened && events.now >= c.flowerOpensAt) {
                opened = true;
                // The flower is grown through all its steps before that update's fruit step, so
                // the fruit sees it fully open.
                for (int step = 0; step < flower->get_step_count(); ++step) {
                    flower->grow();
                }
                ASSERT_TRUE(flower->is_at_last_step());
            }
            fruit->update(0.25f);
        }
        EXPECT_EQ((std::vector<double>{events.First("fruit_appeared"), events.First("fruit_ripe"),
                                       events.First("fruit_falling")}),
                  c.appearedRipeFalling);
    }
    // The fixture's owner stays shared across the cases, so its paused state is cleared again at
    // the end.
    owner->set_paused(false);
}

TEST_F(TFruitTest, AGoldenLeafTurnsTwoFruitsIntoDiamondsAndThenWithers) {
    auto* flower = static_cast<tfruitovary*>(Add(TreeTest::kFlower, branch));
    // Marks the flower as started, since a fruit without a started or ready flower starts over
    // instead of growing.
    flower->set_started(true);
    leaf->get_drawable().set_anim(tleaf::kGoldenLeaf, 0, 0.0f);
    // With two special fruits left, the first two fruits become diamonds, the leaf withers from
    // the second one on, and the third fruit keeps the ordinary picture.
    leaf->set_special_fruits(2);
    const char* expected[] = {tfruit::kDiamond, tfruit::kDiamond, "fx_fruit"};
    for (int i = 0; i < 3; ++i) {
        tfruit* fruit = AddFruit();
        fruit->grow();
        EXPECT_EQ(fruit->get_image_name(), expected[i]) << i;
        EXPECT_EQ(leaf->is_withered(), i >= 1) << i;
    }
    EXPECT_EQ(events.Count("leaf_withered"), 0);  // the special leaf goes quietly
}

TEST_F(TFruitTest, AFallenFruitRotsOnlyAfterLandingAndFadesAtTheEnd) {
    tfruit* fruit = AddFruit();
    fruit->set_alpha(1.0f);
    // Detaching with true makes a falling copy and reports it.
    tfruit* copy = tfruit::detach(fruit, true);
    EXPECT_EQ(events.Count("fruit_falling"), 1);
    EXPECT_FLOAT_EQ(copy->get_rot_time(), 8.0f);  // the kind's 20 s is not used
    for (int update = 0; update < 1000; ++update) {
        owner->update(0.01f);
    }
    EXPECT_FALSE(copy->is_on_ground());
    // Ten seconds of tree updates neither land the copy nor run its countdown, which only starts
    // once it has landed.
    EXPECT_FLOAT_EQ(copy->get_rot_countdown(), 9.0f);

    for (int update = 0; update < 100 && events.Count("fruit_landed") == 0; ++update) {
        // Landing is driven by the affectors, not by the tree, so they are stepped until the
        // landed event appears.
        world.affectors.Update(0.01f);
    }
    ASSERT_EQ(events.Count("fruit_landed"), 1);
    EXPECT_TRUE(copy->is_on_ground());
    // It lands about 20 units below the trunk's 500.
    EXPECT_NEAR(copy->get_world_position_2d().y, 520.0f, 0.5f);
    // Most of the countdown leaves it opaque; the next half second fades it to half, and the half
    // second after that rots it and removes the copy from the trunk.
    owner->update(7.1f);
    EXPECT_FLOAT_EQ(copy->get_alpha(), 1.0f);
    EXPECT_FALSE(copy->is_rotting());
    owner->update(0.5f);
    EXPECT_NEAR(copy->get_alpha(), 0.4f / 0.8f, 1e-3f);
    EXPECT_TRUE(copy->is_rotting());
    owner->update(0.5f);
    EXPECT_EQ(events.Count("fruit_rotted"), 1);
    EXPECT_EQ(trunk->get_first_child()->get_next_sibling(), nullptr);
}

TEST_F(TFruitTest, AHarvestedFruitIsNotToldAndItsFlowerRestartsAfterAPartOfAStep) {
    auto* flower = static_cast<tfruitovary*>(Add(TreeTest::kFlower, branch));
    tfruit* fruit = AddFruit();
    // Detaching with false reports no falling, and the returned copy is deleted at once.
    world.shapes.DeleteNode(tfruit::detach(fruit, false));  // the harvest takes it at once
    EXPECT_EQ(events.Count("fruit_falling"), 0);
    EXPECT_EQ(flower->get_step(), -1);
    // The flower starts over at step -1 with a timer between 0.3 and 1 times its 2 s step, so it
    // reopens after part of a step.
    EXPECT_GE(flower->get_step_timer(), 0.3f * 2.0f);
    EXPECT_LE(flower->get_step_timer(), 2.0f);
}

TEST_F(TFruitTest, AFruitWithoutAStartedOrReadyFlowerStartsOver) {
    auto* flower = static_cast<tfruitovary*>(Add(TreeTest::kFlower, branch));
    tfruit* fruit = AddFruit();
    // Withering the branch's only leaf makes the flower unready, so the fruit's growth resets it
    // to step -1 and starts no flower.
    leaf->Set(tshape::kWithered, true);  // the flower is no longer ready
    fruit->grow();
    EXPECT_EQ(fruit->get_step(), -1);
    EXPECT_EQ(events.Count("fruit_appeared"), 0);
    EXPECT_FALSE(flower->is_started());
}

// start_flowers skips a flower that is being animated by a pulse affector and one scaled down to
// half width; only the still, full-size flower is started, shown and set to step 0.
TEST_F(TFruitTest, TheFertilizerStartsEveryStillFlowerOnce) {
    auto* waiting = static_cast<tfruitovary*>(Add(TreeTest::kFlower, branch));
    waiting->set_alpha(0.0f);
    auto* moving = static_cast<tfruitovary*>(Add(TreeTest::kFlower, branch));
    world.affectors.AddPulse(moving, 0.0f, 1.0f, 0.2f, 0.6f);
    auto* small = static_cast<tfruitovary*>(Add(TreeTest::kFlower, branch));
    small->set_scale_2d(LumoVector2(0.5f, 1.0f));
    owner->start_flowers();
    EXPECT_TRUE(waiting->is_started());
    EXPECT_EQ(waiting->get_step(), 0);
    EXPECT_FLOAT_EQ(waiting->get_alpha(), 1.0f);
    EXPECT_FALSE(moving->is_started());
    EXPECT_FALSE(small->is_started());
    owner->start_flowers();  // shown and started: left alone
    EXPECT_EQ(waiting->get_step(), 0);
}

}  // namespace
