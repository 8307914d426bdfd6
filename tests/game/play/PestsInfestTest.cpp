#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../../world/support/LevelMgrTestSupport.h"
#include "../../world/support/PestTestSupport.h"
#include "game/play/GameScreenPests.h"
#include "game/play/PestsInfest.h"
#include "world/climate/TItemUpgrade.h"
#include "world/level/TLevelMgr.h"
#include "world/pests/TRaven.h"

namespace {

using Lumo::LumoVector2;
using Lumo::PestEvent;
using Lumo::tpest;
using PestTest::Garden;

int CountCommands(const AbstractCmdQueue& queue) {
    int count = 0;
    queue.FindIf([&count](const AbstractCommand&) { return ++count < 0; });
    return count;
}

// Every report of the spawner and its pests as "what kind".
class KindLog : public Lumo::tpest_listener {
public:
    void on_pest_appeared(tpest* pest) override { Add("appeared", pest); }
    void on_pest_killed(tpest* pest) override { Add("killed", pest); }
    void on_pest_left(tpest* pest) override { Add("left", pest); }
    std::vector<std::string> lines;

private:
    void Add(const std::string& what, tpest* pest) {
        lines.push_back(what + " " + pest->get_kind().name);
    }
};

// The fixture garden (its trees are the level's), a level manager that
// knows the fixture's four pest kinds and the scene's four layers, and the
// spawner with the pointer far off the screen.
class PestsInfestTest : public ::testing::Test, public Lumo::PestsInfestHost {
protected:
    void SetUp() override {
        ASSERT_TRUE(garden.world.ok);
        ASSERT_TRUE(
            levels.LoadLayersConfig(LevelMgrTest::SceneRoot() + "/properties/layers_config.xml"));
    }

    Lumo::tpest_listener* GetPestListener() override { return &log; }
    LumoVector2 GetPointerPosition() const override { return pointer; }

    Lumo::LevelDesc& Level() { return levels.GetWorld().level; }
    PestEvent Event(float delay, const std::string& kind) {
        PestEvent event;
        event.time = delay;
        event.kind = levels.FindPestDesc(kind);
        return event;
    }
    std::vector<std::string> Appeared() const {
        std::vector<std::string> kinds;
        for (const std::string& line : log.lines) {
            if (line.rfind("appeared ", 0) == 0) {
                kinds.push_back(line.substr(9));
            }
        }
        return kinds;
    }
    bool InLevel(const tpest* pest) const {
        for (const Lumo::titem* item : levels.GetRoots()) {
            if (item == pest) {
                return true;
            }
        }
        return false;
    }
    // An anti-bird device of the level, off.
    Lumo::titem_anti_bird* AddScarecrow(int level) {
        Lumo::ShopItem item;
        item.name = "scarecrow";
        item.type = 2;
        item.purp = 2;
        item.level = level;
        devices.push_back(std::make_unique<Lumo::titem_anti_bird>(
            Lumo::titem_templ(Lumo::titem_templ::kUpgrade, item.name), item));
        levels.GetWorld().add_upgrade_device(devices.back().get());
        return static_cast<Lumo::titem_anti_bird*>(devices.back().get());
    }

    Garden garden;
    Lumo::TLevelMgr levels{800, 600};
    std::vector<std::unique_ptr<Lumo::titem_upgrade>> devices;
    KindLog log;
    LumoVector2 pointer{-1000.0f, -1000.0f};
    Lumo::PestsInfest pests{this, &levels};
};

TEST_F(PestsInfestTest, EventsFireWhenTheirRunningSumLiesInTheStep) {
    struct Case {
        const char* what;
        std::vector<std::pair<float, const char*>> events;
        std::vector<float> steps;
        // The kinds that appeared after each step.
        std::vector<std::vector<std::string>> appeared;
    };
    const Case cases[] = {
        {"a first event at 0 fires in the first update", {{0.0f, "worm"}}, {0.01f}, {{"worm"}}},
        {"nothing fires in a step of 0", {{0.0f, "worm"}}, {0.0f, 0.0f, 0.01f}, {{}, {}, {"worm"}}},
        {"equal sums fire in one update in list order",
         {{1.0f, "larva"}, {0.0f, "worm"}, {0.5f, "locust"}},
         {0.99f, 0.02f, 0.5f},
         {{}, {"larva", "worm"}, {"larva", "worm", "locust"}}},
        {"one long step fires every event it covers, each once",
         {{1.0f, "worm"}, {1.0f, "larva"}, {1.0f, "locust"}, {10.0f, "worm"}},
         {5.0f, 5.0f},
         {{"worm", "larva", "locust"}, {"worm", "larva", "locust"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pests.Reset();
        log.lines.clear();
        Level().pest_events.clear();
        for (const auto& [delay, kind] : c.events) {
            Level().pest_events.push_back(Event(delay, kind));
        }
        for (size_t i = 0; i < c.steps.size(); ++i) {
            pests.Update(c.steps[i]);
            EXPECT_EQ(Appeared(), c.appeared[i]) << "after step " << i;
        }
    }
}

TEST_F(PestsInfestTest, RavenEventsWaitForTheRavenClockAndReplayOnEachStart) {
    Level().raven_events = {Event(1.0f, "raven"), Event(1.0f, "raven")};
    Level().pest_events = {Event(0.5f, "worm")};
    pests.Update(30.0f);
    EXPECT_EQ(Appeared(), (std::vector<std::string>{"worm"}));
    EXPECT_FLOAT_EQ(pests.GetRavenClock(), -1.0f);

    pests.StartRavenClock();
    pests.Update(1.5f);
    EXPECT_EQ(pests.GetPests().size(), 2u);
    pests.Update(1.0f);
    EXPECT_EQ(pests.GetPests().size(), 3u);
    pests.StartRavenClock();
    pests.Update(5.0f);
    EXPECT_EQ(pests.GetPests().size(), 5u);
    // The reset stops the raven clock again and deletes every pest.
    pests.Reset();
    EXPECT_TRUE(pests.GetPests().empty());
    EXPECT_TRUE(levels.GetRoots().empty());
    pests.Update(5.0f);
    EXPECT_EQ(pests.GetPests().size(), 1u);  // the worm of the pest clock
}

TEST_F(PestsInfestTest, APestNeedsItsKindItsFoodAndOpenGates) {
    PestTest::SmallTree& t = garden.AddTree(LumoVector2(400, 500));
    Garden::GrowFruit(t);  // one present fruit; the tree has three grown leaves
    struct Case {
        const char* kind;
        int fruitsForWorm, leavesForLocust;
        bool blocked;
        bool spawns;
    };
    const Case cases[] = {
        {"worm", 1, 0, false, true},    {"worm", 2, 0, false, false}, {"locust", 0, 3, false, true},
        {"locust", 0, 4, false, false}, {"worm", 0, 0, true, false},  {"raven", 0, 0, true, false},
        {"hornet", 0, 0, false, false}, {"larva", 0, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " worm threshold " + std::to_string(c.fruitsForWorm) +
                     " locust threshold " + std::to_string(c.leavesForLocust) +
                     (c.blocked ? " blocked" : ""));
        pests.Reset();
        Level().num_fruits_to_spawn_worm = c.fruitsForWorm;
        Level().num_leafs_to_spawn_locust = c.leavesForLocust;
        pests.SetSpawningBlocked(c.blocked);
        EXPECT_EQ(pests.SpawnPest(c.kind) != nullptr, c.spawns);
        EXPECT_EQ(pests.GetPests().size(), c.spawns ? 1u : 0u);
        EXPECT_EQ(levels.GetRoots().size(), c.spawns ? 1u : 0u);
    }
    // A dropped event is not tried again once the food is there.
    pests.Reset();
    Level().num_fruits_to_spawn_worm = 2;
    Level().pest_events = {Event(1.0f, "worm")};
    pests.Update(1.5f);
    Level().num_fruits_to_spawn_worm = 0;
    pests.Update(10.0f);
    EXPECT_TRUE(pests.GetPests().empty());
}

TEST_F(PestsInfestTest, PestsEnterBesideTheScreenInTheDefaultLayer) {
    // The camera over the second level: the garden layer (shift 1) sees x
    // 800 at the screen's left edge.
    levels.GetCamera().set_position_2d(LumoVector2(800.0f, 0.0f));
    std::set<float> xs;
    for (int i = 0; i < 20; ++i) {
        tpest* pest = pests.SpawnPest("larva");
        ASSERT_NE(pest, nullptr);
        EXPECT_EQ(pest->get_layer(), levels.GetDefaultLayerIdx());
        EXPECT_EQ(pest->get_listener(), &log);
        const LumoVector2 at = pest->get_world_position_2d();
        xs.insert(at.x);
        EXPECT_FLOAT_EQ(at.y, 200.0f);
    }
    EXPECT_EQ(xs, (std::set<float>{700.0f, 1700.0f}));
    EXPECT_EQ(log.lines.size(), 20u);
}

TEST_F(PestsInfestTest, ARavenBurstSendsTheCountSpreadByTheRange) {
    struct Case {
        int count, range;
        int least, most;
    };
    // A level file's huge numbers are bounded: no more than the most a burst
    // sends, and a spread as wide as the bound (without overflow of its
    // doubled range).
    const int most = Lumo::PestsInfest::kMaxRavenBurst;
    const Case cases[] = {{3, 2, 1, 4},
                          {0, 2, 0, 1},
                          {2, 0, 2, 2},
                          {2, -3, 2, 2},
                          {0, 0, 0, 0},
                          {100000, 0, most, most},
                          {100000, 5, most - 5, most},
                          {0, 2000000000, 0, most - 1},
                          {-100000, 3, 0, 0},
                          {2000000000, 2000000000, 0, most}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " ravens, range " + std::to_string(c.range));
        std::set<size_t> sent;
        for (int seed = 1; seed <= 200; ++seed) {
            Lumo::RandomTable::Fill(seed);
            pests.Reset();
            pests.SpawnRavens(c.count, c.range);
            sent.insert(pests.GetPests().size());
        }
        EXPECT_EQ(*sent.begin(), static_cast<size_t>(c.least));
        EXPECT_EQ(*sent.rbegin(), static_cast<size_t>(c.most));
    }
}

TEST_F(PestsInfestTest, TheLaterOfTwoOverlappingPestsIsHoveredAndTakesTheClicks) {
    tpest* first = pests.SpawnPest("worm");
    tpest* second = pests.SpawnPest("worm");
    ASSERT_NE(second, nullptr);
    for (tpest* pest : {first, second}) {
        pest->set_world_position_2d(LumoVector2(300.0f, 300.0f));
    }
    levels.UpdateItems(0.01f, false);
    pointer = LumoVector2(302.0f, 302.0f);
    pests.Update(0.01f);
    ASSERT_EQ(pests.GetHovered(), second);
    EXPECT_TRUE(second->is_hovered());
    EXPECT_FALSE(first->is_hovered());
    ASSERT_NE(second->get_current_image(), nullptr);
    EXPECT_TRUE(second->get_current_image()->has_echo());

    log.lines.clear();
    pests.HitHovered();  // health 2 -> 1
    EXPECT_TRUE(log.lines.empty());
    pests.HitHovered();  // -> 0: the worm dies
    EXPECT_EQ(second->get_state(), tpest::kDying);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"killed worm"}));
    pests.HitHovered();  // a dying worm reports nothing
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_FLOAT_EQ(first->get_health(), 2.0f);

    // Dying, it is hovered no more: the first worm now is.
    pests.Update(0.01f);
    EXPECT_EQ(pests.GetHovered(), first);
    // Its death picture plays to its end; the update after that takes it
    // out of the level.
    while (second->get_state() != tpest::kDead) {
        levels.UpdateItems(0.05f, false);
    }
    EXPECT_TRUE(InLevel(second));
    pests.Update(0.01f);
    EXPECT_EQ(pests.GetPests(), (std::vector<tpest*>{first}));
    EXPECT_FALSE(InLevel(second));
}

TEST_F(PestsInfestTest, KillingAllButRavensSparesTheRavensAndKillingAllDoesNot) {
    for (const char* kind : {"worm", "raven", "locust", "raven"}) {
        ASSERT_NE(pests.SpawnPest(kind), nullptr) << kind;
    }
    pests.KillAllButRavens();
    std::vector<int> states;
    for (tpest* pest : pests.GetPests()) {
        states.push_back(pest->get_state());
    }
    EXPECT_EQ(states,
              (std::vector<int>{tpest::kDying, tpest::kActive, tpest::kDying, tpest::kActive}));
    pests.KillAll();
    for (tpest* pest : pests.GetPests()) {
        EXPECT_EQ(pest->get_state(), tpest::kDying) << pest->get_kind().name;
    }
    pests.SetFrozen(true);
    for (tpest* pest : pests.GetPests()) {
        EXPECT_TRUE(pest->is_frozen());
    }
}

TEST_F(PestsInfestTest, EachSecondRavensWakeTheOffScarecrowsAboveLevelZero) {
    Lumo::titem_anti_bird* upgraded = AddScarecrow(1);
    Lumo::titem_anti_bird* plain = AddScarecrow(0);
    pests.SpawnRavens(2, 0);
    pests.SpawnPest("worm");
    // The second count is shared by every spawner of the run: a step above
    // a second raises the alarm whatever it held and starts it again.
    pests.Update(1.01f);
    ASSERT_FLOAT_EQ(Lumo::PestsInfest::GetSecondAccumulator(), 0.0f);
    EXPECT_TRUE(upgraded->is_switch_on_pending());
    // Two requests, one switch-on: a delay and the call.
    EXPECT_EQ(CountCommands(upgraded->get_queue()), 2);
    EXPECT_FALSE(plain->is_switch_on_pending());
    EXPECT_EQ(CountCommands(plain->get_queue()), 0);

    // Switched on, the scarecrow scares every raven off; the worm stays.
    pests.ScareRavens();
    for (tpest* pest : pests.GetPests()) {
        EXPECT_EQ(pest->Has(Lumo::traven::kLeaving), pest->get_kind().type == 3)
            << pest->get_kind().name;
    }
    EXPECT_EQ(log.lines, (std::vector<std::string>{"appeared raven", "appeared raven",
                                                   "appeared worm", "left raven", "left raven"}));
}

TEST_F(PestsInfestTest, APestLetsGoOfATreeShapeThePlayScreenIsAboutToDelete) {
    PestTest::SmallTree& t = garden.AddTree(LumoVector2(400, 500));
    tpest* raven = pests.SpawnPest("raven");
    tpest* larva = pests.SpawnPest("larva");
    ASSERT_TRUE(raven != nullptr && larva != nullptr);
    raven->set_target(t.fruit);
    larva->set_target(t.leafC1);
    // Nodes that are no tree shapes, and shapes no pest aims at, change
    // nothing.
    Lumo::TellPestsOfRemovedNode(pests, larva);
    Lumo::TellPestsOfRemovedNode(pests, t.leafA1);
    EXPECT_EQ(raven->get_target(), t.fruit);
    EXPECT_EQ(larva->get_target(), t.leafC1);
    Lumo::TellPestsOfRemovedNode(pests, t.fruit);
    EXPECT_EQ(raven->get_target(), nullptr);
    // A branch takes its leaves with it.
    Lumo::TellPestsOfRemovedNode(pests, t.branchB);
    EXPECT_EQ(larva->get_target(), nullptr);
}

}  // namespace
