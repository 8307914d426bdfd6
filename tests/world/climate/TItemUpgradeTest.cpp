/*
 * Tests of the upgrade devices built from shop items: the watering device, the heating lamp, the
 * scarecrow (titem_anti_bird), a plain titem_upgrade and the level factory that picks among them.
 * DeviceWorld opens the TreeTest fixture catalogue and rewrites one picture entry so it has
 * animations of chosen lengths. The tests then switch the devices on and off, step them with
 * update and watch which animation plays, what the listener logs and what is left in the command
 * queue.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TreeTestSupport.h"
#include "world/climate/TItemUpgrade.h"
#include "world/level/TLevelMgr.h"
#include "world/visuals/ImageEntry.h"

namespace {

using Lumo::ShopItem;
using Lumo::titem_templ;

// Records the switches the devices report.
class SwitchLog : public Lumo::titem_upgrade_listener {
public:
    // Each report adds one line, so the tests can count repeated on and off reports.
    void on_switched_on(Lumo::titem_upgrade*) override { lines.push_back("on"); }
    void on_switched_off(Lumo::titem_upgrade*) override { lines.push_back("off"); }
    int Count(const std::string& line) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    std::vector<std::string> lines;
};

// The fixture catalogue with a device picture of the animations given
// (durations in seconds; the last one repeats).
struct DeviceWorld {
    // The picture must be in the fixture catalogue, and its entry must have room for every
    // duration given. Entry i then gets id i and durations[i].
    explicit DeviceWorld(const std::string& picture, std::vector<float> durations) {
        Lumo::ImageEntry* entry = world.catalogue.Find(picture);
        entry->animationCount = static_cast<int>(durations.size());
        for (size_t i = 0; i < durations.size(); ++i) {
            Lumo::ImageAnimation& a = entry->animations[i];
            a.id = static_cast<int>(i);
            // Going by the comments here, mode 3 is the repeating mode and mode 1 plays once. With
            // {1.0, 0.5, 0.4, 0.5}, animations 0 (the idle one, set below) and 3 repeat, while
            // animations 1 and 2 play once.
            a.mode = i + 1 == durations.size() ? 3 : 1;
            a.duration = durations[i];
        }
        // The idle animation repeats too.
        entry->animations[0].mode = 3;
    }
    TreeTest::TreeWorld world;
};

// The watering time is stored only when effectCount is greater than kAffectDuration. With 2 or 0
// slots, the case test below shows the device switching off after its first update.
ShopItem Device(int type, float wateringTime, int effectCount = ShopItem::kEffectSlotCount) {
    ShopItem item;
    item.purp = 2;
    item.type = type;
    item.effects.resize(static_cast<size_t>(effectCount));
    if (effectCount > ShopItem::kAffectDuration) {
        item.effects[ShopItem::kAffectDuration] = {wateringTime, true};
    }
    return item;
}

// The animations the device plays, each listed once when it starts.
std::vector<int> PlayedAnimations(Lumo::titem_upgrade& device, float seconds) {
    std::vector<int> played;
    int last = device.get_playing_anim();
    // The device is stepped in steps of 0.01 s, for example 200 steps for 2 s. Only changes of
    // animation are recorded, so the animation already playing at the start is not listed.
    for (int i = 0; i < static_cast<int>(seconds * 100.0f); ++i) {
        device.update(0.01f);
        if (device.get_playing_anim() != last) {
            last = device.get_playing_anim();
            played.push_back(last);
        }
    }
    return played;
}

TEST(TItemUpgradeTest, SwitchingAWateringDeviceOnTwiceQueuesOnePairAndTellsOnce) {
    DeviceWorld scene("watering_device_lvl0", {1.0f, 0.5f, 0.4f, 0.5f});
    ASSERT_TRUE(scene.world.ok);
    SwitchLog log;
    Lumo::titem_watering_device device(titem_templ(3, "watering_device_lvl0"), Device(0, 100));
    device.set_listener(&log);
    // The second switch_on, made while the device is already on, adds nothing: there is one "on"
    // line, only one start pair (animation 1, then animation 2) is played, and the queue is then
    // empty.
    device.switch_on();
    device.switch_on();
    EXPECT_EQ(log.Count("on"), 1);
    EXPECT_EQ(PlayedAnimations(device, 2.0f), (std::vector<int>{1, 2}));
    EXPECT_TRUE(device.get_queue().IsEmpty());
}

TEST(TItemUpgradeTest, SwitchingOffDuringTheStartIsIgnoredThenStopsWithStopAndIdle) {
    DeviceWorld scene("watering_device_lvl0", {1.0f, 0.5f, 0.4f, 0.5f});
    ASSERT_TRUE(scene.world.ok);
    SwitchLog log;
    Lumo::titem_watering_device device(titem_templ(3, "watering_device_lvl0"), Device(0, 100));
    device.set_listener(&log);
    device.switch_on();
    device.update(0.01f);
    ASSERT_EQ(device.get_playing_anim(), 1);
    // Animation 1 is the start, and a switch-off during it is ignored without any report.
    device.switch_off();
    EXPECT_TRUE(device.is_on());
    EXPECT_EQ(log.Count("off"), 0);

    // 0.6 s more takes the device past animation 1's 0.5 s, into animation 2, where switching off
    // takes effect.
    PlayedAnimations(device, 0.6f);
    ASSERT_EQ(device.get_playing_anim(), 2);
    device.switch_off();
    EXPECT_FALSE(device.is_on());
    // Switching off plays the stop animation 3 (0.5 s) and then goes back to idle animation 0.
    EXPECT_EQ(PlayedAnimations(device, 1.5f), (std::vector<int>{3, 0}));
}

TEST(TItemUpgradeTest, TheWateringTimeEndsItselfAndAShortShopItemWatersNotAtAll) {
    struct Case {
        float wateringTime;
        int effects;
        int offAfterUpdates;
    };
    // Only the first case has a slot for the watering time. The other two switch off on their
    // first update.
    for (const Case& c : {Case{5.0f, 16, 21}, Case{5.0f, 2, 1}, Case{5.0f, 0, 1}}) {
        DeviceWorld scene("watering_device_lvl0", {1.0f, 0.5f, 0.4f, 0.5f});
        ASSERT_TRUE(scene.world.ok);
        Lumo::titem_watering_device device(titem_templ(3, "watering_device_lvl0"),
                                           Device(0, c.wateringTime, c.effects));
        device.switch_on();
        int updates = 0;
        // Quarter seconds add up exactly: 5 s are reached by update 20 and
        // exceeded by update 21.
        while (device.is_on() && updates < 1000) {
            // 0.25 can be held exactly in a float, so the sum reaches exactly 5.0 after 20
            // updates.
            device.update(0.25f);
            ++updates;
        }
        EXPECT_EQ(updates, c.offAfterUpdates) << c.effects;
    }
}

TEST(TItemUpgradeTest, TwoRavensWithinTheDelayScheduleOneScarecrowSwitchOn) {
    DeviceWorld scene("anti_bird_1", {0.5f, 1.0f});
    ASSERT_TRUE(scene.world.ok);
    SwitchLog log;
    Lumo::titem_anti_bird scarecrow(titem_templ(3, "anti_bird_1"), Device(2, 0));
    scarecrow.set_listener(&log);
    // The second request comes 1 s after the first. By the test's name this is within the delay,
    // and in the end only one switch-on happens.
    scarecrow.schedule_switch_on();
    for (int i = 0; i < 100; ++i) {
        scarecrow.update(0.01f);
    }
    scarecrow.schedule_switch_on();
    for (int i = 0; i < 160; ++i) {
        scarecrow.update(0.01f);
    }
    EXPECT_TRUE(scarecrow.is_on());
    EXPECT_FALSE(scarecrow.is_switch_on_pending());
    // Another 8 s are enough for the scarecrow to switch itself off, which gives exactly one "on"
    // and one "off".
    for (int i = 0; i < 800; ++i) {
        scarecrow.update(0.01f);
    }
    EXPECT_EQ(log.lines, (std::vector<std::string>{"on", "off"}));
}

TEST(TItemUpgradeTest, ALampSwitchedOffTwiceTellsTwice) {
    DeviceWorld scene("heating_lamp_lvl0", {0.5f, 0.5f});
    ASSERT_TRUE(scene.world.ok);
    SwitchLog log;
    Lumo::titem_heating_lamp lamp(titem_templ(3, "heating_lamp_lvl0"), Device(1, 0));
    lamp.set_listener(&log);
    lamp.switch_on();
    // The lamp starts animation 1 as soon as it is switched on, with no update needed.
    EXPECT_EQ(lamp.get_playing_anim(), 1);
    lamp.switch_off();
    lamp.switch_off();
    EXPECT_EQ(lamp.get_playing_anim(), 0);
    // Unlike the watering device, the lamp reports every switch_off, even when it is already off.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"on", "off", "off"}));
}

TEST(TItemUpgradeTest, ADeviceShowsItsPictureStillOrFromItsFirstAnimation) {
    TreeTest::TreeWorld world;
    ASSERT_TRUE(world.ok);
    struct Case {
        const char* picture;
        int animation;
    };
    // "diamond" has no animations, "fx_leaf" two.
    for (const Case& c : {Case{"diamond", -1}, Case{"fx_leaf", 0}}) {
        ShopItem plain;
        plain.purp = 1;
        // A plain upgrade with purp 1 shows a still picture (animation index -1) when the entry
        // has no animations, and otherwise animation 0.
        Lumo::titem_upgrade item(titem_templ(3, c.picture), plain);
        const Lumo::timg* shown = item.get_drawable().get_current();
        ASSERT_NE(shown, nullptr) << c.picture;
        EXPECT_EQ(shown->get_entry(), world.catalogue.Find(c.picture)) << c.picture;
        EXPECT_EQ(shown->get_anim_index(), c.animation) << c.picture;
    }
}

TEST(TItemUpgradeTest, AnAnimationsEndFinishesEveryQueuedCommandOfThatAnimation) {
    struct Case {
        int endedAnimation;
        std::vector<bool> done;  // of the commands of animations 1, 2 and 1
    };
    const Case cases[] = {{1, {true, false, true}}, {2, {false, true, false}},
                          {0, {false, false, false}}};
    for (const Case& c : cases) {
        DeviceWorld scene("watering_device_lvl0", {1.0f, 0.5f, 0.4f, 0.5f});
        ASSERT_TRUE(scene.world.ok);
        Lumo::titem_watering_device device(titem_templ(3, "watering_device_lvl0"), Device(0, 100));
        std::vector<Lumo::tupgrade_anim_cmd*> commands;
        for (int animation : {1, 2, 1}) {
            commands.push_back(new Lumo::tupgrade_anim_cmd(&device, animation, 0.0f));
            device.get_queue().Add(commands.back());
        }
        // The animation-end event finishes every queued command of the ended animation, wherever
        // it stands in the queue.
        device.on_anim_event(device.get_drawable().get_current(), c.endedAnimation);
        std::vector<bool> done;
        for (Lumo::tupgrade_anim_cmd* command : commands) {
            // Update(0.0f) only reports whether a command is done, without moving time on.
            done.push_back(command->Update(0.0f));
        }
        EXPECT_EQ(done, c.done) << c.endedAnimation;
    }
}

// Shop items by name for the level's factory.
class Shop : public Lumo::ShopItemLookup {
public:
    // An unknown name gives nullptr, which the factory case "unknown" relies on.
    const ShopItem* FindShopItem(const std::string& name) const override {
        auto found = items.find(name);
        return found != items.end() ? &found->second : nullptr;
    }
    std::map<std::string, ShopItem> items;
};

TEST(TItemUpgradeTest, TheFactoryMakesTheDeviceOfTheShopItem) {
    TreeTest::TreeWorld world;
    ASSERT_TRUE(world.ok);
    Lumo::TLevelMgr levels(800, 600);
    Shop shop;
    shop.items["watering_device_lvl0"] = Device(0, 5);
    shop.items["heating_lamp_lvl0"] = Device(1, 5);
    shop.items["anti_bird_1"] = Device(2, 5);
    // Types 0, 1 and 2 with purp 2 make the three devices, type 6 with purp 1 makes a plain
    // upgrade, and type 7 with purp 2 makes no upgrade at all.
    shop.items["garden_bed_0"] = Device(6, 0);
    shop.items["garden_bed_0"].purp = 1;
    shop.items["odd"] = Device(7, 0);
    levels.SetShopItemLookup(&shop);

    struct Case {
        const char* name;
        const char* kind;
    };
    const Case cases[] = {{"watering_device_lvl0", "watering"},
                          {"heating_lamp_lvl0", "lamp"},
                          {"anti_bird_1", "scarecrow"},
                          {"garden_bed_0", "plain"},
                          {"odd", "none"},
                          {"unknown", "none"}};
    for (const Case& c : cases) {
        Lumo::titem* item = levels.CreateItem(titem_templ(3, c.name), true);
        // "none" is the default, so a null item, or one of no upgrade class, is counted as none.
        std::string kind = "none";
        if (dynamic_cast<Lumo::titem_watering_device*>(item) != nullptr) {
            kind = "watering";
        } else if (dynamic_cast<Lumo::titem_heating_lamp*>(item) != nullptr) {
            kind = "lamp";
        } else if (dynamic_cast<Lumo::titem_anti_bird*>(item) != nullptr) {
            kind = "scarecrow";
        } else if (dynamic_cast<Lumo::titem_upgrade*>(item) != nullptr) {
            kind = "plain";
        }
        EXPECT_EQ(kind, c.kind) << c.name;
    }
}

}  // namespace
