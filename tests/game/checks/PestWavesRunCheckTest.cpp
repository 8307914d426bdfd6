// The pest waves and a watering device in a real level, headless: the game
// application on a fake clock goes from the logo through the main menu and
// the map to a sample level with pest events, where the player has bought
// a watering device. A scripted hand clicks the device on and clicks every
// pest that walks into view. The run is recorded as a demo and replayed;
// both runs must log the same appearances and kills (with their places on
// the screen), device switches with the climate records they add, and the
// wetness each second, at the same updates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GameRunSupport.h"
#include "StartPageSupport.h"
#include "game/app/GameApp.h"
#include "game/config/ConfigMgr.h"
#include "game/config/ShopCatalogue.h"
#include "game/map/MapScreen.h"
#include "game/menu/MainMenuScreen.h"
#include "game/play/GameScreen.h"
#include "game/play/PestsInfest.h"
#include "game/profile/PlayerProfile.h"
#include "platform/window/WindowMessages.h"
#include "widgets/WidgetManager.h"
#include "world/climate/TItemUpgrade.h"
#include "world/climate/WeatherState.h"
#include "world/level/TLevelMgr.h"
#include "world/pests/TPest.h"

namespace {

namespace Msg = Lumo::Platform::Msg;
using Lumo::GameApp;
using Lumo::LumoVector2;

// Level 5 of the second garden: a worm is due at 30 s and a larva at 50 s;
// each walks from beside the screen toward its tree, which takes them some
// seconds into view. The run ends before the locust due at 70 s.
constexpr int kLevel = 12;
constexpr int kPlayUpdates = 6900;
constexpr int kDeviceClickUpdate = 300;
// Updates a click waits for the screen to hover what the pointer aims at.
constexpr int kHoverWait = 10;
// A pest enters at x -100 or 900, y 200 on the screen; it is first seen
// after its first update, a step on its way.
constexpr float kEntryStep = 8.0f;
constexpr const char* kWatering = "watering_device_lvl0";

using CheckedGame = LumoTest::ObservedGame;

std::string Point(const LumoVector2& at) {
    char text[48];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", at.x, at.y);
    return text;
}

LumoVector2 ToScreen(Lumo::TLevelMgr& levels, Lumo::titem* item, const LumoVector2& offset) {
    const LumoVector2 at =
        levels.LayerToScreen(levels.GetCamera(), item->get_position_2d(), item->get_layer());
    return LumoVector2(at.x + offset.x, at.y + offset.y);
}

// Watches the level and plays it: logs what the pests and the device do and
// the wetness each second; while recording, moves the pointer onto the
// device, then onto each pest that walks into view, and clicks once the
// screen hovers what the pointer aims at.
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
            const std::string what = pest->get_kind().name + " " + std::to_string(id);
            const std::string where = Point(ToScreen(*levels, pest, LumoVector2()));
            if (known == mStates.end()) {
                mApp.Log("appeared " + what + " at " + where);
            } else if (known->second == Lumo::tpest::kActive && !pest->is_active()) {
                mApp.Log("killed " + what + " at " + where);
            } else if (known->second != pest->get_state()) {
                mApp.Log("state " + what + " " + std::to_string(pest->get_state()));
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
            const auto& records = screen->GetWeatherState()->GetEffects();
            mApp.Log(std::string("device ") + (mDeviceOn ? "on" : "off") + " records " +
                     std::to_string(records.size()));
            for (size_t i = 0; mDeviceOn && i < records.size(); ++i) {
                char text[80];
                std::snprintf(text, sizeof text, "record %s %+.4f over %.2f s",
                              records[i]->target == 0 ? "wet" : "temp", records[i]->amount,
                              records[i]->duration);
                mApp.Log(text);
            }
        }
        if (playUpdate % 100 == 0) {
            char text[64];
            std::snprintf(text, sizeof text, "wet %.4f temp %.4f",
                          screen->GetWeatherState()->GetWet(),
                          screen->GetWeatherState()->GetTemp());
            mApp.Log(text);
        }
        if (mRecord) {
            Play(playUpdate, *screen, *levels, *pests, device);
        }
    }

    bool DeviceFound() const { return mDeviceSeen; }

private:
    void Play(int playUpdate, Lumo::GameScreen& screen, Lumo::TLevelMgr& levels,
              Lumo::PestsInfest& pests, Lumo::titem_upgrade* device) {
        mDeviceSeen = mDeviceSeen || device != nullptr;
        if (mAimedAt >= 0) {
            // The screen finds what lies under the pointer in its own frame,
            // a frame or two after the move: the click waits for that.
            Lumo::tpest* hovered = pests.GetHovered();
            const bool onAim = mAimPest < 0
                                   ? device != nullptr && screen.GetHoveredDevice() == device
                                   : hovered != nullptr && hovered->get_id() == mAimPest;
            if (onAim) {
                Send(Msg::LButtonDown);
                Send(Msg::LButtonUp);
                mDeviceClicked = mDeviceClicked || mAimPest < 0;
                mAimedAt = -1;
                return;
            }
            if (playUpdate < mAimedAt + kHoverWait) {
                return;
            }
            mAimedAt = -1;  // it went from under the pointer: aim anew
        }
        LumoVector2 target;
        bool found = false;
        if (playUpdate >= kDeviceClickUpdate && !mDeviceClicked && device != nullptr) {
            // The device's place is its picture's middle.
            target = ToScreen(levels, device, LumoVector2(0.0f, 0.0f));
            mAimPest = -1;
            found = true;
        }
        for (Lumo::tpest* pest : pests.GetPests()) {
            const LumoVector2 at = ToScreen(levels, pest, LumoVector2(0.0f, 0.0f));
            if (!found && pest->is_active() && at.x > 20.0f && at.x < 780.0f) {
                target = at;
                mAimPest = pest->get_id();
                found = true;
            }
        }
        if (found) {
            mPointer = target;
            Send(Msg::MouseMove);
            mAimedAt = playUpdate;
        }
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
    int mAimedAt = -1;  // the update of the last pointer move, -1: none
    int mAimPest = -1;  // the id of the pest aimed at, -1: the device
    bool mDeviceClicked = false;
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
            char pull[32];
            std::snprintf(pull, sizeof pull, " pull %.4f",
                          app.GetGameScreen()->GetLevelMgr()->GetWorld().level.restore_velocity);
            app.Log("level " + std::to_string(app.GetGameScreen()->GetLevel()) + pull);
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
    EXPECT_EQ(CountStarting(recorded, "device off"), 1);
    EXPECT_EQ(CountStarting(recorded, "appeared worm"), 1);
    EXPECT_EQ(CountStarting(recorded, "appeared larva"), 1);
    // Each walked into view and was clicked to death, and its body left.
    EXPECT_EQ(CountStarting(recorded, "killed worm"), 1);
    EXPECT_EQ(CountStarting(recorded, "killed larva"), 1);
    EXPECT_EQ(CountStarting(recorded, "gone"), 2);
    EXPECT_EQ(LumoTest::WhatOf(recorded.back()), "done");

    float pull = -1.0f;
    float wetAmount = 0.0f;
    float wetDuration = 0.0f;
    int onUpdate = -1;
    std::vector<std::pair<int, float>> wetness;  // (update, wetness) each second
    for (const std::string& line : recorded) {
        int update = 0;
        float x = 0.0f;
        float y = 0.0f;
        float value = 0.0f;
        char name[32] = {};
        if (std::sscanf(line.c_str(), "%*d level %*d pull %f", &value) == 1) {
            pull = value;
        } else if (std::sscanf(line.c_str(), "%*d appeared %31s %*d at (%f, %f)", name, &x, &y) ==
                   3) {
            // Pests enter beside the screen, on the left or on the right.
            EXPECT_LT(std::min(std::abs(x + 100.0f), std::abs(x - 900.0f)), kEntryStep) << line;
            EXPECT_NEAR(y, 200.0f, kEntryStep) << line;
        } else if (std::sscanf(line.c_str(), "%*d killed %31s %*d at (%f, %f)", name, &x, &y) ==
                   3) {
            // Clicked where they had walked to, within the screen.
            EXPECT_GT(x, 20.0f) << line;
            EXPECT_LT(x, 780.0f) << line;
        } else if (LumoTest::WhatOf(line).rfind("device on", 0) == 0) {
            onUpdate = std::stoi(line);
        } else if (std::sscanf(line.c_str(), "%*d record wet %f over %f", &value, &x) == 2) {
            wetAmount = value;
            wetDuration = x;
        } else if (std::sscanf(line.c_str(), "%d wet %f", &update, &value) == 2) {
            wetness.emplace_back(update, value);
        }
    }
    // The records say how the wetness moves while they last: the device's
    // push against the level's pull back to its own wetness, each second
    // and in all.
    ASSERT_GT(pull, 0.0f);
    ASSERT_GT(wetDuration, 1.0f);
    ASSERT_GE(onUpdate, 0);
    const float perSecond = wetAmount / wetDuration - pull;
    EXPECT_GT(perSecond, 0.01f);  // a visible rise
    const int recordEnd = onUpdate + static_cast<int>(wetDuration * 100.0f);
    float before = -1.0f;
    float highest = 0.0f;
    int seconds = 0;
    for (size_t i = 0; i < wetness.size(); ++i) {
        const auto& [update, wet] = wetness[i];
        before = update <= onUpdate ? wet : before;
        highest = std::max(highest, wet);
        if (i > 0 && wetness[i - 1].first > onUpdate && update <= recordEnd) {
            EXPECT_NEAR(wet - wetness[i - 1].second, perSecond, 0.003f) << update;
            ++seconds;
        }
    }
    EXPECT_GE(seconds, static_cast<int>(wetDuration) - 2);
    EXPECT_NEAR(highest - before, perSecond * wetDuration, 0.015f);

    bool replayDevice = false;
    std::vector<std::string> replayed;
    RunGame(LumoTest::DemoMode::kPlay, demo, replayDevice, replayed);
    EXPECT_TRUE(LumoTest::SameLog(recorded, replayed));
}

}  // namespace
