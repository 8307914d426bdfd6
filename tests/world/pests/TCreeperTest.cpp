/*
 * Checks the crawling pest, tcreeper, on a small garden tree: how it heads along a way, how long a
 * crawl lasts for its length and speed, which path it plans between two shapes, what it eats, and
 * what tearing, withering or rotting does to its plan. Each test builds its own Garden and
 * SmallTree, makes the crawler from a kind with a type and a speed plus the shape kind it seeks,
 * then drives it with choose_next_cmd, update or its command queue's Update in steps of 0.01 s.
 * Listener logs count the ate reports, and positions are read in world coordinates, where a
 * smaller y is higher.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "PestTestSupport.h"
#include "world/pests/TCreeper.h"
#include "world/tree/TTreeShapes.h"
#include "world/tree/TreeTimers.h"

namespace {

using Lumo::LumoVector2;
using Lumo::tcreeper;
using Lumo::tcreeper_move_cmd;
using Lumo::tshape;
using PestTest::Garden;
using PestTest::SmallTree;

TEST(TCreeperTest, HeadingFollowsTheWayAndStaysLevelOnLevelWays) {
    struct Case {
        LumoVector2 way;
        float angle;
    };
    // Ways to the right or the left keep the heading at 0; a way with y +1 gives minus half pi and
    // one with y -1 gives plus half pi, each within 1e-5.
    const float half = static_cast<float>(M_PI) / 2.0f;
    const Case cases[] = {{{1, 0}, 0.0f}, {{-1, 0}, 0.0f}, {{0, 1}, -half}, {{0, -1}, half}};
    for (const Case& c : cases) {
        EXPECT_NEAR(tcreeper_move_cmd::heading_of(c.way), c.angle, 1e-5f)
            << c.way.x << "," << c.way.y;
    }
}

// A leaf crawler of speed 25, not yet on the small tree standing at
// (400, 500) in its garden.
class TCreeperOnASmallTreeTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(garden.world.ok);
        t = &garden.AddTree(LumoVector2(400, 500));
        // The crawler sits in an optional so it is built only after SetUp has the garden and tree
        // ready; it is type 1 at speed 25 and seeks leaves.
        larva.emplace(PestTest::PestTemplate(), garden.Kind(1, 25.0f), tshape::kLeaf);
    }

    // Sets the crawler on the node with the target it crawls to.
    void PutOn(tshape* node, tshape* target) {
        // Only the node and the target are set here; no path is planned and no command is queued
        // until the test asks for one.
        larva->set_current_node(node);
        larva->set_target(target);
    }

    Garden garden;
    SmallTree* t = nullptr;
    std::optional<tcreeper> larva;
};

TEST_F(TCreeperOnASmallTreeTest, ACrawlOfFiftyAtSpeedTwentyFiveLastsTwoSeconds) {
    PutOn(t->branchB, t->leafC1);

    larva->choose_next_cmd();  // the first crawl stands on the current node
    ASSERT_NE(larva->get_current_move(), nullptr);
    EXPECT_FLOAT_EQ(larva->get_current_move()->get_duration(), 0.0f);
    // Two steps of 0.01 finish that zero-length crawl and start the next one toward branchC, whose
    // 50 of length at speed 25 gives 50 / 25 = 2 s.
    larva->update(0.01f);
    larva->update(0.01f);
    ASSERT_NE(larva->get_current_move(), nullptr);
    EXPECT_EQ(larva->get_current_move()->get_destination(), t->branchC);
    EXPECT_FLOAT_EQ(larva->get_current_move()->get_duration(), 2.0f);

    for (int i = 0; i < 100; ++i) {
        larva->update(0.01f);
    }
    // After 100 more steps, 1 s of the 2, it has covered 25, putting x near 425; it still heads
    // level and still counts branchB as its node until the crawl ends.
    EXPECT_NEAR(larva->get_world_position_2d().x, 425.0f, 0.6f);
    EXPECT_FLOAT_EQ(larva->get_world_angle_2d(), 0.0f);
    EXPECT_EQ(larva->get_current_node(), t->branchB);
}

TEST_F(TCreeperOnASmallTreeTest, AWayThroughADetachedShapeFailsAndDropsTheTarget) {
    PutOn(t->branchB, t->leafC1);
    t->branchC->Set(tshape::kDetached, true);

    // branchC lies on the only way from branchB to leafC1, so planning fails, leaves the path
    // empty and clears the target.
    EXPECT_FALSE(larva->plan_path());
    EXPECT_TRUE(larva->get_path().empty());
    EXPECT_EQ(larva->get_target(), nullptr);
}

TEST_F(TCreeperOnASmallTreeTest, TheWayGoesUpToTheCommonBranchAndDownWithoutTheTrunk) {
    PutOn(t->leafA1, t->leafC1);

    ASSERT_TRUE(larva->plan_path());
    // The path climbs from leafA1 to branchB, the lowest branch both leaves share, then goes down;
    // the trunk below it is never entered.
    const std::vector<tshape*> expected{t->leafA1, t->branchA, t->branchB, t->branchC, t->leafC1};
    EXPECT_EQ(larva->get_path(), expected);
}

TEST(TCreeperTest, EatingARottingFruitEndsAtStartAndDropsTheTarget) {
    Garden garden;
    ASSERT_TRUE(garden.world.ok);
    SmallTree& t = garden.AddTree(LumoVector2(400, 500));
    Garden::GrowFruit(t);
    t.fruit->set_rot_countdown(0.5f);  // the last tenth of 8 s
    PestTest::PestLog log;
    tcreeper worm(PestTest::PestTemplate(), garden.Kind(0, 25.0f), tshape::kFruit);
    worm.set_listener(&log);
    worm.set_current_node(t.fruit);
    worm.set_target(t.fruit);
    worm.get_queue().Add(new Lumo::tpest_eat_cmd(&worm, 1.0f));

    // One step of the queue ends the eat command at its start: the target is cleared, the queue
    // empties and the fruit's countdown stays at 0.5.
    worm.get_queue().Update(0.01f);
    EXPECT_EQ(worm.get_target(), nullptr);
    EXPECT_TRUE(worm.get_queue().IsEmpty());
    EXPECT_EQ(log.Count("ate"), 0);  // nothing was eaten
    EXPECT_FLOAT_EQ(t.fruit->get_rot_countdown(), 0.5f);
}

TEST(TCreeperTest, AFruitEatenOnTheTreeStartsOverAndOneOnTheGroundRotsAtOnce) {
    // The same eat runs once on a fruit on the tree and once on one whose countdown was set to 5,
    // as on the ground.
    for (const bool onGround : {false, true}) {
        Garden garden;
        ASSERT_TRUE(garden.world.ok);
        SmallTree& t = garden.AddTree(LumoVector2(400, 500));
        Garden::GrowFruit(t);
        ASSERT_TRUE(t.fruit->is_present());
        if (onGround) {
            t.fruit->set_rot_countdown(5.0f);
        }
        PestTest::PestLog log;
        tcreeper worm(PestTest::PestTemplate(), garden.Kind(0, 25.0f, 0.5f), tshape::kFruit);
        worm.set_listener(&log);
        worm.set_current_node(t.fruit);
        worm.set_target(t.fruit);
        worm.choose_next_cmd();  // arrived at a present fruit: eat
        // Sixty steps of 0.01 give the eat command 0.6 s to finish, after which exactly one ate
        // report must be in.
        for (int i = 0; i < 60; ++i) {
            worm.get_queue().Update(0.01f);
        }
        EXPECT_EQ(log.Count("ate"), 1) << onGround;
        // A fruit on the ground is left to rot at once, its countdown set to 0; one eaten on the
        // tree is no longer present.
        if (onGround) {
            EXPECT_FLOAT_EQ(t.fruit->get_rot_countdown(), 0.0f);
        } else {
            EXPECT_FALSE(t.fruit->is_present());
        }
    }
}

TEST(TCreeperTest, AnEatenLeafWithersAndGoesToTheTearOffQueue) {
    Garden garden;
    ASSERT_TRUE(garden.world.ok);
    SmallTree& t = garden.AddTree(LumoVector2(400, 500));
    tcreeper larva(PestTest::PestTemplate(), garden.Kind(1, 25.0f, 0.5f), tshape::kLeaf);
    larva.set_current_node(t.leafA1);
    larva.set_target(t.leafA1);
    larva.choose_next_cmd();
    for (int i = 0; i < 60; ++i) {
        larva.get_queue().Update(0.01f);
    }
    // The eaten leaf withers, fades over 0.2 and waits in its tree's tear-off queue.
    EXPECT_TRUE(t.leafA1->Has(tshape::kWithered));
    EXPECT_EQ(t.leafA1->get_drawable().get_fade_duration(), 0.2f);
    const auto& queue = t.owner->get_leafs_tear_off().get_queue();
    EXPECT_NE(std::find(queue.begin(), queue.end(), t.leafA1), queue.end());
}

TEST_F(TCreeperOnASmallTreeTest, ATornLeafMovesTheCrawlerToAHealthySiblingAndATornBranchKillsIt) {
    larva->set_current_node(t->leafA2);
    t->leafA1->Set(tshape::kWithered, true);

    t->leafA2->Set(tshape::kDetached, true);
    larva->on_leaf_removed(t->leafA2);
    // leafA1 is withered, leafA2 itself is detached: the flower is next.
    EXPECT_EQ(larva->get_current_node(), t->flower);
    EXPECT_EQ(larva->get_state(), Lumo::tpest::kActive);

    larva->set_current_node(t->leafC1);
    t->leafC1->Set(tshape::kDetached, true);
    larva->on_leaf_removed(t->leafC1);
    EXPECT_EQ(larva->get_current_node(), t->branchC);  // no sibling: the parent

    // Tearing branchB, which lies above branchC on the path from leafA1 to leafC1, takes away the
    // crawler's node and starts its dying.
    larva->on_branch_removed(t->branchB);
    EXPECT_EQ(larva->get_current_node(), nullptr);
    EXPECT_EQ(larva->get_state(), Lumo::tpest::kDying);
}

TEST_F(TCreeperOnASmallTreeTest, ATornTargetResetsThePlan) {
    PutOn(t->leafA1, t->leafC1);
    larva->choose_next_cmd();
    ASSERT_FALSE(larva->get_path().empty());

    // branchC is on the path that choose_next_cmd planned, so losing it clears target, path and
    // queue, while the crawler stays on leafA1.
    larva->on_branch_removed(t->branchC);
    EXPECT_EQ(larva->get_target(), nullptr);
    EXPECT_TRUE(larva->get_path().empty());
    EXPECT_TRUE(larva->get_queue().IsEmpty());
    EXPECT_EQ(larva->get_current_node(), t->leafA1);
}

// A click kills the crawler mid-crawl: its queue goes, and with it the crawl
// it held; a branch torn off afterwards must not reach that crawl.
TEST_F(TCreeperOnASmallTreeTest, AKilledCrawlerForgetsItsCrawlAndIgnoresATornBranch) {
    PutOn(t->leafA1, t->leafC1);
    larva->choose_next_cmd();
    ASSERT_NE(larva->get_current_move(), nullptr);

    Lumo::tpest& pest = *larva;
    pest.kill();
    EXPECT_FALSE(larva->is_active());
    EXPECT_EQ(larva->get_current_move(), nullptr);
    EXPECT_TRUE(larva->get_queue().IsEmpty());
    // The crawl that was dropped along with the queue no longer moves the crawler, so it keeps
    // leafA1 as its node.
    larva->on_branch_removed(t->branchC);
    EXPECT_EQ(larva->get_current_node(), t->leafA1);
}

TEST(TCreeperTest, ATreeWithoutLeavesOrBranchesGivesNoTargetInsteadOfACrash) {
    Garden garden;
    ASSERT_TRUE(garden.world.ok);
    SmallTree& t = garden.AddTree(LumoVector2(400, 500));
    std::vector<tshape*> shapes;
    tshape::collect_all(t.trunk, shapes);
    for (tshape* s : shapes) {
        // Set takes the flag's new value, so only leaves end up withered and only branches
        // detached, with both flags cleared on every other shape.
        s->Set(tshape::kWithered, s->get_kind() == tshape::kLeaf);
        s->Set(tshape::kDetached, s->get_kind() == tshape::kBranch);
    }
    t.fruit->set_alpha(0.0f);
    tcreeper larva(PestTest::PestTemplate(), garden.Kind(1, 25.0f), tshape::kLeaf);
    larva.set_current_node(t.trunk);
    // With every leaf withered, every branch detached and the fruit's alpha at 0, both target
    // choices must return null.
    EXPECT_EQ(larva.choose_leaf_target(), nullptr);
    tcreeper worm(PestTest::PestTemplate(), garden.Kind(0, 25.0f), tshape::kFruit);
    worm.set_current_node(t.trunk);
    EXPECT_EQ(worm.choose_fruit_target(), nullptr);
}

TEST(TCreeperTest, TheFirstChoiceTakesATargetAndSendsTheCrawlerToItsTreesTrunk) {
    Garden garden;
    ASSERT_TRUE(garden.world.ok);
    // For a tree made with 40 here, the crawler's draw priority comes out at 41 once it has made
    // its choice.
    SmallTree& t = garden.AddTree(LumoVector2(400, 500), 40);
    tcreeper larva(PestTest::PestTemplate(), garden.Kind(1, 25.0f), tshape::kLeaf);
    larva.set_position_2d(LumoVector2(400, 400));
    larva.update(0.01f);
    ASSERT_NE(larva.get_target(), nullptr);
    EXPECT_EQ(larva.get_target()->get_kind(), tshape::kLeaf);
    EXPECT_EQ(larva.get_draw_priority(), 41);
    // Off the tree until it stands at the trunk's foot, 100 below.
    EXPECT_EQ(larva.get_current_node(), nullptr);
    ASSERT_NE(larva.get_current_move(), nullptr);
    EXPECT_EQ(larva.get_current_move()->get_destination(), t.trunk);
    // From (400, 400) to the trunk's foot is 100, and at speed 25 that takes 100 / 25 = 4 s.
    EXPECT_FLOAT_EQ(larva.get_current_move()->get_duration(), 4.0f);
    // It walks there, climbs and eats the leaf within a few seconds more.
    tshape* leaf = larva.get_target();
    // At most 1500 steps, 15 s, are allowed for the walk, the climb and the eat.
    for (int i = 0; i < 1500 && !leaf->Has(tshape::kWithered); ++i) {
        larva.update(0.01f);
    }
    EXPECT_TRUE(leaf->Has(tshape::kWithered));
}

// A crawler set down beside the screen, as the pest waves set it, crawls
// every step at its kind's speed: over the ground to the trunk's foot, up
// the trunk and along the branches to its target, which it then eats.
TEST(TCreeperTest, ACrawlerSetDownBesideTheScreenWalksToItsTreeAndClimbsItWithoutJumps) {
    struct Case {
        int type;
        float spawnX;
    };
    // Both crawler types are tried, each set down once at x -100 and once at x 900.
    const Case cases[] = {{0, -100.0f}, {0, 900.0f}, {1, -100.0f}, {1, 900.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " from x " << c.spawnX);
        Garden garden;
        ASSERT_TRUE(garden.world.ok);
        SmallTree& t = garden.AddTree(LumoVector2(400, 500));
        Garden::GrowFruit(t);
        constexpr float kSpeed = 40.0f;
        constexpr float kStep = 0.01f;
        PestTest::PestLog log;
        tcreeper pest(PestTest::PestTemplate(), garden.Kind(c.type, kSpeed, 0.5f),
                      c.type == 0 ? tshape::kFruit : tshape::kLeaf);
        pest.set_listener(&log);
        const LumoVector2 spawn(c.spawnX, 200.0f);
        pest.set_position_2d(spawn);

        // The first frames find it at the edge, a crawl's step further on.
        for (int i = 0; i < 3; ++i) {
            // Three steps can carry it at most 3 * 0.01 * 40 = 1.2 from the spawn, plus 0.01 of
            // slack, and it is not yet on the tree.
            pest.update(kStep);
        }
        EXPECT_LE(LumoVector2::Length(pest.get_world_position_2d() - spawn),
                  3 * kStep * kSpeed + 0.01f);
        EXPECT_EQ(pest.get_current_node(), nullptr);

        const float toTrunk = LumoVector2::Length(t.trunk->get_world_position_2d() - spawn);
        // The expected arrival is the straight distance from the spawn to the trunk's world
        // position, divided by the speed of 40.
        const float arrival = toTrunk / kSpeed;
        float seconds = 3 * kStep;
        float reachedTrunkAt = -1.0f;
        float highest = 500.0f;
        LumoVector2 last = pest.get_world_position_2d();
        // Up to 3000 steps, 30 s, stopping as soon as the first ate report is in.
        for (int i = 0; i < 3000 && log.Count("ate") == 0; ++i) {
            pest.update(kStep);
            seconds += kStep;
            const LumoVector2 now = pest.get_world_position_2d();
            // No step is longer than a crawl's, but for a fruit crawler
            // taking hold of its fruit, which hangs 30 below the branch.
            if (pest.get_queue().Front() == nullptr ||
                std::string(pest.get_queue().Front()->GetName()) != "tpest_eat_cmd") {
                // A single step may move it at most 0.01 * 40 = 0.4, plus 0.01 of slack.
                ASSERT_LE(LumoVector2::Length(now - last), kStep * kSpeed + 0.01f) << seconds;
            }
            last = now;
            // The first step that finds the trunk as its node marks the arrival, which must lie
            // within 0.41 of x 400.
            if (reachedTrunkAt < 0.0f && pest.get_current_node() == t.trunk) {
                reachedTrunkAt = seconds;
                EXPECT_NEAR(now.x, 400.0f, kStep * kSpeed + 0.01f);
            }
            // A smaller y is higher, so this keeps the highest point reached, which must end above
            // y 470.
            highest = std::min(highest, now.y);
        }
        // Walking straight at full speed, it must reach the trunk within two steps of distance
        // divided by speed.
        EXPECT_NEAR(reachedTrunkAt, arrival, 2 * kStep);
        EXPECT_LT(highest, 470.0f);  // it climbed the trunk
        EXPECT_EQ(log.Count("ate"), 1);
    }
}

// A torn-off target while the crawler is still on its way to the tree drops
// the plan; it sets out again from where it stands, not from the edge.
TEST_F(TCreeperOnASmallTreeTest, ACrawlerStoppedOnItsWayToTheTreeSetsOutAgainFromWhereItStands) {
    larva->set_position_2d(LumoVector2(-100.0f, 200.0f));
    // Two seconds of walking from x -100 are long enough for it to choose a target and move in
    // from the edge.
    for (int i = 0; i < 200; ++i) {
        larva->update(0.01f);
    }
    ASSERT_NE(larva->get_target(), nullptr);
    const LumoVector2 halted = larva->get_world_position_2d();
    EXPECT_GT(halted.x, -100.0f);

    // Both branches are torn off while it is still on the ground; it loses its target and its
    // queue but stays active.
    larva->on_branch_removed(t->branchB);
    larva->on_branch_removed(t->branchA);
    EXPECT_EQ(larva->get_target(), nullptr);
    EXPECT_TRUE(larva->get_queue().IsEmpty());
    EXPECT_EQ(larva->get_state(), Lumo::tpest::kActive);
    larva->update(0.01f);
    const LumoVector2 next = larva->get_world_position_2d();
    // At speed 25 the next step moves it at most 0.25, so it sets out again from where it halted,
    // toward the trunk, not from x -100.
    EXPECT_LT(LumoVector2::Length(next - halted), 0.3f);
    ASSERT_NE(larva->get_current_move(), nullptr);
    EXPECT_EQ(larva->get_current_move()->get_destination(), t->trunk);
}

}  // namespace
