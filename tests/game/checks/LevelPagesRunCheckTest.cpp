// The pages around a level in the whole game, headless: a new player
// "Tester" plays the first level from its start page (the level's line and
// target, the garden dimmed behind) until its time runs out; the statistic
// window counts up to the total the profile keeps, and its map button leads
// past the notice of the garden bed the win unlocked to the map. On the next
// level the start page's game-shop button opens the shop, where a purchase
// puts the device into the level's slot. The run is recorded as a demo and
// replayed; both runs must log the same.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "GameRunSupport.h"
#include "StartPageSupport.h"
#include "game/app/GameApp.h"
#include "game/config/ConfigMgr.h"
#include "game/config/ShopCatalogue.h"
#include "game/config/TextMgr.h"
#include "game/levelwindows/NewUpgradeDialog.h"
#include "game/levelwindows/StartLevelDlg.h"
#include "game/levelwindows/StatisticWindow.h"
#include "game/map/MapScreen.h"
#include "game/menu/MainMenuScreen.h"
#include "game/play/GameScreen.h"
#include "game/profile/LevelTasks.h"
#include "game/profile/PlayerProfile.h"
#include "game/shop/ShopScreen.h"
#include "game/startup/LogoScreen.h"
#include "game/toolkit/WindowManager.h"
#include "widgets/gui/Label.h"
#include "world/climate/TItemUpgrade.h"
#include "world/level/TLevelMgr.h"
#include "world/toolkit/WorldText.h"

namespace {

using Lumo::GameApp;
using LumoTest::DemoMode;
using LumoTest::FindLine;
using LumoTest::ObservedGame;

std::string Narrow(const std::wstring& text) {
    return std::string(text.begin(), text.end());
}

// The words of a text with single blanks between them.
std::string Words(const std::string& text) {
    std::istringstream in(text);
    std::string word;
    std::string out;
    while (in >> word) {
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

// The page and item of the game shop the player buys: a watering device
// when one may be bought, else the first item that may.
bool ChooseGameItem(const Lumo::ShopScreen& shop, int& page, int& item) {
    const Lumo::ShopCatalogue* catalogue = Lumo::ConfigMgr::CurrentGameShop();
    bool found = false;
    for (int p = 0; catalogue != nullptr && p < catalogue->GetPageCount(); ++p) {
        const int shown =
            std::min(catalogue->GetPageItemCount(p), static_cast<int>(shop.GetSlots().size()));
        for (int i = 0; i < shown; ++i) {
            const Lumo::ShopItem* candidate = catalogue->GetItem(p, i);
            if (candidate == nullptr || !shop.IsAvailable(*candidate)) {
                continue;
            }
            if (!found || (candidate->type == 0 && catalogue->GetItem(page, item)->type != 0)) {
                page = p;
                item = i;
                found = true;
            }
        }
    }
    return found;
}

// The device places of the level on the screen, each as "TYPE at X,Y"
// and the name of the device standing there, or "empty".
std::string DevicePlaces(Lumo::GameScreen& screen) {
    Lumo::TLevelMgr* levels = screen.GetLevelMgr();
    std::vector<Lumo::titem*> items;
    for (Lumo::titem* root : levels->GetRoots()) {
        Lumo::titem::collect_by_item_type(root, Lumo::titem_templ::kUpgrade, items);
    }
    std::string places;
    for (Lumo::titem* each : items) {
        auto* device = static_cast<Lumo::titem_upgrade*>(each);
        const Lumo::ShopItem& item = device->get_shop_item();
        const Lumo::LumoVector2 at = levels->LayerToScreen(
            levels->GetCamera(), device->get_world_position_2d(), device->get_layer());
        if (item.purp != 2 || at.x < 0.0f || at.x >= 800.0f) {
            continue;
        }
        places += (places.empty() ? "" : "; ") + std::to_string(item.type) + " at " +
                  std::to_string(static_cast<int>(at.x)) + "," +
                  std::to_string(static_cast<int>(at.y)) + " " +
                  (device->get_draw_scale().x > 0.0f ? item.name : std::string("empty"));
    }
    return places.empty() ? "none" : places;
}

// The place of the device type in DevicePlaces' text, and what stands there.
std::string PlaceOfType(const std::string& places, int type) {
    std::istringstream in(places);
    std::string place;
    while (std::getline(in >> std::ws, place, ';')) {
        if (place.rfind(std::to_string(type) + " at ", 0) == 0) {
            return place;
        }
    }
    return "no place of type " + std::to_string(type);
}

// What the run adds to the game's own log: the start page's text, the
// brightness when it settles at the page's 0.7 or back at 1, the level's
// state with its total and, at its end, the time played against the task's;
// the statistic window's notice of new garden items and, once the window
// has counted, its total beside the one the profile keeps.
class PagesWatch {
public:
    explicit PagesWatch(ObservedGame& game) : mGame(game) {}

    void Look() {
        Lumo::GameScreen* play = mGame.GetGameScreen();
        if (!mGame.Shows(play)) {
            mStartPage = nullptr;
            return;
        }
        Lumo::StartLevelDlg* start = LumoTest::OpenStartPage();
        if (start != nullptr && start != mStartPage) {
            std::string lines;
            for (Lumo::GUI::Control* child : start->GetChildControls()) {
                if (dynamic_cast<Lumo::GUI::Label*>(child) != nullptr) {
                    lines += Narrow(child->GetText()) + " ";
                }
            }
            mPage = Words(lines);
            mGame.Log("page " + mPage);
        }
        mStartPage = start;
        char brightness[16];
        std::snprintf(brightness, sizeof brightness, "%.2f", play->GetBrightnessFactor());
        if ((std::string(brightness) == "0.70" || std::string(brightness) == "1.00") &&
            brightness != mBrightness) {
            mBrightness = brightness;
            mGame.Log(std::string("brightness ") + brightness);
        }
        if (play->GetLevelState() != mState) {
            mState = play->GetLevelState();
            mGame.Log("state " + std::to_string(mState) + " total " +
                      std::to_string(play->GetStats().total));
            if (mState != Lumo::GameScreen::kLevelRunning) {
                // Whole updates of play against the task's time limit.
                mGame.Log("played " +
                          std::to_string(static_cast<int>(play->GetStats().elapsed * 100.0f)) +
                          " of " +
                          std::to_string(static_cast<int>(play->CurrentTask().time * 100.0f)));
            }
        }
        Lumo::StatisticWindow* statistic = mGame.OpenStatistic();
        const bool notice = statistic != nullptr && play->HasChild(statistic->GetNotice());
        if (notice != mNotice) {
            mNotice = notice;
            mGame.Log(notice ? "notice" : "notice closed");
        }
        if (statistic != nullptr && mCounted.empty() && statistic->IsAppearComplete() &&
            !statistic->IsCounting() && !statistic->IsRevealing() &&
            Narrow(statistic->GetTotalLabel()->GetText()) != "..") {
            mCounted = Narrow(statistic->GetTotalLabel()->GetText());
            const Lumo::PlayerProfile& profile = Lumo::PlayerProfile::GetInstance();
            const auto record = profile.mLevelRecords.find(play->GetStats().levelGlobalId);
            mGame.Log("counted " + mCounted + " stored " +
                      (record != profile.mLevelRecords.end()
                           ? "$" + Lumo::IntToGroupedString(record->second.total)
                           : std::string("none")));
        }
    }
    bool Counted() const { return !mCounted.empty(); }
    const std::string& Page() const { return mPage; }
    const std::string& Brightness() const { return mBrightness; }

private:
    ObservedGame& mGame;
    Lumo::StartLevelDlg* mStartPage = nullptr;
    std::string mPage;
    std::string mBrightness;
    int mState = -1;
    std::string mCounted;
    bool mNotice = false;
};

// More updates than the whole run takes (about 10,000).
constexpr int kStageUpdates = 20000;

std::vector<std::string> RunPages(DemoMode mode, const std::filesystem::path& demo) {
    const bool record = mode == DemoMode::kRecord;
    ObservedGame game(LumoTest::DemoSwitches(mode, demo));
    // Up to the main menu each step takes a millisecond of the fake time, so
    // that the loop keeps pace with its clock and draws the logo as a
    // player's does: the clicks on it act. Later steps take the usual 10 ms.
    game.mStepMs = 1;
    game.StartUp();
    LumoTest::GardenPlayer player(game);
    PagesWatch watch(game);
    Lumo::GameScreen* play = game.GetGameScreen();
    Lumo::MapScreen* map = game.GetMapScreen();
    const auto step = [&] {
        const bool running = game.Step();
        watch.Look();
        return running;
    };
    // The player acts every quarter second, so that what a click caused has
    // shown first; the replay gets every click from the demo.
    int actedAt = -1;
    const auto act = [&](auto verb) {
        if (record && game.mUpdateCount % 25 == 0 && game.mUpdateCount != actedAt) {
            actedAt = game.mUpdateCount;
            if (!player.CloseHint()) {
                verb();
            }
        }
    };
    // Each stage gives up after as many updates as the whole run takes
    // twice over, so that a stage never reached fails at once at any step
    // length.
    const auto runUntil = [&](const char* stage, auto done) {
        const int giveUpAt = game.mUpdateCount + kStageUpdates;
        while (!done()) {
            if (game.mUpdateCount >= giveUpAt || !step()) {
                ADD_FAILURE() << "the run never reached " << stage << " (update "
                              << game.mUpdateCount << ")";
                return false;
            }
        }
        return true;
    };

    // The player clicks the logos away.
    if (!runUntil("the main menu", [&] {
            act([&] {
                if (game.Shows(game.GetLogoScreen())) {
                    player.Click(400, 300);
                }
            });
            return game.Shows(game.GetMainMenuScreen());
        })) {
        return game.Finish();
    }
    game.mStepMs = 10;
    // A new player: the profile starts from the defaults.
    EXPECT_TRUE(Lumo::PlayerProfile::GetInstance().Load(L"Tester"));
    game.OnMainMenuButton(0);
    if (!runUntil("the map", [&] { return game.Shows(map); })) {
        return game.Finish();
    }
    map->SetChosenLevel(0);
    game.EndScreen(GameApp::kMapScreen);

    // The first level: its page dims the garden, OK starts the clock, and the
    // player tends the garden until the time is up.
    if (!runUntil("the first level under way after its start page", [&] {
            act([&] {
                if (watch.Brightness() == "0.70") {
                    player.PressStartPageOk();
                }
            });
            return game.Shows(play) && LumoTest::OpenStartPage() == nullptr &&
                   play->GetStats().elapsed > 0.0f;
        })) {
        return game.Finish();
    }
    // The page told the level's line and its target.
    const std::string line = Words(Narrow(game.GetText("IDS_SLDLG_1")));
    EXPECT_FALSE(line.empty()) << "the text table has no IDS_SLDLG_1";
    EXPECT_NE(watch.Page().find(line), std::string::npos)
        << "the start page lacks IDS_SLDLG_1 \"" << line << "\": " << watch.Page();
    const std::string target = Lumo::IntToGroupedString(play->CurrentTask().score);
    EXPECT_NE(watch.Page().find(target), std::string::npos)
        << "the start page lacks the target " << target << ": " << watch.Page();
    if (!runUntil("the first level's end", [&] {
            if (record) {
                player.Garden();
            }
            return play->GetLevelState() != Lumo::GameScreen::kLevelRunning;
        })) {
        return game.Finish();
    }
    if (!runUntil("the map after the statistic window", [&] {
            act([&] {
                // The map button first shows the notice of the garden items the
                // win unlocked; its OK leads on to the map.
                if (!player.ClickStatisticNoticeOk() && watch.Counted()) {
                    player.ClickStatisticMapButton();
                }
            });
            return !game.Shows(play) && game.Shows(map);
        })) {
        return game.Finish();
    }

    // The next level: its page's game-shop button opens the shop, and the
    // player buys what the first win pays for.
    map->SetChosenLevel(1);
    game.EndScreen(GameApp::kMapScreen);
    if (!runUntil("the second level's game shop", [&] {
            act([&] { player.ClickStartPageShopButton(); });
            Lumo::StartLevelDlg* start = LumoTest::OpenStartPage();
            return start != nullptr && play->HasChild(start->GetGameShop());
        })) {
        return game.Finish();
    }
    int page = 0;
    int item = 0;
    Lumo::StartLevelDlg* start = LumoTest::OpenStartPage();
    if (!ChooseGameItem(*start->GetGameShop(), page, item)) {
        ADD_FAILURE() << "the game shop offers nothing the player may buy";
        return game.Finish();
    }
    const Lumo::ShopItem* chosen = Lumo::ConfigMgr::CurrentGameShop()->GetItem(page, item);
    game.Log("devices " + DevicePlaces(*play));
    game.Log("buy " + chosen->name + " type " + std::to_string(chosen->type) + " cost " +
             std::to_string(chosen->cost));
    if (!runUntil("the game shop closed by the purchase", [&] {
            act([&] { player.BuyInGameShop(page, item); });
            return !play->HasChild(start->GetGameShop());
        })) {
        return game.Finish();
    }
    game.Log("devices " + DevicePlaces(*play));
    return game.Finish();
}

TEST(LevelPagesRunCheckTest, StartPageStatisticAndGameShopAroundTheFirstTwoLevels) {
    FENWOLD_SKIP_WITHOUT_SAMPLE_DATA();
    LumoTest::FreshHome home;
    home.AddPlayer("Ann");
    const std::filesystem::path demo = home / "pages.dmo";
    const std::vector<std::string> log = RunPages(DemoMode::kRecord, demo);
    SCOPED_TRACE(LumoTest::Joined(log));
    ASSERT_EQ(LumoTest::WhatOf(log.back()), "done");

    // The first page shows the level's line and target and dims the garden
    // to 0.7 while it is up; OK closes it and the garden is bright again
    // 0.3 s later.
    const int page = FindLine(log, "window StartLevelWindow", 0);
    ASSERT_GE(page, 0) << "the start page never opened";
    const int closed = FindLine(log, "window StartLevelWindow closed", page);
    ASSERT_GT(closed, page) << "the start page never closed";
    const int dimmed = FindLine(log, "brightness 0.70", page);
    EXPECT_GT(dimmed, page) << "the game's brightness never reached 0.70 under the start page";
    EXPECT_LT(dimmed, closed) << "the garden was dimmed only after the start page closed";
    EXPECT_NEAR(FindLine(log, "brightness 1.00", closed) - closed, 30, 2)
        << "updates from OK until the brightness was back at 1.00";

    // The player harvests until the task's time is up, and the level is won;
    // "level_complete" shows before the statistic window.
    EXPECT_GT(FindLine(log, "score ", closed), closed) << "nothing was harvested";
    std::string state;
    const int end = FindLine(log, "state ", closed, &state);
    ASSERT_GT(end, closed) << "the level never ended";
    EXPECT_EQ(state.substr(0, 8), "state 2 ") << "the level ended " << state << ", not won";
    const std::string played = LumoTest::TextAfter(log, "played ", end);
    const int playedUpdates = std::stoi(played);
    const int limitUpdates = std::stoi(played.substr(played.rfind(' ') + 1));
    EXPECT_GE(playedUpdates, limitUpdates) << "the level ended before its time: " << played;
    EXPECT_LE(playedUpdates, limitUpdates + 1) << "the level ran past its time: " << played;
    EXPECT_GE(FindLine(log, "text level_complete", end), end) << "no level_complete after the end";
    const int statistic = FindLine(log, "window Statistic", end);
    ASSERT_GT(statistic, end) << "the statistic window never opened";
    EXPECT_GT(statistic, FindLine(log, "text level_complete", end))
        << "the statistic window opened before level_complete showed";
    // The level's music stops at its end; the won tune starts with the
    // window and plays until the map's own tune takes over.
    const int stopped = FindLine(log, "music -1", closed);
    EXPECT_GT(stopped, closed) << "the level's music never stopped";
    EXPECT_LT(stopped, statistic) << "the level's music played on into the statistic window";
    const int tune = FindLine(log, "music 6", statistic);
    EXPECT_GE(tune, statistic) << "the statistic window came without the won tune";
    EXPECT_GT(FindLine(log, "music 5", tune), FindLine(log, "window Statistic closed", statistic))
        << "the won tune gave way before the window closed";

    // The statistic window counts up to the level's total, which the
    // profile keeps.
    std::string counted;
    ASSERT_GT(FindLine(log, "counted ", statistic, &counted), statistic)
        << "the statistic window never finished counting";
    const std::string total = counted.substr(8, counted.find(' ', 8) - 8);
    EXPECT_EQ(counted, "counted " + total + " stored " + total)
        << "the counted total differs from the profile's record";
    EXPECT_EQ(state, "state 2 total " + total.substr(1))
        << "the counted total differs from the level's own";

    // The map button first shows the notice of the garden bed the win
    // unlocked; its OK leads to the map.
    const int notice = FindLine(log, "notice", statistic);
    EXPECT_GT(notice, statistic) << "the map button showed no notice of new garden items";
    const int back = FindLine(log, "window Statistic closed", statistic);
    ASSERT_GT(back, statistic) << "the statistic window never closed";
    EXPECT_GE(back, FindLine(log, "notice closed", notice)) << "the window closed with the notice up";
    EXPECT_GT(FindLine(log, "start 3", back), back) << "the map did not follow the statistic window";

    // The next level's game-shop button opens the shop; a purchase takes its
    // cost, saves the profile and puts the device into the level's slot.
    std::string bought;
    const int buy = FindLine(log, "buy ", back, &bought);
    ASSERT_GT(buy, back) << "the game shop never opened on the second level";
    EXPECT_GT(FindLine(log, "sound SOUND_magazine_appearance", back), back)
        << "the game shop opened without its sound";
    std::istringstream words(bought);
    std::string name;
    int type = 0;
    int cost = 0;
    words.ignore(4) >> name;
    words.ignore(6) >> type;
    words.ignore(6) >> cost;
    const std::string moneyBefore = LumoTest::TextAfter(log, "money ", end);
    const std::string moneyAfter = LumoTest::TextAfter(log, "money ", buy);
    ASSERT_FALSE(moneyBefore.empty()) << "the win paid nothing";
    ASSERT_FALSE(moneyAfter.empty()) << "the purchase took no money";
    EXPECT_EQ(std::stoi(moneyAfter), std::stoi(moneyBefore) - cost)
        << "the money after buying " << name << " for " << cost;
    EXPECT_GT(FindLine(log, "file data/Omberlu/Fenwold/Tester.pfl", buy + 1), buy)
        << "the profile was not saved after the purchase";
    const std::string before = PlaceOfType(LumoTest::TextAfter(log, "devices ", back), type);
    const std::string after = PlaceOfType(LumoTest::TextAfter(log, "devices ", buy + 1), type);
    const std::string place = before.substr(0, before.rfind(' '));
    EXPECT_EQ(before, place + " empty") << "the level's slot before the purchase";
    EXPECT_EQ(after, place + " " + name) << "the level's slot after the purchase";

    // The profile file keeps the first level's counted total.
    ASSERT_TRUE(Lumo::PlayerProfile::GetInstance().Load(L"Tester"));
    const auto& records = Lumo::PlayerProfile::GetInstance().mLevelRecords;
    ASSERT_EQ(records.count(0), 1u) << "the saved profile has no record of the first level";
    EXPECT_EQ("$" + Lumo::IntToGroupedString(records.at(0).total), total)
        << "the saved profile's total of the first level";

    // The replay starts from the home the recording started from.
    home.Clear();
    home.AddPlayer("Ann");
    const std::vector<std::string> replayed = RunPages(DemoMode::kPlay, demo);
    EXPECT_TRUE(LumoTest::SameLog(log, replayed));
}

}  // namespace
