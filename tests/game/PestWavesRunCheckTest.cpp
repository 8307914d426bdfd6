// The pest waves and a watering device in a real level, headless: the game
// application on a fake clock goes from the logo through the main menu and
// the map to a sample level with pest events, where the player has bought
// a watering device. A scripted hand clicks the device on and clicks every
// pest that walks into view. The run is recorded as a demo and replayed;
// both runs must log the same appearances, kills, device switches and
// wetness at the same updates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "StartPageSupport.h"
#include "game/ConfigMgr.h"
#include "game/GameApp.h"
#include "game/GameScreen.h"
#include "game/MainMenuScreen.h"
#include "game/MapScreen.h"
#include "game/PestsInfest.h"
#include "game/PlayerProfile.h"
#include "game/ShopCatalogue.h"
#include "platform/window/WindowMessages.h"
#include "widgets/WidgetManager.h"
#include "world/TItemUpgrade.h"
#include "world/TLevelMgr.h"
#include "world/TPest.h"
#include "world/WeatherState.h"

namespace {

namespace Msg = Lumo::Platform::Msg;
using Lumo::GameApp;
using Lumo::LumoVector2;

// Level 5 of the second garden: a worm is due at 30 s and a larva at 50 s.
constexpr int kLevel = 12;
constexpr int kPlayUpdates = 5200;
constexpr int kDeviceClickUpdate = 300;
constexpr const char* kWatering = "watering_device_lvl0";

using CheckedGame = LumoTest::ObservedGame;

std::string Point(const LumoVector2& at) {
    char text[48];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", at.x, at.y);
    return text;
}

// Watches the level and plays it: logs what the pests and the device do and
// the wetness each second; while recording, moves the pointer onto the
// device, then onto each pest that walks into view, and clicks one update
// later, once the screen has seen the pointer there.
class LevelWatch {
public:
    LevelWatch(CheckedGame& app, bool record) : mApp(app), mRecord(record) {}

    void Update(int playUpdate) {
        Lumo::GameScreen* screen = mApp.GetGameScreen();
        Lumo::TLevelMgr* levels = screen->GetLevelMgr();
        auto* pests = dynamic_cast<Lumo::PestsInfest*>(screen->GetPests());
        if (pests == nullptr || screen->GetWeatherState() == nullptr) {
            return;
        }
        std::map<int, int> states;
        for (Lumo::tpest* pest : pests->GetPests()) {
            const int id = pest->get_id();
            states[id] = pest->get_state();
            auto known = mStates.find(id);
            if (known == mStates.end()) {
                mApp.Log("appeared " + pest->get_kind().name + " " + std::to_string(id) + " at " +
                         Point(pest->get_world_position_2d()));
            } else if (known->second != pest->get_state()) {
                mApp.Log("state " + std::to_string(id) + " " + std::to_string(pest->get_state()));
            }
        }
        for (const auto& [id, state] : mStates) {
            if (states.count(id) == 0) {
                mApp.Log("gone " + std::to_string(id));
            }
        }
        mStates = states;
        Lumo::titem_upgrade* device = nullptr;
        for (Lumo::titem_upgrade* d : levels->GetWorld().get_upgrade_devices()) {
            device = d->get_str_id() == kWatering ? d : device;
        }
        if (device != nullptr && device->is_on() != mDeviceOn) {
            mDeviceOn = device->is_on();
            mApp.Log(std::string("device ") + (mDeviceOn ? "on" : "off") + " records " +
                     std::to_string(screen->GetWeatherState()->GetEffects().size()));
        }
        if (playUpdate % 100 == 0) {
            char text[64];
            std::snprintf(text, sizeof text, "wet %.4f temp %.4f",
                          screen->GetWeatherState()->GetWet(),
                          screen->GetWeatherState()->GetTemp());
            mApp.Log(text);
        }
        if (mRecord) {
            Play(playUpdate, *levels, *pests, device);
        }
    }

    bool DeviceFound() const { return mDeviceSeen; }

private:
    void Play(int playUpdate, Lumo::TLevelMgr& levels, Lumo::PestsInfest& pests,
              Lumo::titem_upgrade* device) {
        mDeviceSeen = mDeviceSeen || device != nullptr;
        if (mClickAt == playUpdate) {
            Send(Msg::LButtonDown);
            Send(Msg::LButtonUp);
            mClickAt = -1;
            return;
        }
        if (mClickAt > playUpdate) {
            return;
        }
        LumoVector2 target;
        bool found = false;
        if (playUpdate == kDeviceClickUpdate && device != nullptr) {
            // The picture stands on its foot: aim at its middle.
            target = ToScreen(levels, device, LumoVector2(0.0f, -60.0f));
            found = true;
        }
        for (Lumo::tpest* pest : pests.GetPests()) {
            const LumoVector2 at = ToScreen(levels, pest, LumoVector2(0.0f, 0.0f));
            if (!found && pest->is_active() && at.x > 20.0f && at.x < 780.0f) {
                target = at;
                found = true;
            }
        }
        if (found) {
            mPointer = target;
            Send(Msg::MouseMove);
            mClickAt = playUpdate + 1;
        }
    }

    static LumoVector2 ToScreen(Lumo::TLevelMgr& levels, Lumo::titem* item,
                                const LumoVector2& offset) {
        const LumoVector2 at =
            levels.LayerToScreen(levels.GetCamera(), item->get_position_2d(), item->get_layer());
        return LumoVector2(at.x + offset.x, at.y + offset.y);
    }
    void Send(uint32_t kind) {
        mApp.mInputQueue.Append({0, kind, 0,
                                 Lumo::Platform::MakeLParam(static_cast<int>(mPointer.x),
                                                            static_cast<int>(mPointer.y))});
    }

    CheckedGame& mApp;
    bool mRecord;
    std::map<int, int> mStates;
    bool mDeviceOn = false;
    bool mDeviceSeen = false;
    LumoVector2 mPointer;
    int mClickAt = -1;
};

// Runs the game to the level and plays it for a while.
void RunGame(LumoTest::DemoMode mode, const std::filesystem::path& demo, bool& deviceFound,
             std::vector<std::string>& log) {
    const bool record = mode == LumoTest::DemoMode::kRecord;
    CheckedGame app(LumoTest::DemoSwitches(mode, demo));
    app.StartUp();
    LumoTest::GardenPlayer player(app);
    LevelWatch watch(app, record);
    bool menu = false;
    bool map = false;
    int playSince = -1;
    bool startPageClosed = false;
    bool okPressed = false;
    int lastUpdate = -1;
    for (int step = 0; step < 2000000 && app.Step(); ++step) {
        if (app.mUpdateCount == lastUpdate) {
            continue;
        }
        lastUpdate = app.mUpdateCount;
        if (!menu && app.Shows(app.GetMainMenuScreen())) {
            menu = true;
            app.Log("main menu");
            // The player owns a watering device, which the game shop sells.
            // The shops are read here as the shop screen reads them.
            Lumo::ConfigMgr* config = Lumo::ConfigMgr::GetInstance();
            ASSERT_NE(config, nullptr);
            config->Load();
            Lumo::ShopCatalogue* shop = Lumo::ConfigMgr::CurrentGameShop();
            shop->UnlockItemByName(kWatering);
            const Lumo::ShopItem* item = shop->FindItem(kWatering);
            if (item != nullptr) {
                Lumo::PlayerProfile::GetInstance().mGardenTools[item->type] = *item;
            }
            app.EndScreen(GameApp::kMainMenuScreen);
        }
        if (menu && !map && app.Shows(app.GetMapScreen())) {
            map = true;
            app.Log("map");
            app.GetMapScreen()->SetChosenLevel(kLevel);
            app.EndScreen(GameApp::kMapScreen);
        }
        if (playSince < 0 && app.Shows(app.GetGameScreen())) {
            playSince = app.mUpdateCount;
            app.Log("level " + std::to_string(app.GetGameScreen()->GetLevel()));
            // Nobody tends the garden here, so its bare trees would never
            // hold the fruits and leaves the pests wait for: they come
            // whatever has grown.
            Lumo::LevelDesc& level = app.GetGameScreen()->GetLevelMgr()->GetWorld().level;
            level.num_fruits_to_spawn_worm = 0;
            level.num_leafs_to_spawn_larva = 0;
            level.num_leafs_to_spawn_locust = 0;
        }
        // The level's start page stands the level still until its OK is
        // pressed; the level's time counts from then.
        if (playSince >= 0 && !startPageClosed) {
            if (LumoTest::OpenStartPage() != nullptr) {
                if (!okPressed && player.PressStartPageOk()) {
                    okPressed = true;
                }
                continue;
            }
            startPageClosed = true;
            playSince = app.mUpdateCount;
        }
        if (playSince >= 0) {
            watch.Update(app.mUpdateCount - playSince);
            if (app.mUpdateCount - playSince >= kPlayUpdates) {
                break;
            }
        }
    }
    deviceFound = watch.DeviceFound();
    log = app.Finish();
}

int CountStarting(const std::vector<std::string>& log, const std::string& what) {
    int count = 0;
    for (const std::string& line : log) {
        count += line.find(" " + what) != std::string::npos ? 1 : 0;
    }
    return count;
}

TEST(PestWavesRunCheckTest, PestsComeAndDieAndAWateringDeviceWetsTheGardenTheSameOnReplay) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    LumoTest::FreshHome home;
    home.AddPlayer("Ann");
    const std::filesystem::path demo = home / "pests.dmo";

    bool deviceFound = false;
    std::vector<std::string> recorded;
    RunGame(LumoTest::DemoMode::kRecord, demo, deviceFound, recorded);
    SCOPED_TRACE(LumoTest::Joined(recorded));
    EXPECT_TRUE(deviceFound);
    EXPECT_EQ(CountStarting(recorded, "level " + std::to_string(kLevel)), 1);
    EXPECT_EQ(CountStarting(recorded, "device on records 2"), 1);
    EXPECT_EQ(CountStarting(recorded, "appeared worm"), 1);
    EXPECT_EQ(CountStarting(recorded, "appeared larva"), 1);
    // Each walked into view and was clicked to death, and its body left.
    EXPECT_EQ(CountStarting(recorded, "gone"), 2);
    EXPECT_EQ(LumoTest::WhatOf(recorded.back()), "done");
    // The device's 8 s push at 0.125 a second against the level's pull of
    // 0.1 a second lifts the wetness by a fifth before it drifts back.
    float first = -1.0f;
    float highest = 0.0f;
    for (const std::string& line : recorded) {
        float wet = 0.0f;
        if (std::sscanf(line.c_str(), "%*d wet %f", &wet) == 1) {
            first = first < 0.0f ? wet : first;
            highest = std::max(highest, wet);
        }
    }
    EXPECT_NEAR(highest - first, 0.2f, 0.015f);

    bool replayDevice = false;
    std::vector<std::string> replayed;
    RunGame(LumoTest::DemoMode::kPlay, demo, replayDevice, replayed);
    EXPECT_TRUE(LumoTest::SameLog(recorded, replayed));
}

}  // namespace
