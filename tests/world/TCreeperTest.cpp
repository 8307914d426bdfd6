/*
 * Tests of the tcreeper crawling pest on a small tree from PestTest's Garden: its heading, how
 * long a crawl takes, how it plans a way between tree shapes, how it eats fruit and leaves, how it
 * reacts to torn leaves and branches, and its first choice of target. Each test builds its own
 * Garden and checks garden.world.ok first, then places one tree at (400,500). It makes a crawler
 * from PestTemplate and a garden.Kind, gives it a current node and often a target, and then drives
 * it through choose_next_cmd, update or its command queue directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PestTestSupport.h"
#include "world/TCreeper.h"
#include "world/TTreeShapes.h"
#include "world/TreeTimers.h"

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
    const float half = static_cast<float>(M_PI) / 2.0f;
    // A horizontal way gives heading 0 whichever way it points, so a crawler going left is not
    // turned upside down. A vertical way gives a right angle whose sign is opposite to y: y = 1
    // gives -pi/2 and y = -1 gives +pi/2.
    const Case cases[] = {{{1, 0}, 0.0f}, {{-1, 0}, 0.0f}, {{0, 1}, -half}, {{0, -1}, half}};
    for (const Case& c : cases) {
        EXPECT_NEAR(tcreeper_move_cmd::heading_of(c.way), c.angle, 1e-5f)
            << c.way.x << "," << c.way.y;
    }
}

TEST(TCreeperTest, ACrawlOfFiftyAtSpeedTwentyFiveLastsTwoSeconds) {
    Garden garden;
    ASSERT_TRUE(garden.world.ok);
    SmallTree& t = garden.AddTree(LumoVector2(400, 500));
    tcreeper larva(PestTest::PestTemplate(), garden.Kind(1, 25.0f), tshape::kLeaf);
    larva.set_current_node(t.branchB);
    larva.set_target(t.leafC1);

    larva.choose_next_cmd();  // the first crawl stands on the current node
    ASSERT_NE(larva.get_current_move(), nullptr);
    // The first crawl has zero duration, so the two 0.01 s updates below end it, and the crawler
    // then starts the real crawl toward branchC.
    EXPECT_FLOAT_EQ(larva.get_current_move()->get_duration(), 0.0f);
    larva.update(0.01f);
    larva.update(0.01f);
    ASSERT_NE(larva.get_current_move(), nullptr);
    EXPECT_EQ(larva.get_current_move()->get_destination(), t.branchC);
    // Fifty units at speed 25 take 50 / 25 = 2 s.
    EXPECT_FLOAT_EQ(larva.get_current_move()->get_duration(), 2.0f);

    // 100 updates of 0.01 s are 1 s, half the crawl, so 25 units are covered: x goes from 400 to
    // 425 on this level way. The 0.6 tolerance covers the 0.02 s (0.5 units) spent on the first
    // two updates.
    for (int i = 0; i < 100; ++i) {
        larva.update(0.01f);
    }
    EXPECT_NEAR(larva.get_world_position_2d().x, 425.0f, 0.6f);
    EXPECT_FLOAT_EQ(larva.get_world_angle_2d(), 0.0f);
    // The current node stays branchB while the crawl to branchC is still under way.
    EXPECT_EQ(larva.get_current_node(), t.branchB);
}

TEST(TCreeperTest, AWayThroughADetachedShapeFailsAndDropsTheTarget) {
    Garden garden;
    ASSERT_TRUE(garden.world.ok);
    SmallTree& t = garden.AddTree(LumoVector2(400, 500));
    tcreeper larva(PestTest::PestTemplate(), garden.Kind(1, 25.0f), tshape::kLeaf);
    larva.set_current_node(t.branchB);
    larva.set_target(t.leafC1);
    // Detaching branchC cuts the only way from branchB to leafC1.
    t.branchC->Set(tshape::kDetached, true);

    // A failed plan leaves the path empty and also clears the target, so the crawler must pick a
    // new one.
    EXPECT_FALSE(larva.plan_path());
    EXPECT_TRUE(larva.get_path().empty());
    EXPECT_EQ(larva.get_target(), nullptr);
}

TEST(TCreeperTest, TheWayGoesUpToTheCommonBranchAndDownWithoutTheTrunk) {
    Garden garden;
    ASSERT_TRUE(garden.world.ok);
    SmallTree& t = garden.AddTree(LumoVector2(400, 500));
    tcreeper larva(PestTest::PestTemplate(), garden.Kind(1, 25.0f), tshape::kLeaf);
    larva.set_current_node(t.leafA1);
    larva.set_target(t.leafC1);

    ASSERT_TRUE(larva.plan_path());
    // The way climbs from the start leaf to branchB, the branch the two leaves share, and goes
    // down branchC, and it never passes through the trunk.
    const std::vector<tshape*> expected{t.leafA1, t.branchA, t.branchB, t.branchC, t.leafC1};
    EXPECT_EQ(larva.get_path(), expected);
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
    // The eat command is queued by hand, without choose_next_cmd.
    worm.get_queue().Add(new Lumo::tpest_eat_cmd(&worm, 1.0f));

    // One update is enough because the fruit is already rotting: the command ends at once, leaves
    // no "ate" line and does not change the rot countdown.
    worm.get_queue().Update(0.01f);
    EXPECT_EQ(worm.get_target(), nullptr);
    EXPECT_TRUE(worm.get_queue().IsEmpty());
    EXPECT_EQ(log.Count("ate"), 0);  // nothing was eaten
    EXPECT_FLOAT_EQ(t.fruit->get_rot_countdown(), 0.5f);
}

TEST(TCreeperTest, AFruitEatenOnTheTreeStartsOverAndOneOnTheGroundRotsAtOnce) {
    for (const bool onGround : {false, true}) {
        Garden garden;
        ASSERT_TRUE(garden.world.ok);
        SmallTree& t = garden.AddTree(LumoVector2(400, 500));
        Garden::GrowFruit(t);
        ASSERT_TRUE(t.fruit->is_present());
        if (onGround) {
            // A running rot countdown marks this fruit as lying on the ground.
            t.fruit->set_rot_countdown(5.0f);
        }
        PestTest::PestLog log;
        // The third value, 0.5, is beaten by the 60 updates below: 60 × 0.01 s = 0.6 s.
        tcreeper worm(PestTest::PestTemplate(), garden.Kind(0, 25.0f, 0.5f), tshape::kFruit);
        worm.set_listener(&log);
        worm.set_current_node(t.fruit);
        worm.set_target(t.fruit);
        worm.choose_next_cmd();  // arrived at a present fruit: eat
        for (int i = 0; i < 60; ++i) {
            worm.get_queue().Update(0.01f);
        }
        EXPECT_EQ(log.Count("ate"), 1) << onGround;
        if (onGround) {
            // A fruit on the ground that gets eaten rots at once, with its countdown set to zero,
            // while a fruit on the tree disappears.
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
    // The eaten leaf withers, fades over 0.2 s and is queued on its tree's tear-off queue.
    EXPECT_TRUE(t.leafA1->Has(tshape::kWithered));
    EXPECT_EQ(t.leafA1->get_drawable().get_fade_duration(), 0.2f);
    const auto& queue = t.owner->get_leafs_tear_off().get_queue();
    EXPECT_NE(std::find(queue.begin(), queue.end(), t.leafA1), queue.end());
}

TEST(TCreeperTest, ATornLeafMovesTheCrawlerToAHealthySiblingAndATornBranchKillsIt) {
    Garden garden;
    ASSERT_TRUE(garden.world.ok);
    SmallTree& t = garden.AddTree(LumoVector2(400, 500));
    tcreeper larva(PestTest::PestTemplate(), garden.Kind(1, 25.0f), tshape::kLeaf);
    larva.set_current_node(t.leafA2);
    // A withered leaf is not a healthy sibling, so it cannot take the crawler in.
    t.leafA1->Set(tshape::kWithered, true);

    t.leafA2->Set(tshape::kDetached, true);
    larva.on_leaf_removed(t.leafA2);
    // leafA1 is withered, leafA2 itself is detached: the flower is next.
    EXPECT_EQ(larva.get_current_node(), t.flower);
    EXPECT_EQ(larva.get_state(), Lumo::tpest::kActive);

    larva.set_current_node(t.leafC1);
    t.leafC1->Set(tshape::kDetached, true);
    larva.on_leaf_removed(t.leafC1);
    // Taking leafC1's parent shows that, with no sibling left, the crawler falls back to the
    // leaf's branch.
    EXPECT_EQ(larva.get_current_node(), t.branchC);  // no sibling: the parent

    // branchB carries branchC, where the crawler sits, so tearing branchB off leaves it with no
    // node and puts it in the dying state.
    larva.on_branch_removed(t.branchB);
    EXPECT_EQ(larva.get_current_node(), nullptr);
    EXPECT_EQ(larva.get_state(), Lumo::tpest::kDying);
}

TEST(TCreeperTest, ATornTargetResetsThePlan) {
    Garden garden;
    ASSERT_TRUE(garden.world.ok);
    SmallTree& t = garden.AddTree(LumoVector2(400, 500));
    tcreeper larva(PestTest::PestTemplate(), garden.Kind(1, 25.0f), tshape::kLeaf);
    larva.set_current_node(t.leafA1);
    larva.set_target(t.leafC1);
    larva.choose_next_cmd();
    ASSERT_FALSE(larva.get_path().empty());

    // Tearing off the branch that holds the target resets the whole plan: target, path and queue.
    // The crawler itself stays on leafA1.
    larva.on_branch_removed(t.branchC);
    EXPECT_EQ(larva.get_target(), nullptr);
    EXPECT_TRUE(larva.get_path().empty());
    EXPECT_TRUE(larva.get_queue().IsEmpty());
    EXPECT_EQ(larva.get_current_node(), t.leafA1);
}

TEST(TCreeperTest, ATreeWithoutLeavesOrBranchesGivesNoTargetInsteadOfACrash) {
    Garden garden;
    ASSERT_TRUE(garden.world.ok);
    SmallTree& t = garden.AddTree(LumoVector2(400, 500));
    std::vector<tshape*> shapes;
    tshape::collect_all(t.trunk, shapes);
    for (tshape* s : shapes) {
        // Every leaf is withered and every branch detached, so there is nothing left for either
        // kind of crawler to go to.
        s->Set(tshape::kWithered, s->get_kind() == tshape::kLeaf);
        s->Set(tshape::kDetached, s->get_kind() == tshape::kBranch);
    }
    // A fruit with zero alpha is not offered as a target.
    t.fruit->set_alpha(0.0f);
    tcreeper larva(PestTest::PestTemplate(), garden.Kind(1, 25.0f), tshape::kLeaf);
    larva.set_current_node(t.trunk);
    EXPECT_EQ(larva.choose_leaf_target(), nullptr);
    tcreeper worm(PestTest::PestTemplate(), garden.Kind(0, 25.0f), tshape::kFruit);
    worm.set_current_node(t.trunk);
    EXPECT_EQ(worm.choose_fruit_target(), nullptr);
}

TEST(TCreeperTest, TheFirstChoicePlacesTheCrawlerOnABranchAndTakesATarget) {
    Garden garden;
    ASSERT_TRUE(garden.world.ok);
    garden.AddTree(LumoVector2(400, 500), 40);
    tcreeper larva(PestTest::PestTemplate(), garden.Kind(1, 25.0f), tshape::kLeaf);
    // The first update, with no current node set, places the crawler on a branch and makes it
    // choose a leaf.
    larva.update(0.01f);
    ASSERT_NE(larva.get_current_node(), nullptr);
    ASSERT_NE(larva.get_target(), nullptr);
    EXPECT_EQ(larva.get_target()->get_kind(), tshape::kLeaf);
    // The crawler is drawn one level above the tree's priority of 40.
    EXPECT_EQ(larva.get_draw_priority(), 41);
    // It crawls there and eats it within a few seconds.
    tshape* leaf = larva.get_target();
    // The crawler gets at most 1000 × 0.01 s = 10 s to reach its leaf and eat it.
    for (int i = 0; i < 1000 && !leaf->Has(tshape::kWithered); ++i) {
        larva.update(0.01f);
    }
    EXPECT_TRUE(leaf->Has(tshape::kWithered));
}

}  // namespace
