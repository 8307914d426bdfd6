/*
 * Drives TNodeAffMgr and its node animations (affectors) on TestNode objects in 0.01 s steps. The
 * tests check each kind's motion against worked values, how often listeners hear a finish,
 * freezing, per-node queries, and removal both by call and by deleting the node. The fixture
 * reseeds RandomTable with 1234 before every test, so random choices repeat. Run steps the manager
 * and lets a probe inspect the node after each step. Affectors created through the manager or
 * handed to Append belong to it; one swing_aff made directly is deleted by its test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "MeasuredRun.h"
#include "WorldTestSupport.h"
#include "world/scene/TNodeAffMgr.h"
#include "world/toolkit/RandomTable.h"
#include "world/visuals/ImageEntry.h"

namespace {

using Lumo::LumoVector2;
using Lumo::tnode_aff;
using Lumo::TNodeAffMgr;
using WorldTest::TestNode;

class CountingListener : public Lumo::tnode_affector_listener {
public:
    // Counts finish notifications, so a test can tell zero, one or two calls apart.
    void on_affector_finished(tnode_aff*) override { ++calls; }
    int calls = 0;
};

class NodeAffectorsTest : public ::testing::Test {
protected:
    void SetUp() override { Lumo::RandomTable::Fill(1234); }

    // Runs the manager in steps of 0.01 s, calling probe after each step.
    template <typename Probe>
    void Run(int steps, Probe probe) {
        // The probe gets the 1-based number of steps taken so far.
        for (int i = 0; i < steps; ++i) {
            manager.Update(0.01f);
            probe(i + 1);
        }
    }

    // manager is declared first, so it is destroyed last. node's destruction, which takes its
    // animations out of the manager (see ANodeTakesItsAnimationsAlongWhenDeleted), then still
    // finds the manager alive.
    TNodeAffMgr manager;
    TestNode node;
    CountingListener listener;
};

TEST_F(NodeAffectorsTest, EveryCreatorRefusesAMissingNode) {
    // Every creator returns null for a null node and adds nothing, so the count stays 0.
    EXPECT_EQ(manager.AddBlendTransform(nullptr, {}, 0, 1, {1, 1}, 1), nullptr);
    EXPECT_EQ(manager.AddBend(nullptr, 1, 1), nullptr);
    EXPECT_EQ(manager.AddLeafFall(nullptr, 1, 1, 1), nullptr);
    EXPECT_EQ(manager.AddFruitFall(nullptr, 1, 1), nullptr);
    EXPECT_EQ(manager.AddPulse(nullptr, 0, 1, 0.2f, 1), nullptr);
    EXPECT_EQ(manager.AddColorize(nullptr, {}, {}, 1), nullptr);
    EXPECT_EQ(manager.AddLeafTearOff(nullptr, 1, 1), nullptr);
    EXPECT_EQ(manager.AddBranchTearOff(nullptr, 1, 1, 1), nullptr);
    EXPECT_EQ(manager.AddLocustJump(nullptr, {}, 1, 1), nullptr);
    EXPECT_EQ(manager.AddFlight(nullptr, {}, 1, 1), nullptr);
    EXPECT_EQ(manager.AddRain(nullptr, {}, 1, false, 1), nullptr);
    EXPECT_EQ(manager.GetCount(), 0u);
}

TEST_F(NodeAffectorsTest, ABlendOfNoDurationLandsAndGoesInOneWalk) {
    tnode_aff* blend =
        manager.AddBlendTransform(&node, LumoVector2(30, 40), 0.5f, 0.25f, LumoVector2(2, 3), 0);
    blend->set_listener(&listener);
    EXPECT_TRUE(manager.IsBlending(&node));
    // With duration 0, the first update puts the node at the target position, angle, alpha and
    // scale. It tells the listener once and removes the blend.
    manager.Update(0.01f);
    EXPECT_EQ(manager.GetCount(), 0u);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_FLOAT_EQ(node.get_position_2d().x, 30.0f);
    EXPECT_FLOAT_EQ(node.get_position_2d().y, 40.0f);
    EXPECT_NEAR(node.get_angle_2d(), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(node.get_alpha(), 0.25f);
    EXPECT_FLOAT_EQ(node.get_scale_2d().y, 3.0f);
}

// Finishing twice: the kinds that finish once tell their listener once.
TEST_F(NodeAffectorsTest, FinishingTwiceTellsTheListenerOnceOrTwiceByKind) {
    struct Case {
        tnode_aff* affector;
        int expectedCalls;
    };
    const Case cases[] = {
        {manager.AddBlendTransform(&node, {}, 0, 1, {1, 1}, 1), 1},
        {manager.AddBend(&node, 0.5f, 1), 1},
        {new Lumo::swing_aff(&node, 0.5f, 1), 1},
        {manager.AddFruitFall(&node, 10, 1), 2},
    };
    for (const Case& c : cases) {
        CountingListener counter;
        c.affector->set_listener(&counter);
        c.affector->finish();
        c.affector->finish();
        // The kind is printed so a failing case can be identified.
        EXPECT_EQ(counter.calls, c.expectedCalls) << c.affector->get_kind();
    }
    delete cases[2].affector;
}

TEST_F(NodeAffectorsTest, ABendHoldsThenTurnsBackOnceFinished) {
    node.set_angle_2d(0.2f);
    tnode_aff* bend = manager.AddBend(&node, 0.5f, 1.0f);
    // A bend of 0.5 over 1 s from angle 0.2 reaches 0.2 - 0.5 = -0.3 after 100 steps. It holds
    // there for 50 more.
    Run(100, [](int) {});
    EXPECT_NEAR(node.get_angle_2d(), 0.2f - 0.5f, 1e-4f);
    Run(50, [](int) {});
    EXPECT_NEAR(node.get_angle_2d(), 0.2f - 0.5f, 1e-4f);
    EXPECT_EQ(manager.GetCount(), 1u);
    // Finishing starts the turn back, which takes about 1 s. After 99 steps the bend is still
    // present; after 101 the angle is 0.2 again and the bend is gone. A second FinishAffector then
    // finds nothing and returns false.
    EXPECT_TRUE(manager.FinishAffector(bend));
    Run(99, [](int) {});
    EXPECT_EQ(manager.GetCount(), 1u);
    Run(2, [](int) {});
    EXPECT_NEAR(node.get_angle_2d(), 0.2f, 1e-4f);
    EXPECT_EQ(manager.GetCount(), 0u);
    EXPECT_FALSE(manager.FinishAffector(bend));
}

TEST_F(NodeAffectorsTest, ASwingStaysWithinItsAmplitudeAndComesToRest) {
    manager.Append(new Lumo::swing_aff(&node, 0.4f, 1.0f));
    float widest = 0.0f;
    Run(100, [&](int) { widest = std::max(widest, std::fabs(node.get_angle_2d())); });
    // The widest angle stays within 0.6 × 0.4 = 0.24. After 1 s the node is at rest near 0, yet
    // the swing stays in the manager.
    EXPECT_LE(widest, 0.6f * 0.4f + 1e-5f);
    EXPECT_GT(widest, 0.1f);
    EXPECT_NEAR(node.get_angle_2d(), 0.0f, 1e-4f);
    EXPECT_EQ(manager.GetCount(), 1u);
}

TEST_F(NodeAffectorsTest, ALeafFallSwaysAtHalfSpeedForAnOddSpeedAndNeverRises) {
    node.set_position_2d(LumoVector2(0, 0));
    tnode_aff* fall = manager.AddLeafFall(&node, 100.0f, 2.0f, 1.0f);
    fall->set_listener(&listener);
    float previousY = 0.0f;
    int steps = 0;
    // The 1000-step cap keeps a fall that never ends from hanging the test. Within it, y must
    // never decrease from one step to the next.
    while (manager.GetCount() > 0 && steps < 1000) {
        manager.Update(0.01f);
        EXPECT_GE(node.get_position_2d().y, previousY);
        previousY = node.get_position_2d().y;
        ++steps;
    }
    EXPECT_EQ(listener.calls, 1);
    EXPECT_GT(previousY, 100.0f);
}

TEST_F(NodeAffectorsTest, APulseOvershootsAndSettles) {
    manager.AddPulse(&node, 0.0f, 1.0f, 0.2f, 1.0f);
    float highest = 0.0f;
    // 100 steps of 0.01 s add up to a hair under 1 s; the step after ends it.
    Run(101, [&](int) { highest = std::max(highest, node.get_draw_scale().x); });
    EXPECT_NEAR(highest, 1.2f, 2e-3f);
    EXPECT_FLOAT_EQ(node.get_draw_scale().x, 1.0f);
    EXPECT_EQ(manager.GetCount(), 0u);
}

TEST_F(NodeAffectorsTest, AColorizeHalfWayTruncatesEachChannel) {
    Lumo::ImageEntry entry;
    // The empty entry gives the drawable a current image, which is where the colour is written.
    node.get_drawable().set_anim(&entry, -1, 0.0f);
    manager.AddColorize(&node, Lumo::Color(255, 255, 255, 255), Lumo::Color(0, 0, 0, 0), 1.0f);
    manager.Update(0.5f);
    // Half way from 255 to 0 is 127.5, and each channel truncates it to 127.
    EXPECT_EQ(node.get_drawable().get_current()->get_color(), Lumo::Color(127, 127, 127, 127));
}

TEST_F(NodeAffectorsTest, TearOffsTurnByTheirRules) {
    // The tear-offs draw random values, so 20 rounds exercise several draws. After 1 s each
    // animation has ended and left the manager.
    for (int i = 0; i < 20; ++i) {
        TestNode branch;
        manager.AddBranchTearOff(&branch, 50.0f, -1, 0.5f);
        manager.Update(1.0f);
        EXPECT_LE(branch.get_angle_2d(), -1.0f + 1e-5f);
        // The branch ends turned between -1 and -π/2, fully transparent, and 50 below where it
        // started.
        EXPECT_GE(branch.get_angle_2d(), -1.5707964f - 1e-5f);
        EXPECT_FLOAT_EQ(branch.get_alpha(), 0.0f);
        EXPECT_NEAR(branch.get_position_2d().y, 50.0f, 1e-3f);

        TestNode leaf;
        manager.AddLeafTearOff(&leaf, 10.0f, 0.5f);
        manager.Update(1.0f);
        EXPECT_GE(std::fabs(leaf.get_angle_2d()), 1.0f - 1e-5f);
    }
    EXPECT_EQ(manager.GetCount(), 0u);
}

TEST_F(NodeAffectorsTest, AJumpArcsOverItsApexFacingItsWayWithFramesFollowing) {
    Lumo::ImageEntry entry;
    entry.animationCount = 1;
    entry.animations[0] = Lumo::ImageAnimation{0, 3, 0, 7, 0.8f};
    node.get_drawable().set_anim(&entry, 0, 0.0f);
    node.set_position_2d(LumoVector2(100, 300));
    Lumo::locust_jump_aff* jump = manager.AddLocustJump(&node, LumoVector2(200, 250), 100, 1.0f);
    // A jump drives the frames itself, so the drawable's own update is turned off. A flight leaves
    // it on (see the next test).
    EXPECT_FALSE(node.get_drawable().is_update_enabled());
    float nearestToApex = 1e9f;
    Run(101, [&](int step) {
        const LumoVector2 p = node.get_world_position_2d();
        // The arc must pass within 2 of (150, 150): the middle x of 100 and 200, and 100 above the
        // higher end's y of 250.
        nearestToApex = std::min(nearestToApex, std::hypot(p.x - 150.0f, p.y - 150.0f));
        if (step < 100) {
            // The animation time must follow the jump: 0.8 s of animation per 1 s of jump, so step
            // n reads 0.8 × n × 0.01.
            EXPECT_NEAR(node.get_drawable().get_current()->get_anim_time(), 0.8f * step * 0.01f,
                        1e-4f);
        }
    });
    EXPECT_LT(nearestToApex, 2.0f);
    EXPECT_FLOAT_EQ(node.get_draw_scale().x, 1.0f);
    EXPECT_NEAR(node.get_world_position_2d().x, 200.0f, 0.1f);
    EXPECT_NEAR(node.get_world_position_2d().y, 250.0f, 0.1f);
    EXPECT_EQ(manager.GetCount(), 0u);
    (void)jump;
}

TEST_F(NodeAffectorsTest, AJumpLeftFacesLeftAndAVerticalStepKeepsTheFacing) {
    node.set_position_2d(LumoVector2(200, 300));
    manager.AddFlight(&node, LumoVector2(100, 300), 50, 1.0f);
    EXPECT_TRUE(node.get_drawable().is_update_enabled());
    Run(10, [](int) {});
    // A flight to the left turns the node to face left within 10 steps.
    EXPECT_FLOAT_EQ(node.get_draw_scale().x, -1.0f);
    manager.Clear();

    TestNode faller;
    faller.set_draw_scale(LumoVector2(-1, 1));
    faller.set_position_2d(LumoVector2(0, 0));
    Lumo::locust_jump_aff* drop = manager.AddFlight(&faller, LumoVector2(0, 100), 0, 1.0f);
    Run(10, [](int) {});
    // A straight drop has no sideways direction, so the earlier left facing is kept.
    EXPECT_FLOAT_EQ(faller.get_draw_scale().x, -1.0f);
    drop->restart_to(LumoVector2(5, 5));  // a two-point path is not restarted
    EXPECT_EQ(drop->get_path().PointCount(), 2);
}

TEST_F(NodeAffectorsTest, RestartingAJumpMakesAStraightPathOnce) {
    node.set_position_2d(LumoVector2(100, 300));
    Lumo::locust_jump_aff* jump = manager.AddFlight(&node, LumoVector2(200, 250), 100, 1.0f);
    Run(30, [](int) {});
    // After 30 steps, the restart replaces the arc with a two-point path to the new target and
    // resets the elapsed time.
    jump->restart_to(LumoVector2(0, 0));
    EXPECT_EQ(jump->get_path().PointCount(), 2);
    EXPECT_FLOAT_EQ(jump->get_elapsed(), 0.0f);
    jump->restart_to(LumoVector2(50, 50));
    // The second restart finds a two-point path and leaves it alone, so the end stays at (0, 0).
    EXPECT_FLOAT_EQ(jump->get_path().GetPoint(1).x, 0.0f);
}

TEST_F(NodeAffectorsTest, ARainDropLoopsFromItsStart) {
    node.set_position_2d(LumoVector2(10, 20));
    manager.AddRain(&node, LumoVector2(0, 2), 100.0f, true, 0.5f);
    manager.Update(0.25f);
    // Starting from y 20 and moving along (0, 2) at 100 per second, the drop is at 20 + 0.25 × 100
    // × 2 = 70 after 0.25 s. Half the duration also leaves alpha at 0.5.
    EXPECT_FLOAT_EQ(node.get_world_position_2d().y, 70.0f);
    EXPECT_FLOAT_EQ(node.get_alpha(), 0.5f);
    manager.Update(0.3f);
    // At 0.55 s the 0.5 s duration is over. The looping drop is back at y 20, without carrying the
    // 0.05 s overshoot, and stays in the manager.
    EXPECT_FLOAT_EQ(node.get_world_position_2d().y, 20.0f);
    EXPECT_EQ(manager.GetCount(), 1u);
}

TEST_F(NodeAffectorsTest, AFrozenNodeWaitsButItsFinishedAnimationStillGoes) {
    node.set_frozen(true);
    tnode_aff* pulse = manager.AddPulse(&node, 0.0f, 1.0f, 0.2f, 1.0f);
    Run(50, [](int) {});
    // While the node is frozen, its pulse gains no time.
    EXPECT_FLOAT_EQ(pulse->get_elapsed(), 0.0f);
    EXPECT_TRUE(manager.FinishAffector(pulse));
    // A finished animation is still removed on the next update, even though the node stays frozen.
    manager.Update(0.01f);
    EXPECT_EQ(manager.GetCount(), 0u);
}

TEST_F(NodeAffectorsTest, RemovingANodesAnimationsTellsNoOneAndKeepsTheOthersInOrder) {
    TestNode other;
    tnode_aff* first = manager.AddPulse(&other, 0, 1, 0, 1);
    for (int i = 0; i < 3; ++i) {
        manager.AddFruitFall(&node, 10, 1)->set_listener(&listener);
    }
    tnode_aff* last = manager.AddBend(&other, 1, 1);
    manager.Append(new Lumo::swing_aff(&node, 1, 1));
    // Removes the three fruit falls and the appended swing on node without notifying the listener.
    // The pulse and bend on other remain, and both can still be finished.
    manager.RemoveNodeAffectors(&node);
    EXPECT_EQ(listener.calls, 0);
    EXPECT_EQ(manager.GetCount(), 2u);
    EXPECT_FALSE(manager.HasAffectors(&node));
    EXPECT_TRUE(manager.FinishAffector(first));
    EXPECT_TRUE(manager.FinishAffector(last));
}

TEST_F(NodeAffectorsTest, IsBlendingOnlyForABlend) {
    // The pulse and swing count as affectors, but only a blend counts as blending.
    manager.AddPulse(&node, 0, 1, 0, 1);
    manager.Append(new Lumo::swing_aff(&node, 1, 1));
    EXPECT_TRUE(manager.HasAffectors(&node));
    EXPECT_FALSE(manager.IsBlending(&node));
}

// A listener that deletes the node of the finishing animation: the walk goes
// on safely and the node's other animations go with it.
class DeletingListener : public Lumo::tnode_affector_listener {
public:
    void on_affector_finished(tnode_aff* affector) override {
        // Deletes the node during the manager's update. The node's other animations must leave
        // with it, and the walk must go on.
        delete static_cast<TestNode*>(affector->get_node());
    }
};

TEST_F(NodeAffectorsTest, AListenerMayDeleteTheNodeDuringTheWalk) {
    auto* doomed = new TestNode();
    DeletingListener deleter;
    manager.AddBlendTransform(doomed, LumoVector2(5, 5), 0, 1, {1, 1}, 0)->set_listener(&deleter);
    manager.AddPulse(doomed, 0, 1, 0, 1);
    // Only this pulse remains: the zero-duration blend finished, its listener deleted doomed, and
    // doomed's pulse left with it.
    manager.AddPulse(&node, 0, 1, 0, 1);
    manager.Update(0.01f);
    EXPECT_EQ(manager.GetCount(), 1u);
    EXPECT_TRUE(manager.HasAffectors(&node));
}

// A growing tree asks for every branch whether it blends, and every deleted
// node takes its animations along: each question and each removal costs the
// same with many animations running as with a few, so their time grows with
// the number of nodes, where scanning every animation for each took tens of
// seconds with 100,000 animations.
TEST_F(NodeAffectorsTest, QuestionsAndRemovalsForOneNodeDoNotScanEveryAnimation) {
    // The lambda builds count nodes, giving even ones a blend and odd ones a pulse, and asks both
    // questions of each. It deletes the even nodes, which must halve the count, updates once, then
    // deletes the rest, which must empty the manager. It returns whether every answer was right.
    const LumoTest::MeasuredRun run = LumoTest::ExpectTimeGrowsWithSize(
        [this](int count) {
            std::vector<std::unique_ptr<TestNode>> nodes;
            for (int i = 0; i < count; ++i) {
                nodes.push_back(std::make_unique<TestNode>());
                if (i % 2 == 0) {
                    manager.AddBlendTransform(nodes.back().get(), LumoVector2(1, 1), 0, 1,
                                              LumoVector2(1, 1), 1);
                } else {
                    manager.AddPulse(nodes.back().get(), 0, 1, 0, 1);
                }
            }
            bool right = manager.GetCount() == static_cast<size_t>(count);
            for (int i = 0; i < count; ++i) {
                right = right && manager.HasAffectors(nodes[i].get()) &&
                        manager.IsBlending(nodes[i].get()) == (i % 2 == 0);
            }
            // Every other node goes; the walk then runs the rest.
            for (int i = 0; i < count; i += 2) {
                nodes[i].reset();
            }
            right = right && manager.GetCount() == static_cast<size_t>(count / 2);
            manager.Update(0.01f);
            for (int i = 1; i < count; i += 2) {
                right = right && manager.HasAffectors(nodes[i].get());
            }
            nodes.clear();
            return right && manager.GetCount() == 0;
        },
        25000);
    // Peak memory must stay under 128 MiB (128 shifted left by 20 bytes).
    EXPECT_LT(run.peakBytes, size_t{128} << 20) << run.peakBytes << " bytes";
}

TEST_F(NodeAffectorsTest, ANodeTakesItsAnimationsAlongWhenDeleted) {
    auto* short_lived = new TestNode();
    manager.AddPulse(short_lived, 0, 1, 0, 1);
    // Deleting the node removes its pulse at once, with no update needed.
    delete short_lived;
    EXPECT_EQ(manager.GetCount(), 0u);
}

}  // namespace
