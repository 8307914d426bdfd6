/*
 * Checks the jumping pest, tlocust, on a small garden tree. The tests cover jump and stay times
 * for its speed, a landing that follows a leaf moved mid-jump, and a target torn off mid-jump.
 * They also check that it waits on withered leaves without eating and has no target once every
 * branch is withered. RunFor advances the locust and the garden's node affectors together in 0.01
 * s steps, so the node animations keep pace with the locust.
 */
#include <gtest/gtest.h>

#include "PestTestSupport.h"
#include "world/pests/TLocust.h"
#include "world/scene/NodeAffectors.h"
#include "world/tree/TTreeShapes.h"

namespace {

using Lumo::LumoVector2;
using Lumo::tlocust;
using Lumo::tshape;
using PestTest::Garden;
using PestTest::SmallTree;

// Runs the locust and the node animations for the seconds.
void RunFor(Garden& garden, tlocust& locust, float seconds) {
    // seconds * 100 is rounded to the nearest count, so 0.7 gives 70 steps and 0.01 gives one.
    for (int i = 0; i < static_cast<int>(seconds * 100.0f + 0.5f); ++i) {
        locust.update(0.01f);
        garden.world.affectors.Update(0.01f);
    }
}

TEST(TLocustTest, JumpAndStayTimesFollowTheSpeed) {
    struct Case {
        float speed;
        float jump;
        float stayMin;
        float stayMax;
    };
    // Speed 4 gives a 0.5 s jump and speed 0 a 2 s one; in both cases the stay falls between half
    // the jump time and all of it.
    for (const Case& c : {Case{4.0f, 0.5f, 0.25f, 0.5f}, Case{0.0f, 2.0f, 1.0f, 2.0f}}) {
        Garden garden;
        ASSERT_TRUE(garden.world.ok);
        SmallTree& t = garden.AddTree(LumoVector2(400, 500));
        tlocust locust(PestTest::PestTemplate(), garden.Kind(2, c.speed));
        locust.choose_next_cmd();
        ASSERT_NE(locust.get_jump(), nullptr);
        EXPECT_FLOAT_EQ(locust.get_jump()->get_duration(), c.jump) << c.speed;

        // With leafA1 withered and both the queue and the jump cleared, each choice toward that
        // leaf starts with a stay; 20 draws test the stay's range, not a single value.
        t.leafA1->Set(tshape::kWithered, true);
        locust.get_queue().DiscardAll();
        locust.set_jump(nullptr);
        for (int i = 0; i < 20; ++i) {
            locust.set_target(t.leafA1);
            locust.choose_next_cmd();
            auto* stay = dynamic_cast<Lumo::tpest_stay_cmd*>(locust.get_queue().Front());
            ASSERT_NE(stay, nullptr);
            EXPECT_GE(stay->get_remaining(), c.stayMin);
            EXPECT_LE(stay->get_remaining(), c.stayMax);
            locust.get_queue().DiscardAll();
        }
    }
}

TEST(TLocustTest, TheLandingFollowsASwayingLeaf) {
    Garden garden;
    ASSERT_TRUE(garden.world.ok);
    garden.AddTree(LumoVector2(400, 500));
    tlocust locust(PestTest::PestTemplate(), garden.Kind(2, 2.0f));
    locust.set_position_2d(LumoVector2(-100, 200));
    locust.update(0.01f);
    tshape* leaf = locust.get_target();
    ASSERT_NE(leaf, nullptr);
    RunFor(garden, locust, 0.5f);
    // The leaf moves by (15, 5) 0.5 s into the jump; 0.7 s later the jump must be done, with the
    // locust within 0.01 of the leaf's new world position.
    leaf->set_position_2d(leaf->get_position_2d() + LumoVector2(15.0f, 5.0f));  // sways
    RunFor(garden, locust, 0.7f);
    EXPECT_EQ(locust.get_jump(), nullptr);
    const LumoVector2 at = locust.get_world_position_2d();
    const LumoVector2 want = leaf->get_world_position_2d();
    EXPECT_NEAR(at.x, want.x, 0.01f);
    EXPECT_NEAR(at.y, want.y, 0.01f);
}

TEST(TLocustTest, ATargetTornOffMidJumpLandsItOnTheTrunkThenItLeapsAgain) {
    Garden garden;
    ASSERT_TRUE(garden.world.ok);
    SmallTree& t = garden.AddTree(LumoVector2(400, 500));
    tlocust locust(PestTest::PestTemplate(), garden.Kind(2, 2.0f, 5.0f));
    locust.set_position_2d(LumoVector2(-100, 200));
    locust.update(0.01f);
    tshape* leaf = locust.get_target();
    ASSERT_NE(leaf, nullptr);
    RunFor(garden, locust, 0.3f);
    leaf->Set(tshape::kDetached, true);
    // Losing the target clears it but keeps the jump, which must then come down within 0.5 of the
    // trunk.
    locust.on_leaf_removed(leaf);
    EXPECT_EQ(locust.get_target(), nullptr);
    ASSERT_NE(locust.get_jump(), nullptr);
    while (locust.get_jump() != nullptr) {
        locust.update(0.01f);
        garden.world.affectors.Update(0.01f);
        if (locust.get_jump() == nullptr) {
            break;
        }
    }
    const LumoVector2 trunk = t.trunk->get_world_position_2d();
    EXPECT_NEAR(locust.get_world_position_2d().x, trunk.x, 0.5f);
    EXPECT_NEAR(locust.get_world_position_2d().y, trunk.y, 0.5f);
    locust.update(0.01f);  // the next choice: another leaf
    EXPECT_NE(locust.get_jump(), nullptr);
    ASSERT_NE(locust.get_target(), nullptr);
    EXPECT_EQ(locust.get_target()->get_kind(), tshape::kLeaf);
}

TEST(TLocustTest, OnAWitheredLeafItWaitsAndNeverEats) {
    Garden garden;
    ASSERT_TRUE(garden.world.ok);
    SmallTree& t = garden.AddTree(LumoVector2(400, 500));
    PestTest::PestLog log;
    tlocust locust(PestTest::PestTemplate(), garden.Kind(2, 4.0f, 0.1f));
    locust.set_listener(&log);
    t.leafC1->Set(tshape::kWithered, true);
    // In each of 30 rounds, a stay comes first on the withered leaf and one step runs, so no ate
    // report may come.
    for (int round = 0; round < 30; ++round) {
        locust.set_target(t.leafC1);
        locust.choose_next_cmd();
        EXPECT_STREQ(locust.get_queue().Front()->GetName(), "tpest_stay_cmd");
        RunFor(garden, locust, 0.01f);
        locust.get_queue().DiscardAll();
    }
    EXPECT_EQ(log.Count("ate"), 0);
}

TEST(TLocustTest, WithoutABranchThereIsNoTarget) {
    Garden garden;
    ASSERT_TRUE(garden.world.ok);
    SmallTree& t = garden.AddTree(LumoVector2(400, 500));
    // With all three branches withered, no target is chosen and update starts no jump.
    for (tshape* branch : {t.branchA, t.branchB, t.branchC}) {
        branch->Set(tshape::kWithered, true);
    }
    tlocust locust(PestTest::PestTemplate(), garden.Kind(2, 4.0f));
    EXPECT_EQ(locust.choose_target(), nullptr);
    locust.update(0.01f);
    EXPECT_EQ(locust.get_jump(), nullptr);
}

}  // namespace
