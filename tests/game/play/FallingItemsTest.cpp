/*
 * Drives FallingItems through its Update clock against a fake host and checks when generators and
 * timed events make items, that nothing falls while no bud waits, how used and expired items
 * leave, and that pausing freezes items. The fixture points FakeHost back at the FallingItems it
 * serves, because each appearance records that object's clock, so expected times are clock
 * readings rather than step counts.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../../world/support/SceneItemsTestSupport.h"
#include "game/play/FallingItems.h"
#include "world/items/TFallItem.h"
#include "world/scene/TNodeAffMgr.h"

namespace {

using Lumo::FallingItemGenerator;
using Lumo::ItemEvent;
using Lumo::tfall_itm;

// A play screen stand-in: a bud waits unless told otherwise; it records when
// items appear (by the falling clock) and which ones it had to forget.
class FakeHost : public Lumo::FallingItemsHost {
public:
    bool IsPaused() const override { return paused; }
    bool AnyBudWaiting() override { return budWaiting; }
    tfall_itm* GetHeldItem() const override { return held; }
    void ForgetFallingItem(tfall_itm* item) override { forgotten.push_back(item); }
    Lumo::tfall_leaf_listener* GetFallingItemListener() override { return nullptr; }
    void OnFallingItemAppeared(tfall_itm* item) override {
        // Reads the clock through the back pointer the fixture sets in its constructor; a FakeHost
        // without it would dereference null here.
        appearedAt.push_back(falling->GetClock());
        (void)item;
    }

    Lumo::FallingItems* falling = nullptr;
    bool paused = false;
    bool budWaiting = true;
    tfall_itm* held = nullptr;
    std::vector<tfall_itm*> forgotten;
    std::vector<float> appearedAt;
};

class FallingItemsTest : public SceneItemsTest::SceneItemsFixture {
protected:
    FallingItemsTest() : SceneItemsFixture("falling/particles.xml") { host.falling = &falling; }

    void Generators(std::vector<FallingItemGenerator> generators) {
        mLevels.GetWorld().level.generators = std::move(generators);
    }
    // Every generator is of kind "bonus"; with probability 1.0, as these tests use, each period
    // end makes an item.
    static FallingItemGenerator Every(float period, float probability) {
        FallingItemGenerator generator;
        generator.kind.name = "bonus";
        generator.generate_period = period;
        generator.probability = probability;
        return generator;
    }
    // Steps of 0.5 s until the clock reaches the end.
    void RunUntil(float end) {
        // The 1e-3 slack ends the loop once the clock is within a hair of the end: RunUntil(31)
        // steps 30.5 to 31.0 and stops.
        while (falling.GetClock() < end - 1e-3f) {
            falling.Update(0.5f);
        }
    }

    Lumo::TNodeAffMgr animations;
    FakeHost host;
    Lumo::FallingItems falling{&host, &mLevels, &animations};
};

TEST_F(FallingItemsTest, AGeneratorMakesOneItemAtTheEndOfEachPeriod) {
    Generators({Every(10.0f, 1.0f)});
    RunUntil(31.0f);
    // The recorded clock sits half a step before each 10 s mark: 9.5, 19.5 and 29.5 rather than
    // 10, 20 and 30.
    EXPECT_EQ(host.appearedAt, (std::vector<float>{9.5f, 19.5f, 29.5f}));
    EXPECT_EQ(falling.GetItems().size(), 3u);
}

TEST_F(FallingItemsTest, AStepCoveringTwoPeriodsDrawsTwice) {
    Generators({Every(10.0f, 1.0f)});
    // One 25 s step crosses the period ends at 10 and 20 s, so two draws happen in a single
    // Update; 30 s is not reached.
    falling.Update(25.0f);
    EXPECT_EQ(host.appearedAt.size(), 2u);
}

TEST_F(FallingItemsTest, GeneratorsThatCannotMakeAnythingAreIgnored) {
    // A zero or negative period, or a probability outside 0..1.
    Generators({Every(0.0f, 1.0f), Every(-5.0f, 1.0f), Every(1.0f, 1.5f), Every(1.0f, -0.1f)});
    falling.Update(20.0f);
    EXPECT_TRUE(host.appearedAt.empty());
}

TEST_F(FallingItemsTest, EventTimesCountFromThePreviousEvent) {
    std::vector<ItemEvent> events(3);
    const float times[] = {5.0f, 5.0f, 10.0f};
    for (size_t i = 0; i < events.size(); ++i) {
        events[i].time = times[i];
        events[i].kind.name = "bonus";
    }
    mLevels.GetWorld().level.item_events = events;
    RunUntil(25.0f);
    // Times are gaps from the previous event: 5, then 5 + 5 = 10, then 10 + 10 = 20, all before 25
    // s.
    EXPECT_EQ(host.appearedAt, (std::vector<float>{5.0f, 10.0f, 20.0f}));
}

TEST_F(FallingItemsTest, WithNoBudWaitingNothingFallsAndUnheldLeavesFade) {
    Generators({Every(1.0f, 1.0f)});
    mLevels.GetWorld().level.id = 1;  // the second slice: x 800 to 1600
    falling.Update(1.0f);
    ASSERT_EQ(falling.GetItems().size(), 1u);
    tfall_itm* item = falling.GetItems()[0];
    EXPECT_FALSE(item->is_fading());
    // The spawn x keeps 200 from each edge of the 800 to 1600 slice.
    EXPECT_GE(item->get_world_position_2d().x, 1000.0f);
    EXPECT_LT(item->get_world_position_2d().x, 1400.0f);
    EXPECT_FLOAT_EQ(item->get_world_position_2d().y, -20.0f);

    host.budWaiting = false;
    host.held = item;
    falling.Update(5.0f);
    EXPECT_EQ(falling.GetItems().size(), 1u);
    // With no bud waiting the held item neither goes nor fades.
    EXPECT_FALSE(item->is_fading());  // in the player's hand
    host.held = nullptr;
    falling.Update(0.01f);
    // Once let go, even a 0.01 s step starts its fade.
    EXPECT_TRUE(item->is_fading());
    // Six seconds of a 1 s generator made no second item, because no bud was waiting.
    EXPECT_EQ(host.appearedAt.size(), 1u);
}

TEST_F(FallingItemsTest, UsedItemsGoAtOnceAndExpiredOnesOnceLetGo) {
    Generators({Every(1.0f, 1.0f)});
    falling.Update(2.0f);
    ASSERT_EQ(falling.GetItems().size(), 2u);
    tfall_itm* used = falling.GetItems()[0];
    tfall_itm* expired = falling.GetItems()[1];
    animations.Clear();  // the fall has ended
    // No generators from here, so the only items are the two checked.
    Generators({});
    used->set_alive(false);
    expired->set_life_timer(-0.5f);
    host.held = expired;
    falling.Update(0.01f);
    EXPECT_EQ(falling.GetItems(), (std::vector<tfall_itm*>{expired}));
    // The used item goes at once and the host is told to forget it; the expired one stays while
    // held.
    EXPECT_EQ(host.forgotten, (std::vector<tfall_itm*>{used}));
    host.held = nullptr;
    falling.Update(0.01f);
    EXPECT_TRUE(falling.GetItems().empty());
    // Gone items also leave the level manager's roots.
    EXPECT_EQ(mLevels.GetRoots().size(), 0u);
}

TEST_F(FallingItemsTest, PausedItemsFreezeAndNothingIsGenerated) {
    Generators({Every(1.0f, 1.0f)});
    falling.Update(1.0f);
    host.paused = true;
    falling.Update(5.0f);
    EXPECT_EQ(host.appearedAt.size(), 1u);
    // Five paused seconds of a 1 s generator made nothing, and the existing item is frozen.
    EXPECT_TRUE(falling.GetItems()[0]->is_frozen());
}

}  // namespace
