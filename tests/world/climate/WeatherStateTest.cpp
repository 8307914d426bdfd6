/*
 * Tests the play screen's weather state against a level in a test tree world. The WeatherScene
 * fixture fills the random table, gives some pictures their animations, and sets the level's
 * climate values. It then builds the WeatherState, hands it to the test screen and resets it, in
 * that order. Tests add timed weather events and step the weather and the world's affectors
 * together through Run. They then read the weather's getters, its command queue, the calls the
 * screen recorded and the level manager's root items.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TreeTestSupport.h"
#include "WeatherTestSupport.h"
#include "world/climate/WeatherState.h"
#include "world/level/TLevelMgr.h"
#include "world/toolkit/PlayScreenServices.h"
#include "world/toolkit/RandomTable.h"
#include "world/visuals/ImageEntry.h"

namespace {

using Lumo::LumoVector2;
using Lumo::WeatherEvent;
using Lumo::WeatherState;
using WeatherTest::PictureLevelMgr;
using WeatherTest::TestScreen;

// Counts the level items the manager deletes.
class Deletions : public Lumo::TNodeMgrListener {
public:
    // Each removal the manager reports adds one to count, so a test can check exactly how many
    // items a teardown deleted.
    void OnNodeRemoved(Lumo::tnode_*) override { ++count; }
    int count = 0;
};

// A level with the weather state of the play screen.
struct WeatherScene {
    WeatherScene() {
        // Fills the random table from a fixed value before the weather draws from it, so drop
        // kinds and places come from the same table each run.
        Lumo::RandomTable::Fill(77);
        // One animation for the glass drop and the small cloud, two for the other cloud, the sky
        // and the meadow. The switching test relies on the small cloud having no second, rainy
        // animation.
        SetAnimations("rain_glass", 1);
        SetAnimations("oblako_3", 2);
        SetAnimations("cloud_small", 1);
        SetAnimations("back_level_5_sky", 2);
        SetAnimations("meadow", 2);
        level().wet = 0.5f;
        level().temp = 0.5f;
        // The rate of the climate drift. From a wetness of 0.5 toward a level wetness of 0.8, one
        // 0.01 s tick moves it by 0.1 x 0.01 = 0.001, to 0.501.
        level().restore_velocity = 0.1f;
        // The rain test expects the screen brightness to end at this value, 0.3.
        level().brightness_factor = 0.3f;
        weather = std::make_unique<WeatherState>();
        // The screen gets the weather before Reset runs.
        screen.weather = weather.get();
        weather->Reset();
    }
    Lumo::LevelDesc& level() { return levels.GetWorld().level; }
    // The picture must be in the world's catalogue, because the entry is used without a null
    // check. Each animation gets its index as id, mode 3 and a one second duration.
    void SetAnimations(const std::string& picture, int count) {
        Lumo::ImageEntry* entry = world.catalogue.Find(picture);
        entry->animationCount = count;
        for (int i = 0; i < count; ++i) {
            entry->animations[i].id = i;
            entry->animations[i].mode = 3;
            entry->animations[i].duration = 1.0f;
        }
    }
    // Appends an event to the level's list, timed on the weather clock, with a fixed wet velocity
    // of 0.01 and a duration of 100.
    void Event(float time, int kind) {
        WeatherEvent event;
        event.time = time;
        event.weather = kind;
        event.wet_velocity = 0.01f;
        event.duration = 100.0f;
        level().weather_events.push_back(event);
    }
    // Rounds seconds to 0.01 s ticks, so 1.6 gives 160 ticks and 0.41 gives 41. On each tick the
    // weather updates before the affectors.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 100.0f + 0.5f); ++i) {
            weather->Update(0.01f);
            world.affectors.Update(0.01f);
        }
    }
    // Returns the rain command in the weather's queue, or null when none is queued or the found
    // command is not a WeatherRainyCmd.
    Lumo::WeatherRainyCmd* Rain() {
        return dynamic_cast<Lumo::WeatherRainyCmd*>(
            weather->GetQueue().FindByName("WeatherRainyCmd"));
    }

    TreeTest::TreeWorld world;
    PictureLevelMgr levels;
    TestScreen screen;
    // Members are destroyed in reverse order, so the weather goes first while the level manager
    // and the screen it works through still exist.
    std::unique_ptr<WeatherState> weather;
};

// The level's wetness is 0.8 and the weather starts at 0.5. After five seconds it settles in
// [0.79, 0.8] and stops moving. A gap of only 0.01 causes no drift at all.
TEST(WeatherStateTest, TheClimateDriftsByOneStepAndStopsWithinOneHundredth) {
    WeatherScene scene;
    ASSERT_TRUE(scene.world.ok);
    scene.level().wet = 0.8f;
    scene.weather->SetWet(0.5f);
    scene.weather->Update(0.01f);
    EXPECT_NEAR(scene.weather->GetWet(), 0.501f, 1e-6f);
    scene.Run(5.0f);
    const float settled = scene.weather->GetWet();
    EXPECT_GE(settled, 0.79f);
    EXPECT_LE(settled, 0.8f);
    scene.Run(1.0f);
    EXPECT_FLOAT_EQ(scene.weather->GetWet(), settled);

    scene.level().wet = 0.51f;  // a gap of 0.01
    scene.weather->SetWet(0.5f);
    scene.Run(1.0f);
    EXPECT_FLOAT_EQ(scene.weather->GetWet(), 0.5f);
}

// A standalone effect with amount 1 over one second gives 0.25 on each quarter step. In the scene,
// the effect stays listed through four 0.25 s updates and is gone after the fourth.
TEST(WeatherStateTest, AnEffectDeliversItsWholeAmountInEqualQuarters) {
    Lumo::ClimateEffect effect;
    effect.amount = 1.0f;
    effect.duration = 1.0f;
    for (int step = 0; step < 4; ++step) {
        EXPECT_FLOAT_EQ(effect.Step(0.25f), 0.25f) << step;
    }

    WeatherScene scene;
    ASSERT_TRUE(scene.world.ok);
    scene.weather->SetWet(0.5f);
    scene.weather->AddEntry(0, 0.4f, 1.0f);
    for (int step = 0; step < 4; ++step) {
        EXPECT_EQ(scene.weather->GetEffects().size(), 1u);
        scene.weather->Update(0.25f);
    }
    EXPECT_TRUE(scene.weather->GetEffects().empty());
    // The drift took 0.1 x 0.25 back on each of the four steps after the
    // effect's share was added (the drift runs first, the wetness is then
    // above the level's by more than 0.01).
    EXPECT_NEAR(scene.weather->GetWet(), 0.5f + 0.4f - 3 * 0.025f, 1e-5f);
}

// A rainy and a sunny event both fall due on the first tick. The screen records hint 1, rain_off
// and hint 2, and only the sunny background command remains.
TEST(WeatherStateTest, TwoEventsAtOneTimeLeaveOnlyTheLastOnesCommands) {
    WeatherScene scene;
    ASSERT_TRUE(scene.world.ok);
    scene.Event(0.0f, WeatherEvent::kRainy);
    scene.Event(0.0f, WeatherEvent::kSunny);
    scene.weather->Update(0.01f);
    EXPECT_EQ(scene.weather->GetQueue().FindByName("WeatherRainyCmd"), nullptr);
    EXPECT_NE(scene.weather->GetQueue().FindByName("MakeBackgroundSunnyCmd"), nullptr);
    // The rain was cleared before it began: its sound is stopped unstarted.
    EXPECT_EQ(scene.screen.calls, (std::vector<std::string>{"hint 1", "rain_off", "hint 2"}));
}

// While the blend transform moves the camera, the clock stays at 0 and the event set for 0.5 s
// does not fire. By 2.6 s of running in all, it has fired once.
TEST(WeatherStateTest, TheClockStandsWhileTheCameraSlides) {
    WeatherScene scene;
    ASSERT_TRUE(scene.world.ok);
    scene.Event(0.5f, WeatherEvent::kRainy);
    scene.world.affectors.AddBlendTransform(&scene.levels.GetCamera(), LumoVector2(800, 0), 0.0f,
                                            1.0f, LumoVector2(1, 1), 2.0f);
    scene.Run(1.0f);
    EXPECT_FLOAT_EQ(scene.weather->GetClock(), 0.0f);
    EXPECT_EQ(scene.screen.Count("hint 1"), 0);
    scene.Run(1.6f);
    EXPECT_EQ(scene.screen.Count("hint 1"), 1);
}

// After 1.6 s of rain there are 40 drops. The sound has started once, and the screen brightness
// equals the level's brightness_factor of 0.3. Between 8 and 22 drops are glass drops.
TEST(WeatherStateTest, RainMakesFortyDropsAndRevealsAtMostThreeGlassDropsAtATime) {
    WeatherScene scene;
    ASSERT_TRUE(scene.world.ok);
    scene.Event(0.0f, WeatherEvent::kRainy);
    scene.Run(1.6f);
    ASSERT_NE(scene.Rain(), nullptr);
    const auto& drops = scene.Rain()->GetDrops();
    ASSERT_EQ(drops.size(), 40u);
    EXPECT_EQ(scene.screen.Count("rain_on"), 1);
    EXPECT_NEAR(scene.screen.brightness, 0.3f, 1e-6f);
    int glass = 0;
    for (Lumo::titem* drop : drops) {
        glass += Lumo::WeatherRainyCmd::KindOf(drop) == Lumo::WeatherRainyCmd::kGlass ? 1 : 0;
    }
    EXPECT_GE(glass, 8);
    EXPECT_LE(glass, 22);

    // Counts the glass drops drawn at full scale or larger, that is, the ones already revealed.
    auto shown = [&drops]() {
        int count = 0;
        for (Lumo::titem* drop : drops) {
            count += Lumo::WeatherRainyCmd::KindOf(drop) == Lumo::WeatherRainyCmd::kGlass &&
                             drop->get_draw_scale().x >= 1.0f
                         ? 1
                         : 0;
        }
        return count;
    };
    int before = shown();
    // Over five spans of 0.41 s, at most three more glass drops are revealed per span, and at
    // least one is revealed by the end.
    for (int tick = 0; tick < 5; ++tick) {
        scene.Run(0.41f);
        const int now = shown();
        EXPECT_LE(now - before, 3);
        before = now;
    }
    EXPECT_GT(before, 0);
}

// Sun at 1 s removes rain that started at 0 s. After 3 s, no rain command or level item is left,
// the rain sound was stopped once without ever starting, and the sun value is 1.
TEST(WeatherStateTest, SunSoonAfterRainDropsTheUnstartedRainAndStopsTheSoundWithoutAStart) {
    WeatherScene scene;
    ASSERT_TRUE(scene.world.ok);
    scene.Event(0.0f, WeatherEvent::kRainy);
    scene.Event(1.0f, WeatherEvent::kSunny);
    scene.Run(3.0f);
    EXPECT_EQ(scene.Rain(), nullptr);
    EXPECT_EQ(scene.screen.Count("rain_on"), 0);
    EXPECT_EQ(scene.screen.Count("rain_off"), 1);
    EXPECT_EQ(scene.levels.GetRoots().size(), 0u);
    EXPECT_FLOAT_EQ(scene.screen.sun, 1.0f);
}

// The fair weather a level opens with has nothing to fade while the scene is
// already bright: a page that dims the level over it, and brightens it again
// after a pause, is not overwritten; the fade's end still leaves it bright.
TEST(WeatherStateTest, TheOpeningFairWeatherLeavesAnotherDimmingAlone) {
    WeatherScene scene;
    ASSERT_TRUE(scene.world.ok);
    // Steps run 0.01 + 0.2 + 0.1 + 0.3 = 0.61 s in all. The values the test sets on the screen,
    // 0.7 and then 0.8, hold until the final span, which ends at 1.
    scene.weather->StartWeather();
    scene.Run(0.01f);
    EXPECT_FLOAT_EQ(scene.screen.brightness, 1.0f);
    scene.screen.brightness = 0.7f;
    scene.Run(0.2f);
    EXPECT_FLOAT_EQ(scene.screen.brightness, 0.7f);
    scene.screen.brightness = 0.8f;
    scene.Run(0.1f);
    EXPECT_FLOAT_EQ(scene.screen.brightness, 0.8f);
    scene.Run(0.3f);
    EXPECT_FLOAT_EQ(scene.screen.brightness, 1.0f);
}

// Items are created as level items. Switching to rainy moves the cloud and the sky to animation 1
// and back to 0 when switched off, while the meadow keeps animation 0. Only the sky keeps the
// previous picture as an opaque layer.
TEST(WeatherStateTest, OnlyCloudAndSkyPicturesSwitchWithTheWeather) {
    WeatherScene scene;
    ASSERT_TRUE(scene.world.ok);
    auto add = [&scene](const std::string& name) {
        return scene.levels.CreateItem(Lumo::titem_templ(0, name), true);
    };
    Lumo::titem* cloud = add("oblako_3");
    Lumo::titem* small = add("cloud_small");
    Lumo::titem* sky = add("back_level_5_sky");
    Lumo::titem* meadow = add("meadow");
    Lumo::MakeBackgroundRainyCmd rainy(true);
    rainy.SwitchClouds(true);
    auto anim = [](Lumo::titem* item) { return item->get_current_image()->get_anim_index(); };
    EXPECT_EQ(anim(cloud), 1);
    EXPECT_EQ(anim(small), 0);  // a single picture: no rainy one
    EXPECT_EQ(anim(sky), 1);
    EXPECT_TRUE(sky->get_drawable().keeps_previous_opaque());
    EXPECT_FALSE(cloud->get_drawable().keeps_previous_opaque());
    EXPECT_EQ(anim(meadow), 0);
    rainy.SwitchClouds(false);
    EXPECT_EQ(anim(cloud), 0);
    EXPECT_EQ(anim(sky), 0);
}

// The meadow plus 40 drops make 41 roots. The listener is set after the rain, so it counts only
// the 40 drops deleted when the weather is destroyed, and the rain sound stops once.
TEST(WeatherStateTest, DestroyingTheWeatherDeletesItsDropsThroughTheLevelManager) {
    WeatherScene scene;
    ASSERT_TRUE(scene.world.ok);
    scene.levels.CreateItem(Lumo::titem_templ(0, "meadow"), true);
    scene.Event(0.0f, WeatherEvent::kRainy);
    scene.Run(1.6f);
    ASSERT_EQ(scene.levels.GetRoots().size(), 41u);
    Deletions deletions;
    scene.levels.SetListener(&deletions);
    scene.weather.reset();
    EXPECT_EQ(deletions.count, 40);
    EXPECT_EQ(scene.levels.GetRoots().size(), 1u);
    EXPECT_EQ(scene.screen.Count("rain_off"), 1);
    // Cleared before the scene is destroyed, because the local deletions object goes out of scope
    // first.
    scene.levels.SetListener(nullptr);
}

}  // namespace
