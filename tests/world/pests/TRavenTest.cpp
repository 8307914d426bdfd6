/*
 * Checks pest behaviour on a test garden. The tcreeper tests cover health lost per hit, the eased
 * health shown on screen, and a kill in the middle of eating. The traven tests cover the commands
 * a raven queues: its arrival, walking or flying to fallen fruit or ignoring it, fleeing when
 * killed in the air, its still base image after moves, and picking a wander point. Each test
 * builds its own Garden and stops unless the world loaded. RavenScene gives a raven that has
 * already arrived next to a tree whose fruit lies on the ground.
 */
#include <gtest/gtest.h>

#include <string>

#include "PestTestSupport.h"
#include "world/pests/TCreeper.h"
#include "world/pests/TRaven.h"

namespace {

using Lumo::LumoVector2;
using Lumo::traven;
using Lumo::traven_fly_cmd;
using Lumo::traven_move_cmd;
using Lumo::tshape;
using PestTest::Garden;
using PestTest::SmallTree;

TEST(TPestTest, HealthThreeSurvivesTwoHitsAndDiesOnTheThird) {
    Garden garden;
    ASSERT_TRUE(garden.world.ok);
    Lumo::tcreeper worm(PestTest::PestTemplate(), garden.Kind(0, 25.0f, 1.0f, 3.0f),
                        tshape::kFruit);
    // Each hit is followed by its expected state. The worm stays active after the first two hits,
    // is dying after the third, and its health then reads 0.
    const int states[] = {Lumo::tpest::kActive, Lumo::tpest::kActive, Lumo::tpest::kDying};
    for (int state : states) {
        worm.hit();
        EXPECT_EQ(worm.get_state(), state);
    }
    EXPECT_FLOAT_EQ(worm.get_health(), 0.0f);
}

TEST(TPestTest, ShownHealthClosesThirtyPercentOfTheGapPerHundredth) {
    Garden garden;
    ASSERT_TRUE(garden.world.ok);
    Lumo::tcreeper worm(PestTest::PestTemplate(), garden.Kind(0, 25.0f, 1.0f, 3.0f),
                        tshape::kFruit);
    worm.hit();
    worm.update(0.01f);
    // The hit drops the true health from 3 to 2, and each 0.01 s update closes 30% of the gap to
    // it. That gives 3 - 0.3 × 1 = 2.7, then 2.7 - 0.3 × 0.7 = 2.49.
    EXPECT_NEAR(worm.get_shown_health(), 2.7f, 1e-5f);
    worm.update(0.01f);
    EXPECT_NEAR(worm.get_shown_health(), 2.49f, 1e-5f);
}

TEST(TPestTest, AKillDuringAnEatTellsNobodyItAte) {
    Garden garden;
    ASSERT_TRUE(garden.world.ok);
    SmallTree& t = garden.AddTree(LumoVector2(400, 500));
    PestTest::PestLog log;
    Lumo::tcreeper larva(PestTest::PestTemplate(), garden.Kind(1, 25.0f, 1.0f, 1.0f),
                         tshape::kLeaf);
    larva.set_listener(&log);
    larva.set_current_node(t.leafA1);
    larva.set_target(t.leafA1);
    // The larva stands on its target leaf, so its queue starts an eat. Half a second later it is
    // mid-eat when the single hit kills it, so no "ate" report and no withering may follow.
    larva.choose_next_cmd();
    larva.update(0.5f);
    larva.hit();
    EXPECT_EQ(larva.get_state(), Lumo::tpest::kDying);
    EXPECT_EQ(log.Count("ate"), 0);
    EXPECT_FALSE(t.leafA1->Has(tshape::kWithered));
}

// A raven that has flown in, standing at the point, with the level's fruit
// lying on the ground.
struct RavenScene {
    // The fruit is grown on the tree at (400, 500), and its rot countdown is set to 5 s.
    RavenScene() : t(garden.AddTree(LumoVector2(400, 500))) {
        Garden::GrowFruit(t);
        t.fruit->set_rot_countdown(5.0f);
    }
    // Setting kFlewIn skips the arrival flight and stay that a fresh raven queues first (see
    // ANewRavenStartsWithAFlightAndAStay). choose_next_cmd then goes straight to deciding about
    // the fruit.
    std::unique_ptr<traven> Raven(const LumoVector2& at) {
        auto raven = std::make_unique<traven>(PestTest::PestTemplate("raven"),
                                              garden.Kind(3, 1.0f, 1.0f, 3.0f));
        raven->set_position_2d(at);
        raven->Set(traven::kFlewIn, true);
        return raven;
    }
    Garden garden;
    // The member order matters. garden is declared before t, so it is constructed before the
    // constructor's initializer calls garden.AddTree on it.
    SmallTree& t;
};

TEST(TRavenTest, ANewRavenStartsWithAFlightAndAStay) {
    Garden garden;
    ASSERT_TRUE(garden.world.ok);
    garden.AddTree(LumoVector2(400, 500));
    traven raven(PestTest::PestTemplate("raven"), garden.Kind(3, 1.0f));
    raven.set_position_2d(LumoVector2(-100, 200));
    raven.choose_next_cmd();
    EXPECT_STREQ(raven.get_queue().Front()->GetName(), "traven_fly_cmd");
    EXPECT_NE(raven.get_queue().FindByName("tpest_stay_cmd"), nullptr);
    EXPECT_TRUE(raven.Has(traven::kFlewIn));
}

TEST(TRavenTest, FruitNearByIsWalkedToFarFruitIsFlownToAndLowFruitIsIgnored) {
    struct Case {
        float dx;
        float dy;
        bool targeted;
        bool flies;
    };
    // The raven stands dx to the left of the fruit and dy above it. At 150 left and 30 up it
    // walks; at 300 left it flies, then walks; at 100 left but 80 up the fruit is not targeted.
    const Case cases[] = {{150, 30, true, false}, {300, 30, true, true}, {100, 80, false, false}};
    for (const Case& c : cases) {
        RavenScene scene;
        ASSERT_TRUE(scene.garden.world.ok);
        const LumoVector2 fruit = scene.t.fruit->get_world_position_2d();
        auto raven = scene.Raven(LumoVector2(fruit.x - c.dx, fruit.y - c.dy));
        raven->choose_next_cmd();
        EXPECT_EQ(raven->get_target() == scene.t.fruit, c.targeted) << c.dx;
        if (!c.targeted) {
            continue;
        }
        auto* flight =
            static_cast<traven_fly_cmd*>(raven->get_queue().FindByName("traven_fly_cmd"));
        auto* walk =
            static_cast<traven_move_cmd*>(raven->get_queue().FindByName("traven_move_cmd"));
        ASSERT_NE(walk, nullptr);
        // The walk always ends 35 left of the fruit, whether or not a flight comes first.
        EXPECT_FLOAT_EQ(walk->get_target().x, fruit.x - 35.0f);
        EXPECT_NE(raven->get_queue().FindByName("tpest_eat_cmd"), nullptr);
        EXPECT_EQ(flight != nullptr, c.flies);
        if (flight != nullptr) {
            // The flight lands 85 left of the fruit, and the half-second walk covers the last 50.
            EXPECT_FLOAT_EQ(flight->get_target().x, fruit.x - 85.0f);
            EXPECT_FLOAT_EQ(walk->get_duration(), 0.5f);
        }
    }
}

TEST(TRavenTest, HitToZeroInTheAirItFleesBehindItAndReportsLeavingOnce) {
    Garden garden;
    ASSERT_TRUE(garden.world.ok);
    garden.AddTree(LumoVector2(400, 500));
    PestTest::PestLog log;
    traven raven(PestTest::PestTemplate("raven"), garden.Kind(3, 1.0f, 1.0f, 1.0f));
    raven.set_listener(&log);
    raven.set_position_2d(LumoVector2(-100, 200));
    raven.update(0.01f);
    // 41 updates of 0.01 s in all. The affectors are stepped too, since the flight's motion runs
    // through them.
    for (int i = 0; i < 40; ++i) {  // past the pause before take-off
        raven.update(0.01f);
        garden.world.affectors.Update(0.01f);
    }
    traven_fly_cmd* flight = raven.get_current_flight();
    ASSERT_NE(flight, nullptr);
    ASSERT_TRUE(flight->is_in_air());
    // A positive x draw scale means facing right. Fleeing "behind" therefore sends the raven left.
    raven.set_draw_scale(LumoVector2(1.0f, 1.0f));  // facing right

    raven.hit();
    EXPECT_TRUE(raven.Has(traven::kLeaving));
    // The running flight is turned to x -300 at y 200, the height the raven started from, and is
    // no longer a landing flight.
    EXPECT_FLOAT_EQ(flight->get_target().x, -300.0f);
    EXPECT_FLOAT_EQ(flight->get_target().y, 200.0f);
    EXPECT_FALSE(flight->is_landing_flight());
    raven.hit();
    raven.hit();
    // Three hits, one "left" report: once the raven is leaving, further hits report nothing more.
    EXPECT_EQ(log.Count("left"), 1);

    // Up to 10 s of updates, stopping as soon as the raven is no longer active. It must then be
    // dying at the flight's end point.
    for (int i = 0; i < 1000 && raven.get_state() == Lumo::tpest::kActive; ++i) {
        raven.update(0.01f);
        garden.world.affectors.Update(0.01f);
    }
    EXPECT_EQ(raven.get_state(), Lumo::tpest::kDying);
    EXPECT_NEAR(raven.get_world_position_2d().x, -300.0f, 1.0f);
}

TEST(TRavenTest, ItsBaseImageIsShownStillWhenMadeAfterAWalkAndAfterALanding) {
    struct Case {
        const char* picture;
        const char* moment;
    };
    // "fx_leaf" has animations, "diamond" none.
    const Case cases[] = {{"fx_leaf", "made"},    {"fx_leaf", "walked"},  {"fx_leaf", "landed"},
                          {"diamond", "made"},    {"diamond", "walked"},  {"diamond", "landed"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " " + c.moment);
        Garden garden;
        ASSERT_TRUE(garden.world.ok);
        Lumo::PestDesc kind = garden.Kind(3, 1.0f);
        kind.images[Lumo::tpest::kSlotBase] = c.picture;
        kind.images[Lumo::tpest::kSlotTakeOff] = "fx_branch";
        traven raven(PestTest::PestTemplate("raven"), kind);
        if (std::string(c.moment) == "walked") {
            // A walk of duration 0 finishes within one queue update, which leaves the queue empty
            // for the check below.
            raven.get_queue().Add(new traven_move_cmd(LumoVector2(10, 0), &raven, 0.0f));
            raven.get_queue().Update(0.01f);
        } else if (std::string(c.moment) == "landed") {
            // The flight first switches to the take-off image. The test confirms that before
            // abandoning the flight with Clear(false), then expects the base image back.
            raven.get_queue().Add(new traven_fly_cmd(LumoVector2(10, 0), &raven, 1.0f, 100.0f));
            raven.get_queue().Update(0.01f);
            ASSERT_EQ(raven.get_drawable().get_current()->get_entry(),
                      garden.world.catalogue.Find("fx_branch"));
            raven.get_queue().Clear(false);
        }
        EXPECT_TRUE(raven.get_queue().IsEmpty());
        const Lumo::timg* shown = raven.get_drawable().get_current();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->get_entry(), garden.world.catalogue.Find(c.picture));
        // An animation index of -1 means the picture is shown still, even for "fx_leaf", which has
        // animations.
        EXPECT_EQ(shown->get_anim_index(), -1);
        EXPECT_EQ(raven.get_image_slot(), Lumo::tpest::kSlotBase);
    }
}

TEST(TRavenTest, TheWanderingPointIsFoundEvenWhenNoPickIsFarEnough) {
    Garden garden;
    ASSERT_TRUE(garden.world.ok);
    garden.AddTree(LumoVector2(400, 500));
    traven raven(PestTest::PestTemplate("raven"), garden.Kind(3, 1.0f));
    // Every pick lies within 200 of a raven standing mid-screen on the ground.
    raven.set_position_2d(LumoVector2(400, 500));
    const LumoVector2 point = raven.choose_wander_point();
    // The point must land within 200 of the raven's x of 400, even though no pick is farther away
    // than that.
    EXPECT_GE(point.x, 200.0f);
    EXPECT_LE(point.x, 600.0f);
}

}  // namespace
