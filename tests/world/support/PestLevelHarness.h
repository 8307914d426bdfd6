#pragma once

// The sample-level harness with the garden fighting back: the play screen's
// services (every call recorded), a shop holding the three device slots'
// items, the weather state fed from the level's weather events, a pest
// spawner sending the level's pest and raven events in from beside the
// screen, the torn-off, rotted and harvested notices passed on to every
// pest, and a gardener who also clicks the pests in view.
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SampleLevelHarness.h"
#include "WeatherTestSupport.h"
#include "world/climate/TItemUpgrade.h"
#include "world/climate/WeatherState.h"
#include "world/items/ShopItem.h"
#include "world/level/WorldTreeRoster.h"
#include "world/pests/TPest.h"
#include "world/pests/TRaven.h"

namespace LevelTest {

// The shop of the harness: a watering device, a heating lamp and a
// scarecrow, named as the device slots of the group scenes.
class SlotShop : public Lumo::ShopItemLookup {
public:
    SlotShop() {
        Add("watering_device_lvl0", 0, {0.01f, 0.0f, 20.0f});
        Add("heating_lamp_lvl0", 1, {0.0f, 0.01f, 20.0f});
        Add("anti_bird_1", 2, {0.0f, 0.0f, 0.0f});
    }
    const Lumo::ShopItem* FindShopItem(const std::string& name) const override {
        auto found = mItems.find(name);
        return found != mItems.end() ? &found->second : nullptr;
    }

private:
    void Add(const std::string& name, int type, const std::vector<float>& effects) {
        Lumo::ShopItem& item = mItems[name];
        item.name = name;
        item.purp = 2;
        item.type = type;
        item.level = 1;
        item.EnsureEffectSlots();
        for (size_t i = 0; i < effects.size(); ++i) {
            item.effects[i] = {effects[i], true};
        }
    }

    std::map<std::string, Lumo::ShopItem> mItems;
};

class PestLevelHarness : public SampleLevelHarness,
                         public Lumo::tpest_listener,
                         public Lumo::titem_upgrade_listener {
public:
    PestLevelHarness() { Levels().SetShopItemLookup(&mShop); }
    ~PestLevelHarness() override { LevelLeft(); }

    // The level start, then the devices in the level's slice heard, the
    // weather begun fair and the pest clock at 0.
    bool Begin(int globalId, const GardenPlan& plan) {
        if (!Start(globalId, plan)) {
            return false;
        }
        for (Lumo::titem* root : Levels().GetRoots()) {
            auto* device = dynamic_cast<Lumo::titem_upgrade*>(root);
            if (device != nullptr && OnScreen(device)) {
                device->set_listener(this);
                mDevices.push_back(device);
            }
        }
        mWeather = std::make_unique<Lumo::WeatherState>();
        mScreen.weather = mWeather.get();
        mWeather->Reset();
        mWeather->StartWeather();
        return true;
    }
    // The level record the weather and the spawner read each frame; events
    // set before the first frame play from the level's start.
    Lumo::LevelDesc& EditLevel() { return Levels().GetWorld().level; }

    // The level's watering devices switch on at this second; negative: never.
    void SetWateringSecond(float second) { mWateringSecond = second; }
    // Each second the climate and the screen's factors go into the log.
    void SetClimateLog(bool on) { mClimateLog = on; }

    const std::vector<std::string>& ScreenCalls() const { return mScreen.calls; }

    void on_pest_appeared(Lumo::tpest* pest) override { Note("appeared " + pest->get_str_id()); }
    void on_pest_left(Lumo::tpest* pest) override { Note("left " + pest->get_str_id()); }
    void on_pest_killed(Lumo::tpest* pest) override { Note("killed " + pest->get_str_id()); }
    void on_pest_ate(Lumo::tpest* pest) override { Note("ate " + pest->get_str_id()); }
    void on_switched_on(Lumo::titem_upgrade* device) override {
        Note("on " + device->get_str_id());
        const Lumo::ShopItem& item = device->get_shop_item();
        const float duration = item.Effect(Lumo::ShopItem::kAffectDuration);
        if (item.type == 0) {
            mWeather->AddEntry(0, item.Effect(Lumo::ShopItem::kWetVelocity) * duration, duration);
        } else if (item.type == 1) {
            mWeather->AddEntry(1, item.Effect(Lumo::ShopItem::kTempVelocity) * duration, duration);
        } else if (item.type == 2) {
            for (Lumo::tpest* pest : mPests) {
                if (auto* raven = dynamic_cast<Lumo::traven*>(pest)) {
                    raven->fly_away();
                }
            }
        }
    }
    void on_switched_off(Lumo::titem_upgrade* device) override {
        Note("off " + device->get_str_id());
    }

protected:
    std::vector<Lumo::tnode_*> PestsInView() override {
        std::vector<Lumo::tnode_*> seen;
        for (Lumo::tpest* pest : mPests) {
            if (pest->is_active() && InView(pest, pest->get_layer())) {
                seen.push_back(pest);
            }
        }
        return seen;
    }
    void HitPest(Lumo::tnode_* pest) override { Hit(static_cast<Lumo::tpest*>(pest)); }

    // The rain's drops go through the level manager before its items.
    void LevelLeft() override {
        mWeather.reset();
        mScreen.weather = nullptr;
        for (Lumo::tpest* pest : mPests) {
            Levels().DeleteNode(pest);
        }
        mPests.clear();
        mDevices.clear();
        mPestClock = 0.0f;
        mSecond = 0.0f;
        mFrames = 0;
        mWateringSecond = -1.0f;
        mLastCommand.clear();
    }

    void ClimateStep(float dt) override {
        mWeather->Update(dt);
        const AbstractCommand* front = mWeather->GetQueue().Front();
        const std::string command = front != nullptr ? front->GetName() : "none";
        if (command != mLastCommand) {
            Note("weather " + command);
            mLastCommand = command;
        }
    }

    // The spawner: the level's pest events by the pest clock, dead pests
    // removed, once a second the ravens raise the alarm of the scarecrows.
    // The gardener spreads no manure that would start a raven clock, so the
    // raven events run on the pest clock too, to keep ravens in play.
    void PestsStep(float dt) override {
        const Lumo::LevelDesc& level = Level();
        const float end = mPestClock + dt;
        for (const std::vector<Lumo::PestEvent>* events :
             {&level.pest_events, &level.raven_events}) {
            float sum = 0.0f;
            for (const Lumo::PestEvent& event : *events) {
                sum += event.time;
                if (mPestClock <= sum && sum < end) {
                    Spawn(event.kind.name);
                }
            }
        }
        mSecond += dt;
        for (size_t i = 0; i < mPests.size();) {
            Lumo::tpest* pest = mPests[i];
            if (pest->get_state() == Lumo::tpest::kDead) {
                Note("removed " + pest->get_str_id());
                Levels().DeleteNode(pest);
                mPests.erase(mPests.begin() + static_cast<long>(i));
                continue;
            }
            if (mSecond > 1.0f && pest->get_kind().type == 3) {
                RaiseRavenAlarm();
            }
            ++i;
        }
        if (mSecond > 1.0f) {
            mSecond = 0.0f;
        }
        mPestClock = end;
        if (mClimateLog && ++mFrames % 100 == 0) {
            LogClimate();
        }
    }

    void DevicesStep(float) override {
        if (mWateringSecond < 0.0f || mPestClock + 1e-4f < mWateringSecond) {
            return;
        }
        mWateringSecond = -1.0f;
        for (Lumo::titem_upgrade* device : mDevices) {
            if (device->get_shop_item().type == 0) {
                device->switch_on();
            }
        }
    }

    void LeafTornOff(Lumo::tshape* leaf) override {
        for (Lumo::tpest* pest : mPests) {
            pest->on_leaf_removed(leaf);
        }
    }
    void BranchTornOff(Lumo::tshape* branch) override {
        for (Lumo::tpest* pest : mPests) {
            pest->on_branch_removed(branch);
        }
    }
    void FruitRotted(Lumo::tshape* fruit) override {
        for (Lumo::tpest* pest : mPests) {
            pest->on_fruit_removed(fruit);
        }
    }
    void FruitTaken(Lumo::tshape* fruit) override {
        for (Lumo::tpest* pest : mPests) {
            pest->on_fruit_taken(fruit);
        }
    }

    // The weather's dimming: black at alpha 255 - factor x 255.
    void DrawOverLevel(Lumo::Graphics& graphics) override {
        const int alpha = 255 - static_cast<int>(mScreen.brightness * 255.0f + 0.5f);
        if (alpha > 0) {
            graphics.SetColor(Lumo::Color(0, 0, 0, alpha));
            graphics.FillRect(0, 0, kScreenWidth, kScreenHeight);
        }
    }

    // The gardener clicks every active pest on the screen once per look.
    void GardenerLooks() override {
        for (Lumo::tpest* pest : mPests) {
            if (pest->is_active() && OnScreen(pest)) {
                Hit(pest);
            }
        }
    }

private:
    void Hit(Lumo::tpest* pest) {
        pest->hit();
        if (!pest->is_active()) {
            on_pest_killed(pest);
        }
    }


    // The item stands within the screen's width at the level's camera.
    bool OnScreen(Lumo::titem* item) {
        const Lumo::LumoVector2 at = Levels().LayerToScreen(
            Levels().GetCamera(), item->get_position_2d(), item->get_layer());
        return at.x >= 0.0f && at.x < kScreenWidth;
    }

    // A pest of the named kind from the level's factory, entering at x -100
    // or 900 and y 200 on the screen.
    void Spawn(const std::string& name) {
        if (Levels().FindPestDesc(name).IsEmpty()) {
            return;
        }
        Lumo::titem* made =
            Levels().CreateItem(Lumo::titem_templ(Lumo::titem_templ::kPest, name), true);
        auto* pest = dynamic_cast<Lumo::tpest*>(made);
        if (pest == nullptr) {
            if (made != nullptr) {
                Levels().DeleteNode(made);
            }
            return;
        }
        pest->set_listener(this);
        pest->set_layer(Levels().GetDefaultLayerIdx());
        const float half = kScreenWidth / 2.0f;
        const float x = half + static_cast<float>(Lumo::RandomTable::Sign()) * (half + 100.0f);
        pest->set_position_2d(Levels().ScreenToLayer(
            Levels().GetCamera(), Lumo::LumoVector2(x, 200.0f), Levels().GetDefaultLayerIdx()));
        mPests.push_back(pest);
        on_pest_appeared(pest);
    }

    void RaiseRavenAlarm() {
        for (Lumo::titem_upgrade* device : mDevices) {
            auto* scarecrow = dynamic_cast<Lumo::titem_anti_bird*>(device);
            if (scarecrow != nullptr && !scarecrow->is_on()) {
                scarecrow->schedule_switch_on();
            }
        }
    }

    void LogClimate() {
        char line[96];
        std::snprintf(line, sizeof line, "climate %.4f %.4f bright %.3f sun %.3f",
                      mWeather->GetWet(), mWeather->GetTemp(), mScreen.brightness, mScreen.sun);
        Note(line);
    }

    SlotShop mShop;
    WeatherTest::TestScreen mScreen;
    Lumo::WorldTreeRoster mRoster;
    std::unique_ptr<Lumo::WeatherState> mWeather;
    std::vector<Lumo::titem_upgrade*> mDevices;
    std::vector<Lumo::tpest*> mPests;
    float mPestClock = 0.0f;
    float mSecond = 0.0f;
    int mFrames = 0;
    float mWateringSecond = -1.0f;
    bool mClimateLog = false;
    std::string mLastCommand;
};

}  // namespace LevelTest
